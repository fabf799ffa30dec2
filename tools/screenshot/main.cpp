// nadavex-screenshot OUT.png: draws the main window as it opens (sruthi E,
// veena, pa, drone off) and saves it as a PNG, for the desktop metadata. It
// uses the program's own window class and look, so the picture is what a
// user sees on first start. A build tool: it is not installed.
#include <QApplication>
#include <QPixmap>
#include <iostream>

#include "ui/application_look.h"
#include "ui/tune_window.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: nadavex-screenshot OUT.png\n";
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Nadavex"));
  nadavex::ApplyApplicationLook(app);

  nadavex::TuneWindow window;
  window.show();
  QApplication::processEvents();
  if (!window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::cerr << "nadavex-screenshot: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
