#pragma once

#include "PlistValue.h"

#include <QString>

#include <vector>

class PrefAccess;

// Every key of the program's settings domain in one place: its stored form,
// the value a getter yields while the key is absent, whether that first
// read stores the default, which stored values count, and what a store of
// the key does besides writing. PrefAccess::value() and setValue() read
// this table and nothing else, so a new setting is one row here (plus a
// one-line accessor when code wants a typed name for it).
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
    Written,    // stores the default through setValue() (with the row's hooks), then yields it
    NotWritten, // yields the default and stores nothing
};

// Something a store of a key does besides writing the key.
using StoreHook = void (*)(PrefAccess &settings, const PlistValue &value);

struct Setting {
    QString key;
    Form form;
    FirstRead firstRead;
    // The value yielded while the key is absent; none for "PureDvorak",
    // whose absence itself means something (the user was not asked yet).
    PlistValue fallback;
    // Who else writes the key besides the preferences panel.
    QString writtenAlsoBy;
    // A stored value of the right form that this refuses reads as absent
    // (a number out of range, a colour that does not unarchive); nullptr
    // takes every value of the form.
    bool (*accepts)(const PlistValue &value) = nullptr;
    // Run before the key is written (the status item comes or goes first)
    // and after it was written and settingChanged() sent (the window
    // repaints, the date format is rebuilt).
    StoreHook beforeStore = nullptr;
    StoreHook afterStore = nullptr;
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

// Whether a stored value counts: it has the key's form and the row accepts it.
bool counts(const Setting &setting, const PlistValue &value);

} // namespace SettingsTable
