// Runs the practice windows' tests on the offscreen platform with two
// screens: a 640x480 one holding the main window and a 1920x1080 one right of
// it, as a small laptop panel beside a monitor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <string>

#include "ui/application_look.h"

int main(int argc, char** argv) {
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() /
      ("nadavex-two-screens-" + std::to_string(getpid()) + ".json");
  std::ofstream(config) << R"({"windowFrameMargins": true, "screens": [
    {"name": "small", "x": 0, "y": 0, "width": 640, "height": 480, "logicalDpi": 96},
    {"name": "large", "x": 640, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96}]})";
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.c_str());
  ::testing::InitGoogleTest(&argc, argv);
  int result = 0;
  {
    QApplication app(argc, argv);
    nadavex::ApplyApplicationLook(app);
    result = RUN_ALL_TESTS();
  }
  std::filesystem::remove(config);
  return result;
}
