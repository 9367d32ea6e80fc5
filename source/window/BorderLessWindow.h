#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

class CompositorWatch;

// A frameless, translucent top-level window that can take the keyboard.
// Every makeKeyAndOrderFront() raises it above the normal windows of all
// applications; the clip window lowers itself again when it loses the
// keyboard with automatic hiding off.
//
// The window paints its own background: a pattern of one image (the rounded
// rectangle of BezierFactory), so that its corners stay transparent.
//
// Transparency needs a compositing manager. Without one the X server shows
// a translucent window's pixels as they are (transparent corners black), so
// the window then paints its background opaque, blended over a neutral dark
// grey by its alpha, and takes its rounded shape from a mask instead. It
// follows a CompositorWatch when given one, and switches in place when a
// compositor starts or stops.
class BorderLessWindow : public QWidget
{
    Q_OBJECT
public:
    // Whatever window flags are asked for, the window has no frame.
    explicit BorderLessWindow(QWidget *parent = nullptr, Qt::WindowFlags asked = Qt::Window);

    // The window is moved only by the clip window's own background drag:
    // presses on its background never start a move by the window system.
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

    // Follows the watch from now on (nullptr: stays translucent).
    void setCompositorWatch(CompositorWatch *watch);
    // Opaque with a rounded mask, or translucent without a mask.
    void setDrawsOpaque(bool opaque);
    bool drawsOpaque() const { return m_opaque; }

    // What lies under the background when no compositor runs.
    static QColor opaqueBackdrop();
    // A colour as it shows over that backdrop: blended by its alpha, opaque.
    static QColor opaqueColor(const QColor &colour);
    // The window's rounded shape as a region, for the mask.
    static QRegion roundedRegion(QSize size);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_background;
    QPointer<CompositorWatch> m_compositor;
    bool m_opaque = false;
};
