#pragma once

#include "BorderLessWindow.h"

#include <QTimer>

#include <functional>

class ClipMainView;

// The clip window. Its controller (ClipMainView, the content view) is its
// delegate: it hears when the window closes and when it stops being the
// window with the keyboard.
class ClipWindow : public BorderLessWindow
{
    Q_OBJECT
public:
    explicit ClipWindow(QWidget *parent = nullptr);
    ~ClipWindow() override;

    void setDelegate(ClipMainView *delegate) { m_delegate = delegate; }
    ClipMainView *delegate() const { return m_delegate; }

    // The frame is recorded through `write` whenever the window comes to
    // rest after a move, and restored from `read` by restoreFrame().
    void setFrameAutosave(std::function<QString()> read, std::function<void(const QString &)> write);
    bool restoreFrame();
    // The recorded form: "x y w h sx sy sw sh", the window's frame and its
    // screen's, in desktop pixels.
    static QString frameDescriptor(const QRect &frame, const QRect &screen);
    static QRect frameFromDescriptor(const QString &descriptor);
    void saveFrameNow();

    // Automatic hiding, run when the window is deactivated (another window
    // took the keyboard).
    void resignKeyWindow();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    ClipMainView *m_delegate = nullptr;
    std::function<QString()> m_readFrame;
    std::function<void(const QString &)> m_writeFrame;
    // Moves come in bursts (a drag moves the window many times); the frame is
    // written once the window has come to rest.
    QTimer m_saveTimer;
};
