#pragma once

#include "PlistValue.h"

#include <QString>

// The user's list of programs started at login, as kept under
// "AutoLaunchedApplicationDictionary" of the "loginwindow" settings domain:
// an array of dictionaries, each naming a program by its "Path". Our entry
// is {"Path": our program's full path, "Hide": false}; an entry is ours when
// its "Path" equals that path exactly. Entries of other programs are never
// changed and keep their order.
namespace LoginItemList {

// The key of the list in the "loginwindow" domain.
QString key();

// The entry that starts the program at programPath.
PlistValue entryFor(const QString &programPath);

// True when the list holds at least one entry of programPath. Anything that
// is not an array holds nothing.
bool holds(const PlistValue &list, const QString &programPath);

// A new list (the given one is left as it is): the first entry of
// programPath removed (later duplicates stay), and with on, a fresh entry
// put at the start. An absent or malformed list counts as empty.
PlistValue withAutologin(const PlistValue &list, const QString &programPath, bool on);

} // namespace LoginItemList
