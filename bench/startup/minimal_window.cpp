// The yardstick of the start-up benchmark: the least a Qt Widgets program
// does to show a window with a line of text (so that, like any real window,
// it loads the fonts), built with the program's flags.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel window(QStringLiteral("Minimal window"));
  window.setWindowTitle(QStringLiteral("Minimal window"));
  window.resize(623, 446);
  window.show();
  return QApplication::exec();
}
