#pragma once

#include <QImage>
#include <QString>

// The images compiled into the program (resources/images), by the names the
// window's parts know them by. A missing name gives a null image.
namespace WindowResources {
QImage image(const QString &name);
}
