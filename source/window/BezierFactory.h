#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>

class QPainterPath;

// The translucent rounded rectangle behind the clip window, the rename panel
// and the window drag: corners of radius 16 stay transparent, so a window
// painted with it looks rounded.
class BezierFactory
{
public:
    // A new image of that size holding the filled rounded rectangle, with a
    // white border when stroked. A null image when the width or the height is
    // exactly 0.
    static QImage imageWithSize(QSizeF size, const QColor &fillColor, bool stroked);

    // The rounded rectangle over w x h at the origin, corner radius 16,
    // starting on the bottom edge `startX` from the left.
    static QPainterPath roundedPath(qreal w, qreal h, qreal startX);
};
