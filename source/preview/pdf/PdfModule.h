#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>

// The interface of the PDF module (PdfPages.bundle in the program's resource
// folder): two C functions, resolved by name when the first PDF is met.
// Both are safe on any thread; each reads the document afresh.
extern "C" {
// The first page's size in points; false when the data is no readable PDF.
using TessalinePdfPageSize = bool (*)(const QByteArray &data, QSizeF &size);
// The first page drawn at `size` pixels; false when it cannot be drawn.
using TessalinePdfPageImage = bool (*)(const QByteArray &data, const QSize &size, QImage &image);
}
