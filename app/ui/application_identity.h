#pragma once

#include <QIcon>
#include <QString>
#include <string>

class QApplication;

namespace nadavex {

// The id shared by the desktop entry, the AppStream component and the icon.
QString ApplicationId();

// The program's icon, at the sizes a window uses: the one installed in the
// hicolor theme of the share/icons beside the program's folder
// (<prefix>/lib/nadavex gives <prefix>/share/icons), so an install under any
// prefix finds its own icon; else the copy built into the program. That
// folder also joins the theme search paths first.
QIcon ApplicationIcon(const QString& programFolder);

// Names the program so that a desktop shell ties its windows to its
// launcher: the application name "Nadavex" (on X11 the window class, which
// the desktop entry gives as StartupWMClass), the desktop file name (on
// Wayland the app id) and the icon of every window.
void ApplyApplicationIdentity(QApplication& app, const std::string& programFolder);

}  // namespace nadavex
