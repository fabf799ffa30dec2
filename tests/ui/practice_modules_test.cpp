// The practice windows that need heavy libraries come from modules of the
// program's folder: the real modules make their windows, and a module that
// is missing or cannot be used gives a message naming it while the rest of
// the program goes on working.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <string>

#include "app_fixture.h"
#include "temp_folder.h"
#include "ui/dl_practice_modules.h"
#include "ui/module_entry_points.h"
#include "ui/practice_modules.h"
#include "window_controls.h"

namespace nadavex {
namespace {

namespace fs = std::filesystem;

TEST(PracticeModules, TheBuiltModulesMakeTheirWindows) {
  DlPracticeModules modules(NADAVEX_BIN_DIR);
  std::string error;
  std::unique_ptr<HistoryView> history = modules.MakeHistoryView(nullptr, &error);
  ASSERT_NE(history, nullptr) << error;
  history->ShowRounds({RoundRecord{}}, "");
  EXPECT_TRUE(history->Window().isWindow());

  std::unique_ptr<SingAlongView> sing = modules.MakeSingAlong({[] {}}, &error);
  ASSERT_NE(sing, nullptr) << error;
  sing->SetStartingPoint(164.8, 3, 2);
  EXPECT_TRUE(sing->Window().isWindow());
  sing->EndSession();

  std::unique_ptr<VarisaiView> varisai = modules.MakeVarisai({[] {}, ""}, &error);
  ASSERT_NE(varisai, nullptr) << error;
  varisai->SetStartingPoint(164.8);
  EXPECT_TRUE(varisai->Window().isWindow());
  EXPECT_EQ(varisai->Window().windowTitle(), QStringLiteral("Varisai"));
  varisai->EndSession();
}

// How a module file can be unusable, and what the message must say.
struct BrokenModule {
  const char* name;
  void (*make)(const fs::path& file);
  const char* reason;
};

const BrokenModule kBrokenModules[] = {
    {"Missing", [](const fs::path&) {}, "No such file or directory"},
    {"NotAnElfFile", [](const fs::path& f) { std::ofstream(f) << "not a library\n"; }, ""},
    {"TruncatedCopy",
     [](const fs::path& f) {
       fs::copy_file(fs::path(NADAVEX_BIN_DIR) / kHistoryModuleFile, f);
       fs::resize_file(f, 4096);
     },
     ""},
    {"AnotherLibrary",
     [](const fs::path& f) { fs::copy_file(fs::path(NADAVEX_BIN_DIR) / "libgamasynth.so", f); },
     "Unable to find the function nadavex_make_history_view in "},
    // A FIFO in its place must not block the window.
    {"Fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
     "ot a regular file"},
};

class BrokenModuleTest : public ::testing::TestWithParam<BrokenModule> {};

TEST_P(BrokenModuleTest, GivesAMessageNamingTheFileAndTheReason) {
  testing::TempFolder folder;
  const fs::path file = folder.Path() / kHistoryModuleFile;
  GetParam().make(file);
  DlPracticeModules modules(folder.Path().string());
  std::string error;
  EXPECT_EQ(modules.MakeHistoryView(nullptr, &error), nullptr);
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
  // Asked again, it tries again and says so again.
  error.clear();
  EXPECT_EQ(modules.MakeHistoryView(nullptr, &error), nullptr);
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenModuleTest, ::testing::ValuesIn(kBrokenModules),
                         [](const auto& info) { return std::string(info.param.name); });

// The start builds the main window only: each practice window and the help
// window is made when the learner first opens it.
class ProgramStartTest : public AppFixture {
 protected:
  // The windows made so far; the menus' pop-ups are left out.
  static QWidgetList Windows() {
    QWidgetList windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<QMenu*>(widget) == nullptr) windows.append(widget);
    }
    return windows;
  }
};

TEST_F(ProgramStartTest, BuildsOnlyTheMainWindowUntilAWindowIsOpened) {
  startApp();
  ASSERT_TRUE(started);
  app->show();
  EXPECT_EQ(Windows(), QWidgetList{&app->window()});

  app->window().findChild<QAction*>(QStringLiteral("mnuEarTest"))->trigger();
  EXPECT_TRUE(app->earTest().panel().isVisible());
  app->showAbout();
  EXPECT_TRUE(app->helpWindow().isVisible());
}

// The program's folder of the fixture holds the data files but no module.
class ProgramWithoutModulesTest : public AppFixture {
 protected:
  // The ear test's rounds go to the test's own folder, never the user's.
  ProgramWithoutModulesTest()
      : dlModules(folder.Path().string()), previousDataHome_(qgetenv("XDG_DATA_HOME")) {
    practiceModules = &dlModules;
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder.Path() / "data").string()));
  }
  ~ProgramWithoutModulesTest() override {
    app.reset();
    qputenv("XDG_DATA_HOME", previousDataHome_);
  }
  QAction* MenuItem(const char* name) {
    return app->window().findChild<QAction*>(QString::fromLatin1(name));
  }
  DlPracticeModules dlModules;

 private:
  QByteArray previousDataHome_;
};

TEST_F(ProgramWithoutModulesTest, SaysWhichModuleIsMissingAndGoesOnWorking) {
  startApp();
  ASSERT_TRUE(started);
  MenuItem("mnuHistory")->trigger();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find((folder.Path() / kHistoryModuleFile).string()), std::string::npos)
      << boxes[0].text;
  EXPECT_EQ(app->earTest().historyView(), nullptr);
  boxes.clear();

  MenuItem("mnuSingAlong")->trigger();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find((folder.Path() / kSingAlongModuleFile).string()), std::string::npos)
      << boxes[0].text;
  EXPECT_EQ(app->practice().singAlongView(), nullptr);
  boxes.clear();

  MenuItem("mnuVarisai")->trigger();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find((folder.Path() / kVarisaiModuleFile).string()), std::string::npos)
      << boxes[0].text;
  EXPECT_EQ(app->varisai().varisaiView(), nullptr);
  boxes.clear();

  // The main window plays as before, and the ear test runs its rounds.
  Button(app->window(), "cmdSa")->click();
  EXPECT_FALSE(synth.renders.empty());
  MenuItem("mnuEarTest")->trigger();
  EXPECT_TRUE(app->earTest().panel().isVisible());
  EXPECT_TRUE(boxes.empty()) << boxes[0].text;
}

}  // namespace
}  // namespace nadavex
