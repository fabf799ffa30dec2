#include "ui/application_identity.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#ifndef NADAVEX_APP_ID
#define NADAVEX_APP_ID "org.nadavex.Nadavex"
#endif

// Resources of a static library are registered by hand, outside any
// namespace.
static void RegisterBuiltInIcon() {
#ifdef NADAVEX_BUILT_IN_ICON
  Q_INIT_RESOURCE(nadavex_icon);
#endif
}

namespace nadavex {

namespace {

// A window manager shows a window's icon at taskbar and switcher sizes; the
// window carries every size it is given, so larger ones only cost time.
constexpr int kLargestWindowIcon = 128;

// Reads the file as PNG and nothing else: a reader left to detect the format
// loads every image-format plugin (and their libraries) to ask them first.
void AddPng(QIcon& icon, const QString& file) {
  QImageReader reader(file, "png");
  reader.setAutoDetectImageFormat(false);
  const QImage image = reader.read();
  if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
}

// The program's icon in the hicolor theme of `iconsFolder`, at the sizes a
// window uses; empty when it is not installed there.
QIcon InstalledIcon(const QString& iconsFolder) {
  QIcon icon;
  const QDir hicolor(iconsFolder + QStringLiteral("/hicolor"));
  const QString file = QStringLiteral("/apps/") + ApplicationId() + QStringLiteral(".png");
  for (const QString& dir : hicolor.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QStringList sides = dir.split(u'x');
    bool ok = false;
    const int size = sides.size() == 2 && sides[0] == sides[1] ? sides[0].toInt(&ok) : 0;
    if (ok && size > 0 && size <= kLargestWindowIcon)
      AddPng(icon, hicolor.path() + u'/' + dir + file);
  }
  return icon;
}

// The sizes built into the program from the icon's drawing; empty when the
// build had no rasteriser.
QIcon BuiltInIcon() {
  RegisterBuiltInIcon();
  QIcon icon;
  for (int size : {32, 48, 64, kLargestWindowIcon}) {
    const QString file = QStringLiteral(":/nadavex/icons/nadavex-%1.png").arg(size);
    if (QFile::exists(file)) AddPng(icon, file);
  }
  return icon;
}

}  // namespace

QString ApplicationId() {
  return QStringLiteral(NADAVEX_APP_ID);
}

QIcon ApplicationIcon(const QString& programFolder) {
  const QString installedIcons =
      QDir(programFolder).absoluteFilePath(QStringLiteral("../../share/icons"));
  QStringList paths = QIcon::themeSearchPaths();
  const QString cleaned = QDir::cleanPath(installedIcons);
  if (!paths.contains(cleaned)) {
    paths.prepend(cleaned);
    QIcon::setThemeSearchPaths(paths);
  }
  // Without a desktop's own theme, the freedesktop base theme holds the
  // application icons.
  if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QStringLiteral("hicolor"));
  // The installed files are read directly: asking the icon theme would read
  // the whole theme's index, at every start, for an icon only we install.
  const QIcon installed = InstalledIcon(cleaned);
  return installed.isNull() ? BuiltInIcon() : installed;
}

void ApplyApplicationIdentity(QApplication& app, const std::string& programFolder) {
  QApplication::setApplicationName(QStringLiteral("Nadavex"));
  QApplication::setDesktopFileName(ApplicationId());
  app.setWindowIcon(ApplicationIcon(QString::fromStdString(programFolder)));
}

}  // namespace nadavex
