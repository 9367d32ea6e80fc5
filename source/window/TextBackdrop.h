#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

// An opaque rounded panel under a part of the clip window that holds text
// (the preview pane with its info line, the search field). With a
// compositing manager the window is translucent, and text over a
// translucent background reads only as well as whatever window lies behind
// it: white text over a white window vanishes. The panel gives the text
// the window's background colour as it shows over the dark backdrop of an
// opaque window, so it reads the same over any desktop, while the rest of
// the window stays translucent. Without a compositor the window is opaque
// in that same colour and the panel does not show.
class TextBackdrop : public QWidget
{
public:
    TextBackdrop(const QRect &frame, qreal radius, std::function<QColor()> colour, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    std::function<QColor()> m_colour;
};
