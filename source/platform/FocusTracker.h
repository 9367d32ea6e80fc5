#pragma once

#include <QStringList>

// Which window had the keyboard before Tessaline came forward, so that a
// paste lands there: the clip window takes the keyboard, and hiding it must
// give the keyboard back to the window the user was typing in, not to
// whatever the window manager picks next.
class FocusTracker
{
public:
    virtual ~FocusTracker();

    // Notes the window that has the keyboard now, unless it is one of ours.
    virtual void rememberFocus() = 0;
    // Gives the keyboard back to the noted window; answers false when none
    // was noted or it is gone.
    virtual bool restoreFocus() = 0;
    // Just before a synthetic keystroke: returns once the window that is to
    // get it has the keyboard, as far as this desktop tells; false when it
    // did not come to that. Where a tracker gives the keyboard back itself,
    // that is all it takes.
    virtual bool awaitTargetFocus() { return restoreFocus(); }
    // The WM_CLASS names (instance, then class) of the window that gets the
    // next keystroke: the noted one, else the one that has the keyboard.
    // Empty when unknown.
    virtual QStringList targetWindowClass() = 0;
};

// Stands in where no desktop is: remembers nothing.
class NoFocusTracker : public FocusTracker
{
public:
    void rememberFocus() override {}
    bool restoreFocus() override { return false; }
    QStringList targetWindowClass() override { return {}; }
};
