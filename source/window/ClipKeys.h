#pragma once

#include "KeyCharacter.h"

#include <QString>

#include <span>
#include <string_view>

// The clip window's keys in one table: the window's key handling looks each
// key up here, and the "Keyboard Shortcuts" sheet lists the same rows, so the
// two cannot drift apart.
namespace ClipKeys {

enum class Action {
    None,
    SelectOlder,
    SelectNewer,
    SelectOldest,
    SelectNewest,
    FocusSearch,
    ToggleSticky,
    CloseWindow,
    Rename,
    Paste,
    PastePlain,
    PasteDigit,
    PasteDigitPlain,
    GiveDigit,
    PastePlace,
    PastePlacePlain,
    TogglePlaceSticky,
    SelectPlace,
    Copy,
    Quit,
    Remove,
    RemoveAll,
    PasteAllAbove,
    PasteAllBelow,
};

// Presses move the selection; the commands that paste, remove or quit run
// on the release, so that the key is up before the paste keystroke goes out.
enum class When { Press, Release };

struct Row {
    When when;
    std::u16string_view characters; // any of these (KeyCharacter codes)
    unsigned held;                  // KeyCharacter modifiers that must be down
    unsigned notHeld;               // ... and those that must not
    Action action;
    const char *keys;               // the keys in plain words, without `held`
    const char *what;               // what the row does, in plain words
};

// Every row, in the order they are tried: the first that fits a key wins.
std::span<const Row> rows();

// The action of a key, None when no row fits.
Action actionFor(When when, const KeyCharacter &key);

// A row's keys as the sheet shows them, e.g. "Ctrl+Return".
QString keysText(const Row &row);

// Mouse gestures, shown on the sheet below the keys (the view handles them
// itself): what the user does, and what it does.
struct Gesture {
    const char *gesture;
    const char *what;
};
std::span<const Gesture> gestures();

} // namespace ClipKeys
