// The windows' icon: the installed theme's, found beside the program's
// folder, else the one built into the program.
#include "ui/application_identity.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "temp_folder.h"

namespace nadavex {
namespace {

namespace fs = std::filesystem;

// An installed layout: <prefix>/lib/nadavex, and the icon theme beside it
// holding the program's icon at `size` pixels only, when `size` is not 0.
fs::path InstalledPrefix(const fs::path& prefix, int size) {
  fs::create_directories(prefix / "lib/nadavex");
  if (size != 0) {
    const std::string dir = std::to_string(size) + "x" + std::to_string(size) + "/apps";
    const fs::path theme = prefix / "share/icons/hicolor";
    fs::create_directories(theme / dir);
    std::ofstream(theme / "index.theme")
        << "[Icon Theme]\nName=Hicolor\nDirectories=" << dir << "\n\n[" << dir << "]\nSize=" << size
        << "\nType=Fixed\n";
    QImage picture(size, size, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    picture.save(
        QString::fromStdString((theme / dir / (ApplicationId().toStdString() + ".png")).string()));
  }
  return prefix / "lib/nadavex";
}

TEST(ApplicationIcon, WithoutAnInstalledOneIsTheBuiltInIcon) {
  testing::TempFolder folder;
  const QIcon icon =
      ApplicationIcon(QString::fromStdString(InstalledPrefix(folder.Path(), 0).string()));
  if (!QFile::exists(QStringLiteral(":/nadavex/icons/nadavex-128.png")))
    GTEST_SKIP() << "built without the icon (no rsvg-convert)";
  EXPECT_TRUE(icon.availableSizes().contains(QSize(128, 128)));
  EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
}

// Each start reads the icon: read as what it is, it loads no image-format
// plugin (and no library of theirs) to ask what the files hold.
TEST(ApplicationIcon, LoadsNoImageFormatPlugin) {
  testing::TempFolder folder;
  const QIcon icon =
      ApplicationIcon(QString::fromStdString(InstalledPrefix(folder.Path(), 0).string()));
  std::ifstream maps("/proc/self/maps");
  const std::string mapped((std::istreambuf_iterator<char>(maps)),
                           std::istreambuf_iterator<char>());
  EXPECT_EQ(mapped.find("/imageformats/"), std::string::npos);
}

TEST(ApplicationIcon, ComesFromTheIconThemeBesideTheProgramsFolder) {
  testing::TempFolder folder;
  const QIcon icon =
      ApplicationIcon(QString::fromStdString(InstalledPrefix(folder.Path(), 20).string()));
  EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(20, 20)});
  EXPECT_EQ(icon.pixmap(20, 20).toImage().pixelColor(10, 10), QColor(Qt::red));
}

}  // namespace
}  // namespace nadavex
