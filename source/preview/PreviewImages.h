#pragma once

#include <QImage>
#include <QString>

// The pictures of the preview pane, its renderers and the preview pictures
// (the nine background pieces, "previewMask", "cards", "QuickTime",
// "freeway"), compiled into this layer from resources/images.
// A missing name gives a null image. Safe on any thread: each call answers
// its own image.
namespace PreviewImages {
QImage image(const QString &name);
}
