#pragma once

#include "FocusTracker.h"

#include <QString>

class WaylandSeat;

// The program in front on a Wayland desktop. No client may move the
// keyboard to another's window there: hiding our window lets the compositor
// give it back to the window under it. So restoring the focus means waiting
// for that to happen (our window's leave event, or the compositor's list of
// toplevels naming another window as the active one), bounded by a second.
// The program in front is named by its app_id, from the wlroots toplevel
// list where the compositor offers it.
class WaylandFocus : public FocusTracker
{
public:
    // seat may be null (no toplevel list, no app_id).
    explicit WaylandFocus(WaylandSeat *seat, QString ownAppId);

    void rememberFocus() override;
    // The compositor gives the keyboard back by itself once our window is
    // gone: nothing to do.
    bool restoreFocus() override { return true; }
    // Waits (bounded) until the compositor names another window than ours
    // as the one with the keyboard.
    bool awaitTargetFocus() override;
    QStringList targetWindowClass() override;

private:
    bool oursInFront() const;
    QString frontAppId() const;

    WaylandSeat *m_seat;
    QString m_ownAppId;
    QString m_remembered;
};
