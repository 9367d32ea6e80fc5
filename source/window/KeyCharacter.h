#pragma once

#include <Qt>

class QKeyEvent;

// A key event as the clip window's commands read it: the character of the
// key with every modifier but Shift ignored, and the four modifiers tested
// (Command = Ctrl, Option = Alt, Control = Super, Shift).
struct KeyCharacter {
    enum : char16_t {
        Return = 0x000D,
        Enter = 0x0003,
        Tab = 0x0009,
        BackTab = 0x0019,
        Escape = 0x001B,
        Delete = 0x007F,
        UpArrow = 0xF700,
        DownArrow = 0xF701,
        F1 = 0xF704,
        F12 = 0xF70F,
        ForwardDelete = 0xF728,
    };
    enum Modifier : unsigned {
        Shift = 1,
        Control = 2,
        Option = 4,
        Command = 8,
    };

    char16_t character = 0;
    unsigned modifiers = 0;

    bool shift() const { return modifiers & Shift; }
    bool control() const { return modifiers & Control; }
    bool option() const { return modifiers & Option; }
    bool command() const { return modifiers & Command; }

    static KeyCharacter fromEvent(const QKeyEvent &event);
    static unsigned modifiersFrom(Qt::KeyboardModifiers modifiers);
};
