#include "BorderLessWindow.h"

#include "BezierFactory.h"
#include "CompositorWatch.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

BorderLessWindow::BorderLessWindow(QWidget *parent, Qt::WindowFlags asked)
    : QWidget(parent, (asked & ~Qt::WindowType_Mask) | Qt::Window | Qt::FramelessWindowHint)
{
    // A title or a frame asked for by a caller is dropped: the window draws
    // its own rounded background and nothing else.
    setWindowFlag(Qt::WindowTitleHint, false);
    setWindowFlag(Qt::WindowSystemMenuHint, false);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
}

bool BorderLessWindow::isFloatingLevel() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void BorderLessWindow::setFloatingLevel(bool floating)
{
    if (isFloatingLevel() == floating)
        return;
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, floating);
    // setWindowFlags() would unmap and remap a shown window; the native
    // window changes its stacking state in place instead.
    overrideWindowFlags(flags);
    if (QWindow *native = windowHandle())
        native->setFlags(flags);
}

void BorderLessWindow::makeKeyAndOrderFront()
{
    setFloatingLevel(true);
    show();
    raise();
    activateWindow();
}

QPoint BorderLessWindow::originCentredIn(const QRect &r, QSize size)
{
    const qreal x = r.x() + (r.width() - size.width()) * 0.5;
    const qreal y = r.y() + (r.height() - size.height()) * 0.5;
    return QPoint(int(x), int(y));
}

void BorderLessWindow::setFrameInParentRect(const QRect &r)
{
    move(originCentredIn(r, size()));
}

void BorderLessWindow::setBackgroundImage(const QImage &image)
{
    m_background = image;
    repaint();
}

void BorderLessWindow::setCompositorWatch(CompositorWatch *watch)
{
    if (m_compositor)
        disconnect(m_compositor, nullptr, this, nullptr);
    m_compositor = watch;
    if (!watch) {
        setDrawsOpaque(false);
        return;
    }
    connect(watch, &CompositorWatch::presentChanged, this, [this](bool present) { setDrawsOpaque(!present); });
    setDrawsOpaque(!watch->present());
}

void BorderLessWindow::setDrawsOpaque(bool opaque)
{
    if (opaque == m_opaque)
        return;
    m_opaque = opaque;
    // The native window keeps its visual with an alpha channel either way:
    // painted fully opaque inside the mask, its alpha no longer matters.
    if (opaque)
        setMask(roundedRegion(size()));
    else
        clearMask();
    update();
}

QColor BorderLessWindow::opaqueBackdrop()
{
    return QColor(0x40, 0x40, 0x40);
}

QColor BorderLessWindow::opaqueColor(const QColor &colour)
{
    const QColor under = opaqueBackdrop();
    const qreal a = colour.alphaF();
    return QColor::fromRgbF(float(colour.redF() * a + under.redF() * (1 - a)),
                            float(colour.greenF() * a + under.greenF() * (1 - a)),
                            float(colour.blueF() * a + under.blueF() * (1 - a)));
}

QRegion BorderLessWindow::roundedRegion(QSize size)
{
    if (size.isEmpty())
        return {};
    const QPainterPath path = BezierFactory::roundedPath(size.width(), size.height(), 16);
    return QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill);
}

void BorderLessWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_opaque)
        setMask(roundedRegion(size()));
}

void BorderLessWindow::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(event->rect(), m_opaque ? opaqueBackdrop() : QColor(Qt::transparent));
    if (m_background.isNull())
        return;
    // Over the backdrop the translucent image blends to its opaque colour;
    // without a backdrop it is copied, transparency and all.
    if (m_opaque)
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.fillRect(event->rect(), QBrush(m_background));
}
