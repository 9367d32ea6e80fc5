#include "BorderLessWindow.h"

#include <QPaintEvent>
#include <QPainter>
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

void BorderLessWindow::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(event->rect(), Qt::transparent);
    if (!m_background.isNull())
        p.fillRect(event->rect(), QBrush(m_background));
}
