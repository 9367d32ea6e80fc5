#pragma once

#include "PlistValue.h"

#include <QString>

#include <vector>

// Every key of the program's settings domain in one place: its stored form,
// the value a getter yields while the key is absent, and whether that first
// read stores the default. The accessors of PrefAccess read their defaults
// from here, so a key's rules are written once.
namespace SettingsTable {

// How a value sits in the settings file.
enum class Form {
    Boolean,    // a boolean
    Integer,    // an integer
    String,     // a string
    Array,      // an array (a hot key's [modifiers, keyCode, charCode], a list of strings)
    Dictionary, // a dictionary of strings
    Data,       // bytes (the archived colour)
};

// What a getter does when the key is absent.
enum class FirstRead {
    Written,    // stores the default through the key's setter, then yields it
    NotWritten, // yields the default and stores nothing
};

struct Setting {
    QString key;
    Form form;
    FirstRead firstRead;
    // The value yielded while the key is absent; none for "PureDvorak",
    // whose absence itself means something (the user was not asked yet).
    PlistValue fallback;
    // Who else writes the key besides the preferences panel.
    QString writtenAlsoBy;
};

// The whole table, in a fixed order.
const std::vector<Setting> &all();

// The row of a key; nullptr for a key that is not ours.
const Setting *find(const QString &key);

// The default of a key (none for an unknown key).
PlistValue fallback(const QString &key);

// Whether a stored value has the key's form; a value of another form reads
// as absent. Integers and reals count as each other's numbers.
bool hasForm(const Setting &setting, const PlistValue &value);

} // namespace SettingsTable
