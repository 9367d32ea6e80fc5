#pragma once

#include <X11/Xlib.h>

// Xlib reports protocol errors through one process-wide handler whose default
// ends the program. Our own Xlib connections install a handler once that
// keeps errors of those connections to us and passes every other display's
// errors to the handler that was there before (Qt's, for instance).
//
// An X11ErrorTrap collects the errors of one display while it lives, so that
// a caller can ask "did the grab fail?" after an XSync.
class X11ErrorTrap
{
public:
    explicit X11ErrorTrap(Display *display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap &) = delete;
    X11ErrorTrap &operator=(const X11ErrorTrap &) = delete;

    // Sends what is buffered and waits until the server has answered, then
    // answers the first error code seen since the trap was made (0: none).
    int sync();
    int firstError() const { return m_firstError; }

    // Marks a display as ours: its errors outside a trap become "[-] " lines
    // instead of ending the program.
    static void adopt(Display *display);
    static void forget(Display *display);

private:
    friend int x11ErrorTrapHandler(Display *, XErrorEvent *);
    Display *m_display;
    X11ErrorTrap *m_outer;
    int m_firstError = 0;
};
