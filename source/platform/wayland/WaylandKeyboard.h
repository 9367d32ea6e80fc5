#pragma once

#include "KeyboardServices.h"

#include <QByteArray>
#include <QElapsedTimer>

class PortalHotKeys;
class PortalShortcuts;
class QEventLoop;
class WaylandSeat;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct zwp_virtual_keyboard_v1;

// The keyboard services on a Wayland desktop. A client may not grab keys
// there: global hot keys come from the desktop, through the GlobalShortcuts
// portal where the session bus offers it; elsewhere (sway and the other
// wlroots compositors) registering one is refused, and the user binds
// "tessaline --show" in the compositor instead. Synthetic keys go through one virtual keyboard of the
// seat (wlroots compositors), made at the first keystroke and kept, with the
// user's own keymap uploaded so that the key found to type "v" is the one the
// receiving program reads as "v"; on KWin through its fake-input interface.
// Held keys are those that our own windows saw go down and not up.
class WaylandKeyboard : public KeyboardServices
{
    Q_OBJECT
public:
    // portal may be null (no shortcuts portal on this desktop); the
    // keyboard takes it over.
    WaylandKeyboard(WaylandSeat *seat, PortalShortcuts *portal, QObject *parent = nullptr);
    ~WaylandKeyboard() override;

    // Whether the compositor lets us type into other programs at all.
    bool canPostKeys() const;
    // Whether global hot keys come from the desktop's portal.
    bool hasPortalHotKeys() const { return m_portalKeys != nullptr; }
    // A key in the portal's shortcut notation: "CTRL+SHIFT+v".
    QString portalTrigger(quint8 keyCode, quint16 modifiers);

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
    bool hotKeysSuspendedWithin(int ms) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The keymap that keys are translated with and typed in: the seat's,
    // else one made from the XKB defaults of the environment ("us").
    bool ensureKeymap();
    bool ensureVirtualKeyboard();
    void uploadKeymap();
    void sendModifiers();

    WaylandSeat *m_seat;
    PortalHotKeys *m_portalKeys = nullptr;
    bool m_toldNoHotKeys = false;
    xkb_context *m_context = nullptr;
    xkb_keymap *m_keymap = nullptr;
    QByteArray m_keymapText;
    // The last keymap of the seat that was no typing layout (a tool's).
    QByteArray m_rejectedKeymap;
    // The state of our virtual keyboard: its modifiers follow its keys.
    xkb_state *m_state = nullptr;
    zwp_virtual_keyboard_v1 *m_virtual = nullptr;
    QByteArray m_uploadedKeymap;
    bool m_fakeInputAuthenticated = false;
    int m_keysDown = 0;
    bool m_suspended = false;
    QElapsedTimer m_sinceSuspension;
    KeyMap m_held;
    QEventLoop *m_wait = nullptr;
    bool m_woken = false;
};
