#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Pictures kept under their own MIME type: a copy that offered neither PNG
// nor TIFF keeps its picture as "image/jpeg", "image/bmp", "image/gif",
// "image/webp", "image/svg+xml" or any other "image/..." type that Qt's
// image readers know. Such a clip is titled, previewed and given a preview
// picture like a PNG.
namespace PictureTypes {

// Whether the type is a picture type that Qt can read.
bool isReadablePicture(const QString &type);

// The first such type among the clip's types.
std::optional<QString> firstReadablePicture(const QStringList &types);

// The description of a clip whose picture is of that type, named like the
// PNG one: "JPEG - Picture", "SVG - Picture".
QString descriptionOf(const QString &type);

} // namespace PictureTypes
