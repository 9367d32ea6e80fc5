#pragma once

#include <QList>
#include <QString>

#include <optional>

// A keystroke that makes a program paste, as the "pasteKeys" setting writes
// it: modifier names and one key joined by '+', "Ctrl+Shift+V",
// "Shift+Insert". Modifiers: Ctrl (Control), Shift, Alt, Super (Meta).
// Keys: a letter or digit (the key that types it in the current layout),
// Insert, Delete, Home, End, Return, Tab, Space.
struct PasteKeystroke {
    // Virtual key codes of the modifiers, pressed in this order and let go
    // in the opposite one.
    QList<quint8> modifiers;
    // The key: a fixed key code, or else (keyCode < 0) the key that types
    // this lower-case character.
    int keyCode = -1;
    char32_t character = 0;

    // nullopt for a text that names no keystroke.
    static std::optional<PasteKeystroke> fromText(const QString &text);
    // Ctrl+V, what every program that is not in the table gets.
    static PasteKeystroke standard();

    bool isStandard() const;
    // Shift+Insert, which xterm and rxvt bind to pasting PRIMARY.
    bool pastesPrimary() const;
};
