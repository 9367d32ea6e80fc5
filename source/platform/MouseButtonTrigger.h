#pragma once

#include <QObject>

// A pointer button that brings up the clip window from any application: the
// desktop takes the button for itself (a passive grab of the root window),
// so its clicks reach no other program, and reports each release.
// Buttons are numbered as X numbers them: 1 left, 2 middle, 3 right, 4 to 7
// the wheel's steps, 8 and up the side buttons ("back" is 8).
class MouseButtonTrigger : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~MouseButtonTrigger() override;

    // Takes the button, letting go of the one taken before; 0 takes none.
    // Answers false (with a diagnostic line) when the button is not
    // usable or another program holds it; no button is taken then.
    virtual bool grabButton(int button) = 0;
    virtual int grabbedButton() const = 0;

    // Buttons that may be taken: never the left button (no click would reach
    // any window any more, our own settings included) nor the wheel's steps
    // (no window would scroll).
    static bool isUsableButton(int button);

signals:
    // The taken button was let go.
    void buttonReleased();
};
