#pragma once

#include <QImage>
#include <QString>

// The images the renderers and the preview pictures draw ("cards",
// "QuickTime", "freeway", "magic_carpet_middle"), compiled into this layer.
// A missing name gives a null image. Safe on any thread: each call answers
// its own image.
namespace PreviewImages {
QImage image(const QString &name);
}
