/*
 * Paints one rounded panel behind its sibling widgets. The colour function is called at each
 * paint, so a changed colour shows at the next repaint; without a function the panel is black.
 */
#include "TextBackdrop.h"

#include "BorderLessWindow.h"

#include <QPainter>
#include <QPainterPath>

TextBackdrop::TextBackdrop(const QRect &frame, qreal radius, std::function<QColor()> colour,
                           QWidget *parent)
    : QWidget(parent), m_radius(radius), m_colour(std::move(colour))
{
    setGeometry(frame);
    // Clicks and drags go to the window below, as on the bare background.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    lower();
}

void TextBackdrop::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    // Source writes the colour over what is there instead of blending with it.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillPath(path, BorderLessWindow::opaqueColor(m_colour ? m_colour() : QColor(Qt::black)));
}
