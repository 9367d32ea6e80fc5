#pragma once

#include "MouseButtonTrigger.h"

class QSocketNotifier;
struct _XDisplay;

// The mouse-button trigger of an X11 desktop, on an Xlib connection of its
// own: XGrabButton on the root window, for the button alone and with Caps
// Lock and Num Lock on, like the hot keys.
class X11MouseButton : public MouseButtonTrigger
{
    Q_OBJECT
public:
    // Opens the display named by DISPLAY; nullptr (with a diagnostic line)
    // when there is none.
    static X11MouseButton *open(QObject *parent = nullptr);
    ~X11MouseButton() override;

    bool grabButton(int button) override;
    int grabbedButton() const override { return m_button; }

private:
    X11MouseButton(_XDisplay *display, QObject *parent);
    void ungrab();
    void readEvents();

    _XDisplay *m_display;
    unsigned long m_root;
    unsigned m_numLockMask = 0;
    QSocketNotifier *m_notifier = nullptr;
    int m_button = 0;
};
