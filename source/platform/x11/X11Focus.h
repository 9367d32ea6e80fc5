#pragma once

#include "FocusTracker.h"

struct _XDisplay;

// Focus on X11 through an Xlib connection of its own: XGetInputFocus to note
// the window, XSetInputFocus (and _NET_ACTIVE_WINDOW when a window manager
// is there) to give it back, WM_CLASS up the window tree for its class.
class X11Focus : public FocusTracker
{
public:
    // nullptr when there is no display.
    static X11Focus *open();
    ~X11Focus() override;

    void rememberFocus() override;
    bool restoreFocus() override;
    QStringList targetWindowClass() override;

private:
    explicit X11Focus(_XDisplay *display);
    unsigned long currentFocus() const;
    bool isOurs(unsigned long window) const;
    unsigned long managedClientOf(unsigned long window) const;
    QStringList classOf(unsigned long window) const;

    _XDisplay *m_display;
    unsigned long m_remembered = 0;
};
