#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

// The picture that shows the background colour with its opacity: the
// "colorPreviewBG" picture stretched over the whole size, and the colour
// blended over it inside a margin of 10 pixels where the picture stays
// uncovered.
namespace ColorPreview {

constexpr int margin = 10;

// The "colorPreviewBG" picture of the resources.
QImage background();

QImage image(const QSize &size, const QColor &color, const QImage &background);

} // namespace ColorPreview
