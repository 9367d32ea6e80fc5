#pragma once

#include <QImage>
#include <QString>

// The PNG pictures compiled into the program, read by Qt's own PNG reader.
// Left to find the format on its own, Qt asks every image plug-in whether
// it reads the file, and that loads them all (JPEG, TIFF, WebP, SVG, MNG
// and their libraries: about a megabyte and a half of memory from the
// start) for pictures that are always PNG. The plug-ins stay unloaded until
// a clip's picture needs one. Safe on any thread.
namespace BuiltInPictures {
// The PNG at a resource path (":/images/Splash.png"); a null image when
// there is none.
QImage png(const QString &path);
}
