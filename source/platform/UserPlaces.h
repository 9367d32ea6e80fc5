#pragma once

#include <QString>
#include <QStringList>

// Where Tessaline keeps its files, in the places the XDG base directories
// give every Linux program:
//   the history     $XDG_DATA_HOME/tessaline/    (~/.local/share/tessaline/)
//   the settings    $XDG_CONFIG_HOME/tessaline/  (~/.config/tessaline/)
//   the lock files  $XDG_RUNTIME_DIR/tessaline/  (beside the history when
//                   XDG_RUNTIME_DIR is not set)
// Earlier versions kept the history in ~/Library/Application Support/
// Tessaline/ and the settings in ~/Library/Preferences/. Those files are
// moved once (LegacyMove); until they are, and whenever a move could not be
// made, a file that exists only in the old place is used from there, so a
// history is never hidden by an empty new one.
namespace UserPlaces {

// The folders, each ending in '/'.
QString dataFolder();
QString configFolder();
QString lockFolder();
QString oldDataFolder();
QString oldConfigFolder();

// The folder that holds the history now: the new one, unless only the old
// one holds the clip file (named clipFileName).
QString historyFolder(const QString &clipFileName);

// The file of a settings domain: <configFolder>/<domain>.plist, unless only
// the old place holds it.
QString settingsFile(const QString &domain);

} // namespace UserPlaces
