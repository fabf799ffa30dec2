#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data_files.h"
#include "support/fake_device.h"
#include "support/fake_memory_blocks.h"
#include "support/fake_synth.h"
#include "temp_folder.h"
#include "ui/history_window.h"
#include "ui/linked_practice_modules.h"
#include "ui/nadavex_app.h"
#include "ui/qt_host_services.h"
#include "window_controls.h"

namespace nadavex {

// The whole program over fakes: a device that plays each buffer at once
// (unless told otherwise), memory blocks and a synthesis library that record
// their calls, and message boxes that are recorded instead of shown. The
// program's folder is a fresh one holding every data file (any bytes will do,
// the library is a fake), and it is the current directory while a test runs.
class AppFixture : public ::testing::Test {
 protected:
  struct Box {
    std::string text;
    std::string title;
    bool operator==(const Box&) const = default;
  };

  AppFixture()
      : host([this](const std::string& text, const std::string& title) {
          boxes.push_back({text, title});
        }) {
    device.finishOnWrite = true;
    device.wake = [this] { host.WakeUp(); };
    for (const char* name : data_files::kAll) writeFile(name, "data");
    writeFile(data_files::kHelp, "\"How to use it,\r\nstep by step\"\r\n");
    previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    // The choices the program remembers go to the test's own settings.
    previousConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((folder.Path() / "config").string()));
  }
  ~AppFixture() override {
    app.reset();
    std::filesystem::current_path(previousFolder);
    if (previousConfigHome.isNull()) {
      qunsetenv("XDG_CONFIG_HOME");
    } else {
      qputenv("XDG_CONFIG_HOME", previousConfigHome);
    }
  }

  void writeFile(const std::string& name, const std::string& content) {
    std::ofstream(folder.Path() / name, std::ios::binary) << content;
  }
  void removeFile(const std::string& name) { std::filesystem::remove(folder.Path() / name); }

  NadavexApp& makeApp() {
    app =
        std::make_unique<NadavexApp>(PlatformParts{device, memory, synth, host, *practiceModules});
    return *app;
  }
  // Builds the program and runs its start-up, as main does.
  NadavexApp& startApp() {
    makeApp();
    started = app->start();
    if (started) app->show();
    return *app;
  }

  std::vector<int32_t> pitchWords() const {
    std::vector<int32_t> words;
    for (const auto& render : synth.renders) {
      if (render.script.size() > 4) words.push_back(render.script[4]);
    }
    return words;
  }

  testing::TempFolder folder;
  std::filesystem::path previousFolder;
  QByteArray previousConfigHome;
  std::vector<Box> boxes;
  testing::FakeDevice device;
  testing::FakeMemoryBlocks memory;
  testing::FakeSynth synth;
  QtHostServices host;
  LinkedPracticeModules modules;
  // Where the program takes its practice windows from: linked in unless a
  // test points this elsewhere before making the program.
  PracticeModules* practiceModules = &modules;
  std::unique_ptr<NadavexApp> app;
  bool started = false;
};

// The ear test's history window, made as Practice - History makes it.
inline HistoryWindow& HistoryWindowOf(NadavexApp& app) {
  HistoryView* view = app.earTest().historyView();
  return *qobject_cast<HistoryWindow*>(&view->Window());
}

}  // namespace nadavex
