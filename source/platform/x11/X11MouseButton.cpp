#include "X11MouseButton.h"

#include "X11ErrorTrap.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>

X11MouseButton *X11MouseButton::open(QObject *parent)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "[-] mouse button: cannot open the X display\n");
        return nullptr;
    }
    return new X11MouseButton(display, parent);
}

X11MouseButton::X11MouseButton(Display *display, QObject *parent)
    : MouseButtonTrigger(parent), m_display(display), m_root(DefaultRootWindow(display))
{
    X11ErrorTrap::adopt(m_display);
    m_numLockMask = XkbKeysymToModifiers(m_display, XK_Num_Lock);
    if (!m_numLockMask)
        m_numLockMask = Mod2Mask;
    // As with the keyboard's connection: Xlib may have queued events during
    // a round trip, after which the socket stays quiet, so the queue is also
    // drained whenever the event loop is about to sleep.
    m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11MouseButton::readEvents);
    if (auto *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &X11MouseButton::readEvents);
}

X11MouseButton::~X11MouseButton()
{
    ungrab();
    X11ErrorTrap::forget(m_display);
    delete m_notifier;
    XCloseDisplay(m_display);
}

bool X11MouseButton::grabButton(int button)
{
    ungrab();
    if (button == 0)
        return true;
    if (!isUsableButton(button)) {
        std::fprintf(stderr, "[-] mouse button %d is not taken: only 2, 3 and 8 to 255 can be\n",
                     button);
        return false;
    }
    // A passive grab matches the modifier state exactly: with Caps Lock or
    // Num Lock on, the button would do nothing, so every variant is taken.
    const unsigned locks[] = {0, LockMask, m_numLockMask, LockMask | m_numLockMask};
    X11ErrorTrap trap(m_display);
    for (unsigned lock : locks)
        XGrabButton(m_display, unsigned(button), lock, m_root, False,
                    ButtonPressMask | ButtonReleaseMask, GrabModeAsync, GrabModeAsync, None, None);
    const int error = trap.sync();
    if (error) {
        for (unsigned lock : locks)
            XUngrabButton(m_display, unsigned(button), lock, m_root);
        XSync(m_display, False);
        std::fprintf(stderr, "[-] mouse button %d is not taken: %s\n", button,
                     error == BadAccess ? "another program holds it" : "the X server refused it");
        return false;
    }
    m_button = button;
    return true;
}

void X11MouseButton::ungrab()
{
    if (!m_button)
        return;
    const unsigned locks[] = {0, LockMask, m_numLockMask, LockMask | m_numLockMask};
    X11ErrorTrap trap(m_display);
    for (unsigned lock : locks)
        XUngrabButton(m_display, unsigned(m_button), lock, m_root);
    trap.sync();
    m_button = 0;
}

void X11MouseButton::readEvents()
{
    while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == ButtonRelease && m_button && event.xbutton.button == unsigned(m_button))
            emit buttonReleased();
    }
}
