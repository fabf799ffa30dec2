// The yardstick of the start-up benchmark: the least a Qt Widgets program
// does to show a window, built with the program's flags.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Minimal window"));
  window.resize(623, 446);
  window.show();
  return QApplication::exec();
}
