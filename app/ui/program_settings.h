#pragma once

#include <QSettings>
#include <QString>

namespace nadavex {

// The program's settings file, $XDG_CONFIG_HOME/nadavex/nadavex.conf
// (~/.config when the variable is unset), looked up afresh on each call.
QString ProgramSettingsFile();
// The settings in that file.
QSettings ProgramSettings();

}  // namespace nadavex
