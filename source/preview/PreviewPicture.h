#pragma once

#include "ClipRecord.h"

#include <QByteArray>
#include <QImage>

// The preview picture a clip record carries under the preview type: TIFF
// data, at most one entry per record.
namespace PreviewPicture {

// Adds the picture's data to the record, or replaces the data of the one it
// has. The data goes into "dates" before the type into "types", so that a
// reader who finds the type also finds its data. Nothing for empty data.
void addPreviewToDict(const QByteArray &tiff, const ClipRecord &record);

// The TIFF form of a picture.
QByteArray tiffOf(const QImage &image);

} // namespace PreviewPicture
