#pragma once

#include <QObject>
#include <QString>

#include <bitset>

// The keyboard as the rest of the program sees it: global hot keys, the
// character a key gives in the current layout, which keys are held, and
// synthetic key events.
//
// Keys are named by virtual key codes of the standard Apple keyboard (9 is
// the key labelled V on a Qwerty keyboard, 47 the full stop, 55 Command,
// 56 Shift); each backend maps them to its own keys of the same physical
// place. Modifier masks keep the values stored in the settings: Command
// 0x0100, Shift 0x0200, Option 0x0800, Control 0x1000.
class KeyboardServices : public QObject
{
    Q_OBJECT
public:
    // A registration handle; 0 is "none".
    using HotKeyRef = quintptr;
    using KeyMap = std::bitset<128>;

    static constexpr quint16 cmdKey = 0x0100;
    static constexpr quint16 shiftKey = 0x0200;
    static constexpr quint16 alphaLock = 0x0400;
    static constexpr quint16 optionKey = 0x0800;
    static constexpr quint16 controlKey = 0x1000;
    static constexpr quint16 hotKeyModifierMask = cmdKey | shiftKey | optionKey | controlKey;

    static constexpr int noErr = 0;
    static constexpr int eventHotKeyExistsErr = -9878; // another client holds it
    static constexpr int eventHotKeyInvalidErr = -9879; // no such key here
    // The desktop lets no program take global keys (a Wayland compositor
    // without the shortcuts portal); the keyboard has said so itself.
    static constexpr int eventHotKeyUnavailableErr = -9870;
    static constexpr int paramErr = -50;

    static constexpr quint8 kVK_V = 9;
    static constexpr quint8 kVK_Period = 47;
    static constexpr quint8 kVK_Return = 36;
    static constexpr quint8 kVK_Tab = 48;
    static constexpr quint8 kVK_Space = 49;
    static constexpr quint8 kVK_Command = 55;
    static constexpr quint8 kVK_Shift = 56;
    static constexpr quint8 kVK_Option = 58;
    static constexpr quint8 kVK_Control = 59;
    static constexpr quint8 kVK_Help = 114; // Insert on a PC keyboard
    static constexpr quint8 kVK_Home = 115;
    static constexpr quint8 kVK_ForwardDelete = 117;
    static constexpr quint8 kVK_End = 119;

    using QObject::QObject;
    ~KeyboardServices() override;

    // Registers a global key combination. Answers noErr and sets *outRef, or
    // an error code (eventHotKeyExistsErr when the combination is taken) and
    // leaves *outRef at 0. signature and id name the registration.
    virtual int registerHotKey(quint8 keyCode, quint16 modifiers, quint32 signature,
                               quint32 id, HotKeyRef *outRef) = 0;
    // The key no longer produces events; 0 is harmless.
    virtual void unregisterHotKey(HotKeyRef ref) = 0;

    // Lets go of every registered combination for a while without forgetting
    // it, so that a synthetic keystroke equal to one of our own hot keys
    // reaches the application in front; false takes them again. The handles
    // stay the same.
    virtual void setHotKeysSuspended(bool suspended) = 0;

    // The character (a Unicode code point) that the key gives with no
    // modifier and no pending dead key in the keyboard layout in use now;
    // 0 when it gives none.
    virtual char32_t translateKey(quint8 keyCode) = 0;

    // Bit n is set while the key with code n is held down.
    virtual KeyMap heldKeys() = 0;

    // Posts a synthetic key event to the application that has the keyboard.
    // Events arrive in the order posted.
    virtual void postKeyboardEvent(char16_t character, quint8 keyCode, bool keyDown) = 0;

    // Waits ticks / 60 seconds on the main thread. The program keeps
    // answering other programs meanwhile (a paste fetches our clipboard data
    // through our event loop), but no user input reaches our windows and no
    // hot key fires until the wait is over. Answers true when wakeUp() ended
    // the wait early, false after the full time.
    virtual bool delay(int ticks) = 0;
    // Ends the delay() that is running now, from a handler called during it;
    // nothing when none runs.
    virtual void wakeUp() = 0;

    // Whether the hot keys were let go for a keystroke of our own (see
    // setHotKeysSuspended) within the last ms milliseconds. Where the
    // desktop binds the hot keys (a compositor's "tessaline --show"), they
    // cannot be let go: the paste keystroke of a terminal (Ctrl+Shift+V)
    // may be the bound combination and set the binding off, and the request
    // that comes of it a moment later is none of the user's.
    virtual bool hotKeysSuspendedWithin(int ms) const
    {
        Q_UNUSED(ms);
        return false;
    }

    // The virtual key code of a key event's native scan code (what
    // QKeyEvent::nativeScanCode() reports); -1 when the key has none.
    virtual int keyCodeFromNativeScanCode(quint32 nativeScanCode) const = 0;

signals:
    // A registered combination was pressed / released in any application.
    void hotKeyPressed(KeyboardServices::HotKeyRef ref);
    void hotKeyReleased(KeyboardServices::HotKeyRef ref);
    // What the user must know about the hot keys that only came later (a
    // desktop that bound other keys than asked, or none), in plain words.
    void hotKeyNotice(const QString &text);
};

// Four-character codes, most significant byte first ('TSLN').
constexpr quint32 fourCharCode(const char (&code)[5])
{
    return (quint32(quint8(code[0])) << 24) | (quint32(quint8(code[1])) << 16)
        | (quint32(quint8(code[2])) << 8) | quint32(quint8(code[3]));
}
