/*
 * Builds the settings file's path under the user's configuration folder and opens it in INI
 * format.
 */
#include "ui/program_settings.h"

#include <QStandardPaths>

namespace nadavex {

QString ProgramSettingsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/nadavex/nadavex.conf");
}

QSettings ProgramSettings() {
  return QSettings(ProgramSettingsFile(), QSettings::IniFormat);
}

}  // namespace nadavex
