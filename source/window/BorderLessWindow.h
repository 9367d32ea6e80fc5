#pragma once

#include <QImage>
#include <QWidget>

// A frameless, translucent top-level window that can take the keyboard.
// Every makeKeyAndOrderFront() raises it above the normal windows of all
// applications; the clip window lowers itself again when it loses the
// keyboard with automatic hiding off.
//
// The window paints its own background: a pattern of one image (the rounded
// rectangle of BezierFactory), so that its corners stay transparent.
class BorderLessWindow : public QWidget
{
    Q_OBJECT
public:
    // Whatever window flags are asked for, the window has no frame.
    explicit BorderLessWindow(QWidget *parent = nullptr, Qt::WindowFlags asked = Qt::Window);

    // The window is moved only by the clip window's own background drag.
    bool isMovableByWindowBackground() const { return false; }
    void setMovableByWindowBackground(bool) {}

    // Floating level, then shown, raised and given the keyboard.
    virtual void makeKeyAndOrderFront();
    // Floating (above normal windows) or the level of normal windows; changes
    // a shown window in place.
    void setFloatingLevel(bool floating);
    bool isFloatingLevel() const;

    // Centres the window in r, size kept, applied at once.
    void setFrameInParentRect(const QRect &r);
    static QPoint originCentredIn(const QRect &r, QSize size);

    // The pattern image of the background; a null image paints nothing.
    void setBackgroundImage(const QImage &image);
    const QImage &backgroundImage() const { return m_background; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_background;
};
