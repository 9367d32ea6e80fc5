/*
 * Sorts Xlib errors by display: those of adopted displays go to a trap or stderr, the rest to the
 * earlier handler. Living traps form a stack through m_outer, headed by innermost, so they must
 * end in reverse order of creation.
 */
#include <QList>

#include "X11ErrorTrap.h"

#include <cstdio>

namespace {
XErrorHandler previousHandler = nullptr;
bool installed = false;
QList<Display *> ownDisplays;
X11ErrorTrap *innermost = nullptr;
} // namespace

int x11ErrorTrapHandler(Display *display, XErrorEvent *event)
{
    if (!ownDisplays.contains(display))
        return previousHandler ? previousHandler(display, event) : 0;
    // The innermost trap may belong to another display, so the search goes outwards to the nearest
    // match.
    for (X11ErrorTrap *trap = innermost; trap; trap = trap->m_outer) {
        if (trap->m_display == display) {
            if (!trap->m_firstError)
                trap->m_firstError = event->error_code;
            return 0;
        }
    }
    std::fprintf(stderr, "[-] X error %d on request %d.%d\n", int(event->error_code),
                 int(event->request_code), int(event->minor_code));
    return 0;
}

X11ErrorTrap::X11ErrorTrap(Display *display) : m_display(display), m_outer(innermost)
{
    innermost = this;
}

X11ErrorTrap::~X11ErrorTrap()
{
    // Errors of requests still in flight belong to this trap.
    XSync(m_display, False);
    innermost = m_outer;
}

int X11ErrorTrap::sync()
{
    XSync(m_display, False);
    return m_firstError;
}

void X11ErrorTrap::adopt(Display *display)
{
    if (!installed) {
        // Installing twice would store this handler as its own predecessor, and a foreign
        // display's error would then recurse endlessly.
        previousHandler = XSetErrorHandler(x11ErrorTrapHandler);
        installed = true;
    }
    if (!ownDisplays.contains(display))
        ownDisplays.append(display);
}

void X11ErrorTrap::forget(Display *display)
{
    ownDisplays.removeAll(display);
}
