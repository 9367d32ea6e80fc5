#pragma once

#include "CompositorWatch.h"

class QSocketNotifier;
class QTimer;
struct xcb_connection_t;

// A compositing manager announces itself by owning the selection
// _NET_WM_CM_S<screen> (the EWMH rule). This watch asks for the owner on an
// xcb connection of its own and hears of every change through XFixes
// selection-owner events; where the server lacks XFixes it asks again every
// two seconds.
class X11CompositorWatch : public CompositorWatch
{
    Q_OBJECT
public:
    // nullptr when there is no X display.
    static X11CompositorWatch *open(QObject *parent = nullptr);
    ~X11CompositorWatch() override;

    bool present() const override { return m_present; }

private:
    X11CompositorWatch(xcb_connection_t *connection, int screen, QObject *parent);
    bool askOwner() const;
    void readEvents();
    void update(bool present);

    xcb_connection_t *m_connection;
    unsigned m_root = 0;
    unsigned m_selection = 0;
    int m_xfixesEvent = -1; // the XFixes selection-notify event code, -1 without XFixes
    bool m_present = false;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_poll = nullptr;
};
