#include "BezierFactory.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr qreal radius = 16.0;

// The tangent-arc construction of a drawing API that draws "a line towards
// the corner, then an arc of the radius tangent to both sides": for the
// right-angled corners of a rectangle this is a quarter circle whose
// tangent points lie `radius` away from the corner along each side.
void arcFromPointToPoint(QPainterPath &path, QPointF corner, QPointF next)
{
    const QPointF current = path.currentPosition();
    auto unit = [](QPointF v) {
        const qreal len = std::hypot(v.x(), v.y());
        return len > 0 ? v / len : QPointF();
    };
    const QPointF in = unit(corner - current);
    const QPointF out = unit(next - corner);
    const QPointF start = corner - in * radius;
    const QPointF end = corner + out * radius;
    path.lineTo(start);
    // The quadratic-free route: a cubic with the standard circle constant
    // gives a quarter circle within a fraction of a pixel.
    constexpr qreal k = 0.5522847498;
    path.cubicTo(start + in * radius * k, end - out * radius * k, end);
}

} // namespace

QPainterPath BezierFactory::roundedPath(qreal w, qreal h, qreal startX)
{
    // Built in y-up coordinates as the rounded shape is described, then
    // flipped into the image's y-down space; the shape is symmetric, only
    // the start point moves.
    QPainterPath path;
    path.moveTo(startX, 0);
    arcFromPointToPoint(path, QPointF(0, 0), QPointF(0, h));
    arcFromPointToPoint(path, QPointF(0, h), QPointF(w, h));
    arcFromPointToPoint(path, QPointF(w, h), QPointF(w, 0));
    arcFromPointToPoint(path, QPointF(w, 0), QPointF(0, 0));
    path.closeSubpath();
    QTransform flip(1, 0, 0, -1, 0, h);
    return flip.map(path);
}

QImage BezierFactory::imageWithSize(QSizeF size, const QColor &fillColor, bool stroked)
{
    if (size.width() == 0 || size.height() == 0)
        return {};
    const QSize pixels = size.toSize();
    if (pixels.isEmpty())
        return {};

    // The path is filled over a transparent image: the pixels outside it
    // stay transparent whatever the colour's alpha. (One image of the
    // window's size; it is kept as the window's background.)
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = roundedPath(size.width(), size.height(), radius);
    p.fillPath(path, fillColor);
    if (stroked) {
        // The 2-point line is centred on the path: half of it falls
        // outside, leaving a white border about 1 point wide inside.
        p.strokePath(path, QPen(Qt::white, 2.0));
    }
    p.end();
    return image;
}
