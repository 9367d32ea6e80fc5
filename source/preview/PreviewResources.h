#pragma once

#include <QImage>
#include <QString>

// The pictures of the preview pane compiled into the program
// (resources/images): the nine background pieces, "previewMask", "cards",
// "QuickTime" and "freeway". A missing name gives a null image. Safe on any
// thread: each call loads a fresh image.
namespace PreviewResources {
QImage image(const QString &name);
}
