/*
 * Composes a preview on a transparent canvas, in an order that matters: the picture first, then
 * the colour, whose alpha decides how much of the picture shows through.
 */
#include "ColorPreview.h"

#include "BuiltInPictures.h"

#include <QPainter>

namespace ColorPreview {

QImage background()
{
    return BuiltInPictures::png(QStringLiteral(":/prefs/colorPreviewBG.png"));
}

QImage image(const QSize &size, const QColor &color, const QImage &picture)
{
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    // The picture is copied, not blended: the preview shows it as it is.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (!picture.isNull())
        painter.drawImage(QRect(QPoint(0, 0), size), picture);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The preferences' 120 by 48 preview gives 100 by 28 here; a size of 20 or less either way
    // leaves no inner area.
    const QRect inner(margin, margin, size.width() - 2 * margin, size.height() - 2 * margin);
    if (inner.isValid())
        painter.fillRect(inner, color);
    return result;
}

} // namespace ColorPreview
