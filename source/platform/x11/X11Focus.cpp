#include "X11Focus.h"

#include <QGuiApplication>
#include <QList>
#include <QWindow>

#include "X11ErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

namespace {

// The ancestors of a window, itself first, up to (not including) the root.
QList<Window> lineage(Display *display, Window window)
{
    QList<Window> chain;
    X11ErrorTrap trap(display);
    while (window && chain.size() < 64) {
        chain.append(window);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        if (parent == root)
            break;
        window = parent;
    }
    return chain;
}

} // namespace

X11Focus *X11Focus::open()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "[-] focus: cannot open the X display\n");
        return nullptr;
    }
    return new X11Focus(display);
}

X11Focus::X11Focus(Display *display) : m_display(display)
{
    X11ErrorTrap::adopt(m_display);
}

X11Focus::~X11Focus()
{
    X11ErrorTrap::forget(m_display);
    XCloseDisplay(m_display);
}

unsigned long X11Focus::currentFocus() const
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    // None and PointerRoot name no window.
    if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(m_display))
        return 0;
    return focus;
}

bool X11Focus::isOurs(unsigned long window) const
{
    const QList<Window> chain = lineage(m_display, window);
    const auto windows = QGuiApplication::allWindows();
    for (const QWindow *w : windows) {
        if (w->handle() && chain.contains(Window(w->winId())))
            return true;
    }
    return false;
}

void X11Focus::rememberFocus()
{
    const Window focus = currentFocus();
    // Pressing the hot key while our own window is in front must not make
    // that window the paste target.
    if (focus && !isOurs(focus))
        m_remembered = focus;
}

// The top-level client window (the one with WM_STATE) that holds a window.
unsigned long X11Focus::managedClientOf(unsigned long window) const
{
    const Atom wmState = XInternAtom(m_display, "WM_STATE", False);
    Window client = 0;
    X11ErrorTrap trap(m_display);
    for (Window w : lineage(m_display, window)) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(m_display, w, wmState, 0, 0, False, AnyPropertyType, &type,
                               &format, &items, &after, &data)
                == Success
            && type != None)
            client = w;
        if (data)
            XFree(data);
    }
    return client;
}

bool X11Focus::restoreFocus()
{
    if (!m_remembered)
        return false;
    X11ErrorTrap trap(m_display);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, m_remembered, &attributes) || trap.sync()) {
        m_remembered = 0; // gone
        return false;
    }
    // A window manager decides who is active; ask it first, then set the
    // focus ourselves, which is all there is when none runs.
    if (const Window client = managedClientOf(m_remembered)) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = client;
        event.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // from a pager-like tool: obey it
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, DefaultRootWindow(m_display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }
    if (attributes.map_state == IsViewable)
        XSetInputFocus(m_display, m_remembered, RevertToParent, CurrentTime);
    trap.sync();
    return true;
}

QStringList X11Focus::classOf(unsigned long window) const
{
    X11ErrorTrap trap(m_display);
    // Toolkits often give the keyboard to an inner window without a class
    // of its own; the class sits on the top-level window above it.
    for (Window w : lineage(m_display, window)) {
        XClassHint hint{};
        if (XGetClassHint(m_display, w, &hint)) {
            QStringList names{QString::fromLocal8Bit(hint.res_name ? hint.res_name : ""),
                              QString::fromLocal8Bit(hint.res_class ? hint.res_class : "")};
            if (hint.res_name)
                XFree(hint.res_name);
            if (hint.res_class)
                XFree(hint.res_class);
            return names;
        }
    }
    return {};
}

QStringList X11Focus::targetWindowClass()
{
    Window target = m_remembered;
    if (!target)
        target = currentFocus();
    return target ? classOf(target) : QStringList();
}
