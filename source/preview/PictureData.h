#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <optional>

// Pictures in clip data: PNG, TIFF, GIF, JPEG, BMP, ICNS and the other
// formats of Qt's image plug-ins, and the first page of a PDF document
// through Poppler. Nothing here decodes a picture above the size it is
// shown at. Every function keeps no state and is safe on any thread.
namespace PictureData {

// The picture's own size in pixels as its header tells it; nothing when the
// data is no readable picture or its header holds no size. Never decodes.
std::optional<QSize> headerSizeOf(const QByteArray &data);

// The picture's own size in pixels (a PDF page's in points): from the header
// where it tells it, else from one full decode; nothing when the data is no
// readable picture.
std::optional<QSizeF> sizeOf(const QByteArray &data);

// Where a picture of `picture` size is drawn in `rect`: shrunk to fit (never
// enlarged), keeping its proportions, centred. Centring is symmetric, so the
// answer is the same whether y grows up or down.
QRectF placementIn(const QSizeF &picture, const QRectF &rect);

// The picture decoded at `size` (the reader scales while it decodes where
// the format allows, and never holds more than one full decode); a null
// image when the data is no readable picture.
QImage decodeAt(const QByteArray &data, const QSize &size);

// Draws the picture in the data shrunk to fit `rect` and centred; draws
// nothing when the data is no readable picture. Answers whether it drew.
bool drawIntoRect(class QPainter &painter, const QRectF &rect, const QByteArray &data);

} // namespace PictureData
