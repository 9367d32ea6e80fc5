#include "WaylandKeyboard.h"

#include "PortalHotKeys.h"
#include "PortalShortcuts.h"
#include "WaylandSeat.h"
#include "X11KeyCodes.h"

#include "fake-input-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

// Key codes of the keymap are the kernel's evdev codes + 8.
constexpr quint32 evdevOffset = 8;

quint32 milliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return quint32(quint64(now.tv_sec) * 1000 + quint64(now.tv_nsec) / 1000000);
}

// A sealed memory file holding the keymap text and its final NUL, as the
// keymap request wants it.
int keymapFile(const QByteArray &text)
{
    const int fd = memfd_create("tessaline-keymap", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return -1;
    const qsizetype size = text.size() + 1;
    if (ftruncate(fd, size) != 0) {
        close(fd);
        return -1;
    }
    qsizetype written = 0;
    while (written < text.size()) {
        const ssize_t n = pwrite(fd, text.constData() + written, size_t(text.size() - written), written);
        if (n <= 0) {
            close(fd);
            return -1;
        }
        written += n;
    }
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    return fd;
}

} // namespace

WaylandKeyboard::WaylandKeyboard(WaylandSeat *seat, PortalShortcuts *portal, QObject *parent)
    : KeyboardServices(parent), m_seat(seat), m_context(xkb_context_new(XKB_CONTEXT_NO_FLAGS))
{
    if (portal) {
        portal->setParent(this);
        m_portalKeys = new PortalHotKeys(
            portal, [this](quint8 keyCode, quint16 modifiers) { return portalTrigger(keyCode, modifiers); },
            this);
        connect(m_portalKeys, &PortalHotKeys::pressed, this, &KeyboardServices::hotKeyPressed);
        connect(m_portalKeys, &PortalHotKeys::released, this, &KeyboardServices::hotKeyReleased);
        connect(m_portalKeys, &PortalHotKeys::notice, this, &KeyboardServices::hotKeyNotice);
    }
    // Held keys: what our windows see while they have the keyboard.
    QCoreApplication::instance()->installEventFilter(this);
}

WaylandKeyboard::~WaylandKeyboard()
{
    if (m_virtual) {
        zwp_virtual_keyboard_v1_destroy(m_virtual);
        m_seat->flush();
    }
    if (m_state)
        xkb_state_unref(m_state);
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    if (m_context)
        xkb_context_unref(m_context);
}

bool WaylandKeyboard::canPostKeys() const
{
    return m_seat->virtualKeyboardManager() || m_seat->fakeInput();
}

int WaylandKeyboard::registerHotKey(quint8 keyCode, quint16 modifiers, quint32, quint32 id,
                                    HotKeyRef *outRef)
{
    if (outRef)
        *outRef = 0;
    if (m_portalKeys) {
        const HotKeyRef ref = m_portalKeys->registerKey(keyCode, modifiers & hotKeyModifierMask, id);
        if (outRef)
            *outRef = ref;
        return noErr;
    }
    // A Wayland client sees keys only while one of its windows has the
    // keyboard. The compositor's own bindings stand in (see the README).
    if (!m_toldNoHotKeys) {
        m_toldNoHotKeys = true;
        std::fprintf(stderr, "[-] keyboard: this Wayland desktop lets no program take global keys; "
                             "bind keys to \"tessaline --show\" and \"tessaline --quit\" in the "
                             "compositor's configuration\n");
    }
    return eventHotKeyUnavailableErr;
}

void WaylandKeyboard::unregisterHotKey(HotKeyRef ref)
{
    if (m_portalKeys && ref)
        m_portalKeys->unregisterKey(ref);
}

QString WaylandKeyboard::portalTrigger(quint8 keyCode, quint16 modifiers)
{
    const quint32 xkbCode = X11KeyCodes::xKeyCode(keyCode);
    if (!xkbCode || !ensureKeymap())
        return {};
    const xkb_keysym_t *syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(m_keymap, xkbCode, 0, 0, &syms) < 1)
        return {};
    char name[64] = {};
    if (xkb_keysym_get_name(syms[0], name, sizeof name) <= 0)
        return {};
    QString trigger;
    if (modifiers & cmdKey)
        trigger += QStringLiteral("CTRL+");
    if (modifiers & optionKey)
        trigger += QStringLiteral("ALT+");
    if (modifiers & shiftKey)
        trigger += QStringLiteral("SHIFT+");
    if (modifiers & controlKey)
        trigger += QStringLiteral("LOGO+");
    return trigger + QString::fromLatin1(name);
}

