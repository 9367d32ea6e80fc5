/*
 * Paints the current colour over an ordinary push button; setColor() only schedules the repaint.
 */
#include "ColorWell.h"

#include <QPainter>

ColorWell::ColorWell(QWidget *parent) : QPushButton(parent)
{
    setFixedSize(48, 28);
    setToolTip(QStringLiteral("Background colour"));
}

void ColorWell::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ColorWell::paintEvent(QPaintEvent *event)
{
    // The button is drawn first, or its face would cover the colour.
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect().adjusted(6, 6, -6, -6), m_color);
}
