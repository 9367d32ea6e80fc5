#include "X11Keyboard.h"

#include "X11KeyCodes.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include "X11ErrorTrap.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>

X11Keyboard *X11Keyboard::open(QObject *parent)
{
    int xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion, reason = 0;
    Display *display = XkbOpenDisplay(nullptr, nullptr, nullptr, &xkbMajor, &xkbMinor, &reason);
    if (!display) {
        std::fprintf(stderr, "[-] keyboard: cannot open the X display with XKB (reason %d)\n",
                     reason);
        return nullptr;
    }
    int event, error, major, minor;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "[-] keyboard: the X server has no XTest extension\n");
        XCloseDisplay(display);
        return nullptr;
    }
    return new X11Keyboard(display, parent);
}

X11Keyboard::X11Keyboard(Display *display, QObject *parent)
    : KeyboardServices(parent), m_display(display), m_root(DefaultRootWindow(display))
{
    X11ErrorTrap::adopt(m_display);

    // Without this, a held key repeats as release+press pairs and the hot key
    // would fire on every repeat; with it, we see one release when the user
    // lets go.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(m_display, True, &supported);
    if (!supported)
        std::fprintf(stderr, "[-] keyboard: no detectable auto-repeat; a held hot key may "
                             "fire more than once\n");

    m_numLockMask = XkbKeysymToModifiers(m_display, XK_Num_Lock);
    m_altMask = XkbKeysymToModifiers(m_display, XK_Alt_L);
    m_superMask = XkbKeysymToModifiers(m_display, XK_Super_L);
    if (!m_numLockMask)
        m_numLockMask = Mod2Mask;
    if (!m_altMask)
        m_altMask = Mod1Mask;
    if (!m_superMask)
        m_superMask = Mod4Mask;

    // Xlib reads events into its own queue during any round trip (XSync,
    // XQueryKeymap, ...), after which the socket is quiet and the notifier
    // would not fire for them. So the queue is drained both when the socket
    // has data and every time the event loop is about to sleep.
    m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11Keyboard::readEvents);
    if (auto *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &X11Keyboard::readEvents);
    XFlush(m_display);
}

X11Keyboard::~X11Keyboard()
{
    for (const Grab &g : std::as_const(m_grabs))
        ungrab(g);
    XSync(m_display, False);
    X11ErrorTrap::forget(m_display);
    delete m_notifier;
    XCloseDisplay(m_display);
}

unsigned X11Keyboard::xModifiersOf(quint16 modifiers) const
{
    unsigned mask = 0;
    if (modifiers & cmdKey)
        mask |= ControlMask;
    if (modifiers & shiftKey)
        mask |= ShiftMask;
    if (modifiers & optionKey)
        mask |= m_altMask;
    if (modifiers & controlKey)
        mask |= m_superMask;
    return mask;
}

// A passive grab matches the modifier state exactly, so Caps Lock or Num Lock
// being on would make the key dead; grab every combination of the two.
int X11Keyboard::grab(const Grab &g)
{
    const unsigned locks[] = {0, LockMask, m_numLockMask, LockMask | m_numLockMask};
    X11ErrorTrap trap(m_display);
    for (unsigned lock : locks)
        XGrabKey(m_display, int(g.xKeyCode), g.xModifiers | lock, m_root, False, GrabModeAsync,
                 GrabModeAsync);
    const int error = trap.sync();
    if (error) {
        // One variant taken by another client makes the whole key unusable;
        // drop the variants that did succeed so we hold nothing half-way.
        ungrab(g);
        return error == BadAccess ? eventHotKeyExistsErr : paramErr;
    }
    return noErr;
}

void X11Keyboard::ungrab(const Grab &g)
{
    const unsigned locks[] = {0, LockMask, m_numLockMask, LockMask | m_numLockMask};
    X11ErrorTrap trap(m_display);
    for (unsigned lock : locks)
        XUngrabKey(m_display, int(g.xKeyCode), g.xModifiers | lock, m_root);
    trap.sync();
}

int X11Keyboard::registerHotKey(quint8 keyCode, quint16 modifiers, quint32, quint32,
                                HotKeyRef *outRef)
{
    if (outRef)
        *outRef = 0;
    Grab g;
    g.keyCode = keyCode;
    g.modifiers = modifiers & hotKeyModifierMask;
    g.xKeyCode = X11KeyCodes::xKeyCode(keyCode);
    g.xModifiers = xModifiersOf(g.modifiers);
    if (!g.xKeyCode)
        return eventHotKeyInvalidErr;
    // The server lets one client grab the same key twice; the hot-key
    // service does not, and callers rely on hearing about it.
    for (const Grab &other : std::as_const(m_grabs)) {
        if (other.xKeyCode == g.xKeyCode && other.xModifiers == g.xModifiers)
            return eventHotKeyExistsErr;
    }
    if (!m_suspended) {
        const int error = grab(g);
        if (error)
            return error;
    }
    const HotKeyRef ref = m_nextRef++;
    m_grabs.insert(ref, g);
    if (outRef)
        *outRef = ref;
    return noErr;
}

void X11Keyboard::unregisterHotKey(HotKeyRef ref)
{
    const auto it = m_grabs.find(ref);
    if (it == m_grabs.end())
        return;
    if (!m_suspended)
        ungrab(*it);
    if (m_pressed == ref)
        m_pressed = 0;
    m_grabs.erase(it);
}

