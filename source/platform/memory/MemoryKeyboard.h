#pragma once

#include "KeyboardServices.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// A keyboard for tests: a layout the test sets, held keys the test sets,
// combinations that "another program" holds, and a log of everything posted.
// delay() does not wait: it runs duringDelay (what other programs do in the
// meantime), then records the wait and whether wakeUp() ended it.
class MemoryKeyboard : public KeyboardServices
{
    Q_OBJECT
public:
    struct Posted {
        enum Kind { Key, Delay, Suspend, Resume } kind = Key;
        char16_t character = 0;
        quint8 keyCode = 0;
        bool down = false;
        int ticks = 0;
        bool woken = false; // a Delay that wakeUp() ended early
        bool operator==(const Posted &) const = default;
    };
    struct Registration {
        quint8 keyCode;
        quint16 modifiers;
        quint32 signature;
        quint32 id;
    };

    explicit MemoryKeyboard(QObject *parent = nullptr);

    int registerHotKey(quint8 keyCode, quint16 modifiers, quint32 signature, quint32 id,
                       HotKeyRef *outRef) override;
    void unregisterHotKey(HotKeyRef ref) override;
    void setHotKeysSuspended(bool suspended) override;
    char32_t translateKey(quint8 keyCode) override;
    KeyMap heldKeys() override { return held; }
    void postKeyboardEvent(char16_t character, quint8 keyCode, bool keyDown) override;
    bool delay(int ticks) override;
    void wakeUp() override;
    int keyCodeFromNativeScanCode(quint32 nativeScanCode) const override;

    // --- what the test sets
    // A US Qwerty layout (key 9 gives "v").
    void useQwerty();
    // Plain Dvorak: the full-stop key (47) gives "v", key 9 gives "k".
    void useDvorak();
    void setKey(quint8 keyCode, char32_t character) { layout[keyCode] = character; }
    QHash<quint8, char32_t> layout;
    KeyMap held;
    // Combinations (keyCode, modifiers) that another program holds.
    QList<QPair<quint8, quint16>> taken;
    // Any other error to answer for every registration (0: none).
    int failWith = 0;
    // Called inside every delay() with its ticks.
    std::function<void(int ticks)> duringDelay;

    // --- what the test reads
    QList<Posted> posted;
    QList<Posted> keyEvents() const; // posted without the delays and grab changes
    QHash<HotKeyRef, Registration> registrations;
    bool suspended = false;
    int registerCalls = 0;

    // Delivers a press and release of a registered handle, as the desktop does.
    void pressAndRelease(HotKeyRef ref);
    // Finds the registration of a combination; 0 when none.
    HotKeyRef refFor(quint8 keyCode, quint16 modifiers) const;

private:
    HotKeyRef m_next = 1;
    bool m_waiting = false;
    bool m_woken = false;
};