void WaylandKeyboard::setHotKeysSuspended(bool suspended)
{
    // Nothing to let go of: the desktop holds the keys. Noted, so that a
    // request that our own keystroke sets off is known for what it is.
    m_suspended = suspended;
    if (!suspended)
        m_sinceSuspension.start();
}

namespace {

// Whether a keymap is a layout that someone types with: every Latin letter
// on some key of its first layout. A tool that types through a virtual
// keyboard of its own (wtype, an on-screen keyboard) uploads a keymap of
// just the keys it needs, at made-up places; while it types, the seat
// hands that keymap around as the current one, and it is not the user's.
bool isTypingLayout(xkb_keymap *keymap)
{
    bool letters[26] = {};
    const xkb_keycode_t max = xkb_keymap_max_keycode(keymap);
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= max; ++code) {
        const xkb_keysym_t *syms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms) != 1)
            continue;
        const uint32_t c = xkb_keysym_to_utf32(syms[0]);
        if (c >= 'a' && c <= 'z')
            letters[c - 'a'] = true;
    }
    for (bool found : letters) {
        if (!found)
            return false;
    }
    return true;
}

} // namespace

bool WaylandKeyboard::ensureKeymap()
{
    if (!m_context)
        return false;
    QByteArray text = m_seat->keymap();
    if (m_keymap && (text.isEmpty() || text == m_keymapText || text == m_rejectedKeymap))
        return true;
    xkb_keymap *keymap = nullptr;
    if (!text.isEmpty() && text != m_rejectedKeymap)
        keymap = xkb_keymap_new_from_buffer(m_context, text.constData(), size_t(text.size()),
                                            XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap && !isTypingLayout(keymap)) {
        xkb_keymap_unref(keymap);
        keymap = nullptr;
        m_rejectedKeymap = text;
        if (m_keymap)
            return true;
    }
    if (!keymap) {
        // No keyboard has typed in this session yet: the layout that the
        // XKB_DEFAULT_* variables name, else the system's default.
        keymap = xkb_keymap_new_from_names(m_context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (!keymap)
            return m_keymap != nullptr;
        char *made = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        text = QByteArray(made);
        free(made);
    }
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    m_keymap = keymap;
    m_keymapText = text;
    return true;
}

char32_t WaylandKeyboard::translateKey(quint8 keyCode)
{
    const quint32 xkbCode = X11KeyCodes::xKeyCode(keyCode);
    if (!xkbCode || !ensureKeymap())
        return 0;
    // Level 1 of the first layout: the key without Shift or any other
    // level modifier, as shortcuts read it.
    const xkb_keysym_t *syms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(m_keymap, xkbCode, 0, 0, &syms);
    if (count != 1)
        return 0;
    return xkb_keysym_to_utf32(syms[0]);
}

KeyboardServices::KeyMap WaylandKeyboard::heldKeys()
{
    return m_held;
}

bool WaylandKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->isAutoRepeat())
            break;
        const int code = keyCodeFromNativeScanCode(key->nativeScanCode());
        if (code >= 0 && code < int(m_held.size()))
            m_held.set(size_t(code), event->type() == QEvent::KeyPress);
        break;
    }
    case QEvent::ApplicationActivate:
        // What was held when our window last lost the keyboard was let go
        // somewhere we could not see; a new start.
        m_held.reset();
        break;
    default:
        break;
    }
    return KeyboardServices::eventFilter(watched, event);
}

void WaylandKeyboard::uploadKeymap()
{
    const int fd = keymapFile(m_keymapText);
    if (fd < 0) {
        std::fprintf(stderr, "[-] keyboard: cannot hand the keymap to the compositor\n");
        return;
    }
    zwp_virtual_keyboard_v1_keymap(m_virtual, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   quint32(m_keymapText.size() + 1));
    close(fd);
    m_uploadedKeymap = m_keymapText;
    // wlroots hands the keymap of the keyboard that types to every client;
    // ours coming back is not a new layout of the user's.
    m_seat->setOwnKeymap(m_keymapText);
    if (m_state)
        xkb_state_unref(m_state);
    m_state = xkb_state_new(m_keymap);
}

