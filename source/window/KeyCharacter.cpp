#include "KeyCharacter.h"

#include <QKeyEvent>

unsigned KeyCharacter::modifiersFrom(Qt::KeyboardModifiers modifiers)
{
    unsigned result = 0;
    if (modifiers & Qt::ShiftModifier)
        result |= Shift;
    if (modifiers & Qt::MetaModifier)
        result |= Control;
    if (modifiers & Qt::AltModifier)
        result |= Option;
    if (modifiers & Qt::ControlModifier)
        result |= Command;
    return result;
}

KeyCharacter KeyCharacter::fromEvent(const QKeyEvent &event)
{
    KeyCharacter result;
    result.modifiers = modifiersFrom(event.modifiers());
    const int key = event.key();
    switch (key) {
    case Qt::Key_Return: result.character = Return; return result;
    case Qt::Key_Enter: result.character = Enter; return result;
    case Qt::Key_Tab: result.character = result.shift() ? BackTab : Tab; return result;
    case Qt::Key_Backtab: result.character = BackTab; return result;
    case Qt::Key_Escape: result.character = Escape; return result;
    case Qt::Key_Backspace: result.character = Delete; return result;
    case Qt::Key_Delete: result.character = ForwardDelete; return result;
    case Qt::Key_Up: result.character = UpArrow; return result;
    case Qt::Key_Down: result.character = DownArrow; return result;
    default: break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        result.character = char16_t(F1 + (key - Qt::Key_F1));
        return result;
    }
    // Letters: Qt names the key by its capital whatever the modifiers; the
    // character ignoring modifiers is the small letter unless Shift is held.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        const char16_t small = char16_t(u'a' + (key - Qt::Key_A));
        result.character = result.shift() ? char16_t(small - 32) : small;
        return result;
    }
    // Digits and punctuation: Qt's key is already the character the key
    // gives at the current Shift level (Shift-3 is '#', not '3').
    if (key > 0 && key < 0x10000 && key != Qt::Key_unknown) {
        result.character = char16_t(QChar(char16_t(key)).toLower().unicode());
        return result;
    }
    const QString text = event.text();
    if (!text.isEmpty() && text.at(0).unicode() >= 0x20)
        result.character = text.at(0).unicode();
    return result;
}