void X11Keyboard::setHotKeysSuspended(bool suspended)
{
    if (suspended == m_suspended)
        return;
    m_suspended = suspended;
    for (const Grab &g : std::as_const(m_grabs)) {
        if (suspended) {
            ungrab(g);
        } else if (const int error = grab(g)) {
            std::fprintf(stderr, "[-] keyboard: could not take back a hot key (%d)\n", error);
        }
    }
}

void X11Keyboard::readEvents()
{
    if (m_wait) {
        // Only take the events off the socket (so its notifier quiets down);
        // they are handled after the wait.
        XEventsQueued(m_display, QueuedAfterReading);
        return;
    }
    while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == KeyPress) {
            const unsigned state = event.xkey.state & (ShiftMask | ControlMask | m_altMask
                                                        | m_superMask);
            for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it) {
                if (it->xKeyCode == event.xkey.keycode && it->xModifiers == state) {
                    // Auto-repeat sends more presses of the same key; one
                    // press counts.
                    if (m_pressed != it.key()) {
                        m_pressed = it.key();
                        m_pressedKeyCode = event.xkey.keycode;
                        emit hotKeyPressed(it.key());
                    }
                    break;
                }
            }
        } else if (event.type == KeyRelease) {
            // Matched by key alone: the user may have let go of a modifier
            // before the key itself, and the grab still reports its release.
            if (m_pressed && event.xkey.keycode == m_pressedKeyCode) {
                const HotKeyRef ref = m_pressed;
                m_pressed = 0;
                emit hotKeyReleased(ref);
            }
        }
    }
}

char32_t X11Keyboard::translateKey(quint8 keyCode)
{
    const unsigned xKeyCode = X11KeyCodes::xKeyCode(keyCode);
    if (!xKeyCode)
        return 0;
    // Read the keymap afresh: the user may have switched layouts a moment
    // ago (setxkbmap, a layout applet) and the change notice may still be
    // unread.
    XkbDescPtr xkb = XkbGetMap(m_display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (!xkb)
        return 0;
    char32_t character = 0;
    XkbStateRec state{};
    if (xKeyCode >= xkb->min_key_code && xKeyCode <= xkb->max_key_code
        && XkbGetState(m_display, XkbUseCoreKbd, &state) == Success) {
        const int groups = XkbKeyNumGroups(xkb, xKeyCode);
        int group = state.group;
        if (groups > 0 && group >= groups) {
            const unsigned char info = XkbKeyGroupInfo(xkb, xKeyCode);
            switch (XkbOutOfRangeGroupAction(info)) {
            case XkbRedirectIntoRange:
                group = XkbOutOfRangeGroupNumber(info);
                if (group >= groups)
                    group = 0;
                break;
            case XkbClampIntoRange:
                group = groups - 1;
                break;
            default:
                group %= groups;
                break;
            }
        }
        if (groups > 0) {
            // Level 1: the key without Shift or any other level modifier.
            const KeySym keysym = XkbKeySymEntry(xkb, xKeyCode, 0, group);
            character = xkb_keysym_to_utf32(xkb_keysym_t(keysym));
        }
    }
    XkbFreeKeyboard(xkb, 0, True);
    return character;
}

KeyboardServices::KeyMap X11Keyboard::heldKeys()
{
    char keys[32] = {};
    XQueryKeymap(m_display, keys);
    KeyMap map;
    for (int x = 0; x < 256; ++x) {
        if (keys[x / 8] & (1 << (x % 8))) {
            const int vk = X11KeyCodes::virtualKeyCode(quint8(x));
            if (vk >= 0)
                map.set(size_t(vk));
        }
    }
    return map;
}

void X11Keyboard::postKeyboardEvent(char16_t, quint8 keyCode, bool keyDown)
{
    // The character is what the layout makes of the key anyway; X only
    // takes the key.
    const unsigned xKeyCode = X11KeyCodes::xKeyCode(keyCode);
    if (!xKeyCode)
        return;
    XTestFakeKeyEvent(m_display, xKeyCode, keyDown ? True : False, CurrentTime);
    // Flush and wait, so that the server has queued this event before the
    // next one and before we block the main thread.
    XSync(m_display, False);
}

bool X11Keyboard::delay(int ticks)
{
    if (ticks <= 0 || m_wait)
        return false;
    // Not a sleep: the program receiving our paste keystroke asks us for the
    // clipboard data, and Qt answers that request from the event loop. A
    // blocked main thread makes it time out (or take whatever owner comes
    // next), so each paste of a run would get the last clip or nothing.
    // Keys and mouse clicks meanwhile are held back by Qt until the loop
    // ends; our own hot-key events wait in the Xlib queue.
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
    // Hot keys pressed during the wait are handled once the caller is done.
    QMetaObject::invokeMethod(this, &X11Keyboard::readEvents, Qt::QueuedConnection);
    return m_woken;
}

void X11Keyboard::wakeUp()
{
    if (!m_wait)
        return;
    m_woken = true;
    m_wait->quit();
}

int X11Keyboard::keyCodeFromNativeScanCode(quint32 nativeScanCode) const
{
    return nativeScanCode < 256 ? X11KeyCodes::virtualKeyCode(quint8(nativeScanCode)) : -1;
}
