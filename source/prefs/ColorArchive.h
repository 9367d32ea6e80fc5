#pragma once

#include <QByteArray>
#include <QColor>

#include <optional>

// The background colour as it is kept in the settings: a small binary
// property list, the array of its red, green, blue and alpha components as
// reals. Only this program writes and reads it.
namespace ColorArchive {

// Black at alpha 0.3: the clip window's background while none is stored.
QColor defaultBgColor();

QByteArray archived(const QColor &color);
// None for bytes that are not such an array.
std::optional<QColor> unarchived(const QByteArray &data);

} // namespace ColorArchive
