#pragma once

#include "KeyboardServices.h"

#include <QHash>

class QEventLoop;
class QSocketNotifier;
struct _XDisplay;

// The keyboard of an X11 desktop, on an Xlib connection of its own:
// hot keys are passive grabs of the root window (XGrabKey), translation reads
// the XKB keymap, held keys come from XQueryKeymap and synthetic keys go
// through the XTest extension.
class X11Keyboard : public KeyboardServices
{
    Q_OBJECT
public:
    // Opens the display named by DISPLAY; nullptr when there is none or it
    // lacks the XTest or XKB extension (a diagnostic line says which).
    static X11Keyboard *open(QObject *parent = nullptr);
    ~X11Keyboard() override;

    int registerHotKey(quint8 keyCode, quint16 modifiers, quint32 signature, quint32 id,
                       HotKeyRef *outRef) override;
    void unregisterHotKey(HotKeyRef ref) override;
    void setHotKeysSuspended(bool suspended) override;
    char32_t translateKey(quint8 keyCode) override;
    KeyMap heldKeys() override;
    void postKeyboardEvent(char16_t character, quint8 keyCode, bool keyDown) override;
    bool delay(int ticks) override;
    void wakeUp() override;
    int keyCodeFromNativeScanCode(quint32 nativeScanCode) const override;

private:
    struct Grab {
        unsigned xKeyCode = 0;
        unsigned xModifiers = 0;
        quint8 keyCode = 0;
        quint16 modifiers = 0;
    };

    X11Keyboard(_XDisplay *display, QObject *parent);
    unsigned xModifiersOf(quint16 modifiers) const;
    int grab(const Grab &g);
    void ungrab(const Grab &g);
    void readEvents();

    _XDisplay *m_display;
    unsigned long m_root;
    unsigned m_numLockMask = 0;
    unsigned m_altMask = 0;
    unsigned m_superMask = 0;
    QSocketNotifier *m_notifier = nullptr;
    QHash<HotKeyRef, Grab> m_grabs;
    HotKeyRef m_nextRef = 1;
    HotKeyRef m_pressed = 0;
    unsigned m_pressedKeyCode = 0;
    bool m_suspended = false;
    // The wait of delay(), while one runs; hot-key events stay queued then.
    QEventLoop *m_wait = nullptr;
    bool m_woken = false;
};