bool WaylandKeyboard::ensureVirtualKeyboard()
{
    if (!m_seat->virtualKeyboardManager() || !ensureKeymap())
        return false;
    if (!m_virtual) {
        m_virtual = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(
            m_seat->virtualKeyboardManager(), m_seat->seat());
        uploadKeymap();
        // The compositor has the keyboard and its keymap before the first key.
        m_seat->roundtrip();
    } else if (m_keysDown == 0 && m_uploadedKeymap != m_keymapText) {
        // The user changed layouts since: the same keyboard takes the new map.
        uploadKeymap();
        m_seat->roundtrip();
    }
    return m_state != nullptr;
}

void WaylandKeyboard::postKeyboardEvent(char16_t, quint8 keyCode, bool keyDown)
{
    const quint32 xkbCode = X11KeyCodes::xKeyCode(keyCode);
    if (!xkbCode || xkbCode < evdevOffset)
        return;
    const quint32 evdev = xkbCode - evdevOffset;
    if (ensureVirtualKeyboard()) {
        const quint32 state = keyDown ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED;
        zwp_virtual_keyboard_v1_key(m_virtual, milliseconds(), evdev, state);
        // The protocol leaves the modifier state to the client: a Ctrl that
        // went down must be said as a modifier too, or the receiver reads a
        // plain "v".
        const xkb_state_component changed =
            xkb_state_update_key(m_state, xkbCode, keyDown ? XKB_KEY_DOWN : XKB_KEY_UP);
        if (changed)
            sendModifiers();
        m_keysDown = qMax(0, m_keysDown + (keyDown ? 1 : -1));
        // In order, and at the compositor before the main thread waits.
        m_seat->roundtrip();
        return;
    }
    if (org_kde_kwin_fake_input *fake = m_seat->fakeInput()) {
        if (!m_fakeInputAuthenticated) {
            // KWin asks the user (or the desktop entry's declaration) once.
            org_kde_kwin_fake_input_authenticate(fake, "Tessaline",
                                                 "pastes the clip you pick into the program you work in");
            m_fakeInputAuthenticated = true;
        }
        // KWin follows the modifiers from the keys itself.
        org_kde_kwin_fake_input_keyboard_key(fake, evdev, keyDown ? 1 : 0);
        m_seat->roundtrip();
    }
}

void WaylandKeyboard::sendModifiers()
{
    zwp_virtual_keyboard_v1_modifiers(m_virtual, xkb_state_serialize_mods(m_state, XKB_STATE_MODS_DEPRESSED),
                                      xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LATCHED),
                                      xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LOCKED),
                                      xkb_state_serialize_layout(m_state, XKB_STATE_LAYOUT_EFFECTIVE));
}

bool WaylandKeyboard::delay(int ticks)
{
    if (ticks <= 0 || m_wait)
        return false;
    // As on X11: the receiver fetches the clip from our event loop during
    // the wait, so the loop runs; user input waits until it is over.
    QEventLoop wait;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, &wait, &QEventLoop::quit);
    m_wait = &wait;
    m_woken = false;
    timer.start(ticks * 1000 / 60);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    m_wait = nullptr;
    return m_woken;
}

void WaylandKeyboard::wakeUp()
{
    if (!m_wait)
        return;
    m_woken = true;
    m_wait->quit();
}

bool WaylandKeyboard::hotKeysSuspendedWithin(int ms) const
{
    return m_suspended || (m_sinceSuspension.isValid() && m_sinceSuspension.elapsed() < ms);
}

int WaylandKeyboard::keyCodeFromNativeScanCode(quint32 nativeScanCode) const
{
    // Qt's Wayland platform reports the keymap's key code (evdev + 8), as
    // its X11 platform does.
    return nativeScanCode < 256 ? X11KeyCodes::virtualKeyCode(quint8(nativeScanCode)) : -1;
}
