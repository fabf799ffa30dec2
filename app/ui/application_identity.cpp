#include "application_identity.h"

#include <QApplication>
#include <QDir>
#include <QFile>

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

// The sizes built into the program from the icon's drawing; empty when the
// build had no rasteriser.
QIcon BuiltInIcon() {
  RegisterBuiltInIcon();
  QIcon icon;
  for (int size : {32, 48, 64, 128, 256}) {
    const QString file = QStringLiteral(":/nadavex/icons/nadavex-%1.png").arg(size);
    if (QFile::exists(file)) icon.addFile(file, QSize(size, size));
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
  return QIcon::fromTheme(ApplicationId(), BuiltInIcon());
}

void ApplyApplicationIdentity(QApplication& app, const std::string& programFolder) {
  QApplication::setApplicationName(QStringLiteral("Nadavex"));
  QApplication::setDesktopFileName(ApplicationId());
  app.setWindowIcon(ApplicationIcon(QString::fromStdString(programFolder)));
}

}  // namespace nadavex
