/*
 * Turns a key press or release with its modifiers into a clip window command by scanning a
 * constant table from the top, and turns the same rows into text for the shortcuts sheet. A row
 * fits when event kind, character and modifiers agree, so the table's order is part of its
 * meaning. A second table holds mouse gestures as plain text and plays no part in the lookup.
 * Nothing here changes at run time, and carrying out an action is left to the caller.
 */
#include "ClipKeys.h"

#include <QStringList>

namespace ClipKeys {

namespace {

using K = KeyCharacter;
// These names follow the words shown to the user, not those of KeyCharacter: Ctrl tests the
// Command bit and Super the Control bit. Exchanging two values would leave the sheet's text as it
// is but change which keys match.
constexpr unsigned Shift = K::Shift;
constexpr unsigned Super = K::Control;
constexpr unsigned Alt = K::Option;
constexpr unsigned Ctrl = K::Command;

// A set of alternatives, not a sequence: one character out of it is enough for a row to fit.
constexpr std::u16string_view down = u"\uF701jh";
constexpr std::u16string_view up = u"\uF700kt";
constexpr std::u16string_view digits = u"0123456789";
constexpr std::u16string_view functionKeys = u"\uF704\uF705\uF706\uF707\uF708\uF709\uF70A\uF70B\uF70C\uF70D\uF70E\uF70F";
constexpr std::u16string_view enter = u"\r\u0003";
constexpr std::u16string_view deleteKeys = u"\u007F\uF728";

// Rows that need a modifier stand above the bare row for the same key, because a bare row ignores
// modifiers it does not exclude: below plain Tab, Alt+Tab would never be reached. One row cannot
// say "either modifier", hence two rows for sticky on Escape. Ctrl+Down fits no press row, so the
// selection stays put until the release pastes from it.
constexpr Row kRows[] = {
    // Presses.
    {When::Press, down, Shift, 0, Action::SelectOldest, "Down", "select the oldest clip"},
    {When::Press, down, 0, Ctrl, Action::SelectOlder, "Down, j or h", "select the older clip (wrapping round)"},
    {When::Press, up, Shift, 0, Action::SelectNewest, "Up", "select the newest clip"},
    {When::Press, up, 0, Ctrl, Action::SelectNewer, "Up, k or t", "select the newer clip (wrapping round)"},
    {When::Press, u"\t", Alt, 0, Action::FocusSearch, "Tab", "search (also Ctrl+F)"},
    {When::Press, u"\t", 0, 0, Action::SelectOlder, "Tab", "select the older clip"},
    {When::Press, u"\u0019", 0, 0, Action::SelectNewer, "Shift+Tab", "select the newer clip"},
    {When::Press, u"\u001B", Ctrl, 0, Action::ToggleSticky, "Escape", "make the selected clip sticky or not"},
    {When::Press, u"\u001B", Alt, 0, Action::ToggleSticky, "Escape", "make the selected clip sticky or not (also Ctrl+Escape)"},
    {When::Press, u"\u001B", 0, 0, Action::CloseWindow, "Escape", "close the window"},
    {When::Press, u"w", Ctrl, 0, Action::CloseWindow, "W", "close the window"},
    {When::Press, u"er", 0, 0, Action::Rename, "e or r", "rename the selected clip"},
    // Releases.
    {When::Release, enter, Ctrl, 0, Action::PastePlain, "Return", "paste the selected clip as plain text"},
    {When::Release, enter, 0, Shift | Super | Alt, Action::Paste, "Return or Enter", "paste the selected clip"},
    {When::Release, digits, Alt, 0, Action::GiveDigit, "0 to 9", "give the selected clip that shortcut digit"},
    {When::Release, digits, Ctrl, Shift | Super, Action::PasteDigitPlain, "0 to 9", "paste the clip with that shortcut digit as plain text"},
    {When::Release, digits, 0, Shift | Super, Action::PasteDigit, "0 to 9", "paste the clip with that shortcut digit"},
    {When::Release, functionKeys, Alt, 0, Action::TogglePlaceSticky, "F1 to F12", "make the clip at that place sticky or not (F1 the newest)"},
    {When::Release, functionKeys, Shift, 0, Action::SelectPlace, "F1 to F12", "go to that place without pasting"},
    {When::Release, functionKeys, Super, 0, Action::SelectPlace, "F1 to F12", "go to that place without pasting"},
    {When::Release, functionKeys, Ctrl, 0, Action::PastePlacePlain, "F1 to F12", "paste the clip at that place as plain text"},
    {When::Release, functionKeys, 0, 0, Action::PastePlace, "F1 to F12", "paste the clip at that place (F1 the newest)"},
    {When::Release, u"c", Ctrl, 0, Action::Copy, "C", "put the selected clip on the clipboard without pasting"},
    {When::Release, u"f", Ctrl, 0, Action::FocusSearch, "F", "search; Escape in the field empties it"},
    {When::Release, u"q", Ctrl, 0, Action::Quit, "Q", "quit Tessaline (asks first)"},
    {When::Release, deleteKeys, Shift, 0, Action::RemoveAll, "Delete", "remove every clip that is not sticky"},
    {When::Release, deleteKeys, 0, 0, Action::Remove, "Delete or Backspace", "remove the selected clip"},
    {When::Release, u"\uF700", Ctrl, 0, Action::PasteAllAbove, "Up", "paste every clip from the selected one to the newest"},
    {When::Release, u"\uF701", Ctrl, 0, Action::PasteAllBelow, "Down", "paste every clip from the selected one to the oldest"},
};

// Text alone: editing an entry changes no behaviour, so it has to be kept in step with the mouse
// handling by hand.
constexpr Gesture kGestures[] = {
    {"Click on a clip", "paste it"},
    {"Ctrl+click on a clip", "paste it as plain text"},
    {"Alt+click on a clip", "make it sticky or not (also its menu, Sticky, or Ctrl+Escape)"},
    {"Right click on a clip, or its left end", "the clip's menu: Rename, Delete, Sticky, Shortcut"},
    {"The pencil and cross beside the selected clip", "rename, remove"},
    {"Drag a clip", "drop it into another program, or onto another clip to swap the two"},
    {"Drop data from another program onto a clip", "it replaces that clip's data"},
    {"Drag the background", "move the window"},
    {"Right click on the background", "Preferences... and Keyboard Shortcuts..."},
    {"Alt+click on the close box", "quit Tessaline (also Ctrl+Q, the quit hot key or the status menu's Quit)"},
};

} // namespace

// The span refers to the static table, so it stays valid for the whole run.
std::span<const Row> rows()
{
    return kRows;
}

std::span<const Gesture> gestures()
{
    return kGestures;
}

Action actionFor(When when, const KeyCharacter &key)
{
    for (const Row &row : kRows) {
        // All held bits must be down and no notHeld bit may be; other modifiers are ignored.
        // Releasing 3 with Ctrl gives PasteDigitPlain, with Ctrl and Alt GiveDigit, whose row
        // comes first, and with Ctrl and Shift nothing, since both paste rows exclude Shift.
        if (row.when == when && row.characters.find(key.character) != std::u16string_view::npos
            && (key.modifiers & row.held) == row.held && !(key.modifiers & row.notHeld))
            return row.action;
    }
    return Action::None;
}

// Prefixes come in a fixed order, and notHeld is not shown. The SelectOldest row gives
// "Shift+Down"; the back-tab row has no held bits, so its label spells out Shift itself.
QString keysText(const Row &row)
{
    QStringList parts;
    if (row.held & Ctrl)
        parts << QStringLiteral("Ctrl");
    if (row.held & Super)
        parts << QStringLiteral("Super");
    if (row.held & Alt)
        parts << QStringLiteral("Alt");
    if (row.held & Shift)
        parts << QStringLiteral("Shift");
    parts << QString::fromUtf8(row.keys);
    return parts.join(u'+');
}

} // namespace ClipKeys
