// Runs the window tests inside one QApplication on the offscreen platform, so
// they need no display.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/application_look.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  nadavex::ApplyApplicationLook(app);
  return RUN_ALL_TESTS();
}
