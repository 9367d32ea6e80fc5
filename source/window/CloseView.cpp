/*
 * Draws the close box and turns a completed click on it into terminateRequested(). Presses and
 * left-button moves also go to the drag target, shown box or not, so one gesture may become a
 * window drag; the release decides which it was.
 */
#include "CloseView.h"

#include "ClipMainView.h"
#include "WindowResources.h"

#include <QMouseEvent>
#include <QPainter>

CloseView::CloseView(const QRect &frame, QWidget *parent)
    : QWidget(parent),
      m_closeBoxDown(WindowResources::image(QStringLiteral("closebox_pressed"))),
      m_closeBoxUp(WindowResources::image(QStringLiteral("closebox")))
{
    setObjectName(QStringLiteral("closeView"));
    setGeometry(frame);
}

void CloseView::paintEvent(QPaintEvent *)
{
    if (!m_show)
        return; // the background shows through
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), m_pressed ? m_closeBoxDown : m_closeBoxUp);
}

void CloseView::enterEvent(QEnterEvent *)
{
    m_inside = true;
}

void CloseView::leaveEvent(QEvent *)
{
    m_inside = false;
}

void CloseView::mousePressEvent(QMouseEvent *event)
{
    // A hidden box never takes the pressed look, but the press still reaches the drag target
    // below, so the corner can move the window.
    if (m_show)
        m_pressed = true;
    if (m_dragTarget)
        m_dragTarget->mouseDown(event, this);
}

void CloseView::mouseMoveEvent(QMouseEvent *event)
{
    // The pointer is grabbed while a button is held, so enter and leave do
    // not come; whether it is still over the box is asked here.
    m_inside = rect().contains(event->position().toPoint());
    if (m_dragTarget && (event->buttons() & Qt::LeftButton))
        m_dragTarget->mouseDragged(event, this);
}

void CloseView::mouseReleaseEvent(QMouseEvent *event)
{
    // A release that ends a window drag stops here, so dragging by the box does not quit the
    // program even if the pointer is still over it.
    if (m_dragTarget && m_dragTarget->isDraggingWindow()) {
        m_dragTarget->mouseUp(event, this);
        m_pressed = false;
        return;
    }
    if (!m_show)
        return;
    m_pressed = false;
    // Computed afresh from the release point, since no move event need have come since the press.
    m_inside = rect().contains(event->position().toPoint());
    if (m_inside)
        emit terminateRequested();
}
