#include "PictureData.h"

#include "PdfModule.h"
#include "ProgramResources.h"

#include <QBuffer>
#include <QImageReader>
#include <QLibrary>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace PictureData {

namespace {

// PDF files may carry a few bytes of junk before their header; readers look
// for it within the first kilobyte.
bool isPdf(const QByteArray &data)
{
    return data.first(qMin<qsizetype>(data.size(), 1024)).contains("%PDF-");
}

// The PDF module, loaded from the resource folder the first time a PDF is
// met (any thread; the first caller loads it, the others wait for that).
struct PdfModule {
    TessalinePdfPageSize pageSize = nullptr;
    TessalinePdfPageImage pageImage = nullptr;
};

const PdfModule &pdfModule()
{
    static const PdfModule module = [] {
        PdfModule loaded;
        const QString path = ProgramResources::pathFor(QStringLiteral("PdfPages"), QStringLiteral("bundle"));
        if (path.isEmpty()) {
            std::fprintf(stderr, "[-] no PDF module in %s: PDF clips are not drawn\n",
                         qPrintable(ProgramResources::folder()));
            return loaded;
        }
        // Never unloaded: the module lives as long as the program.
        QLibrary library(path);
        loaded.pageSize = reinterpret_cast<TessalinePdfPageSize>(library.resolve("tessalinePdfPageSize"));
        loaded.pageImage = reinterpret_cast<TessalinePdfPageImage>(library.resolve("tessalinePdfPageImage"));
        if (!loaded.pageSize || !loaded.pageImage) {
            std::fprintf(stderr, "[-] the PDF module %s did not load: %s\n", qPrintable(path),
                         qPrintable(library.errorString()));
            loaded = {};
        }
        return loaded;
    }();
    return module;
}

std::optional<QSizeF> pdfSize(const QByteArray &data)
{
    QSizeF size;
    if (!pdfModule().pageSize || !pdfModule().pageSize(data, size) || size.isEmpty())
        return std::nullopt;
    return size;
}

QImage pdfAt(const QByteArray &data, const QSize &size)
{
    QImage image;
    if (!pdfModule().pageImage || !pdfModule().pageImage(data, size, image))
        return {};
    return image;
}

} // namespace

std::optional<QSize> headerSizeOf(const QByteArray &data)
{
    if (data.isEmpty())
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return std::nullopt;
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    return size;
}

std::optional<QSizeF> sizeOf(const QByteArray &data)
{
    if (data.isEmpty())
        return std::nullopt;
    if (const std::optional<QSize> size = headerSizeOf(data))
        return size->isEmpty() ? std::nullopt : std::optional<QSizeF>(QSizeF(*size));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (reader.canRead()) {
        // A format whose header does not tell its size: the one full decode
        // there is no way around.
        const QSize size = reader.read().size();
        if (!size.isEmpty())
            return QSizeF(size);
        return std::nullopt;
    }
    if (isPdf(data))
        return pdfSize(data);
    return std::nullopt;
}

QRectF placementIn(const QSizeF &picture, const QRectF &rect)
{
    if (picture.isEmpty())
        return {};
    const qreal f = std::min({rect.width() / picture.width(), rect.height() / picture.height(), 1.0});
    const qreal sw = picture.width() * f;
    const qreal sh = picture.height() * f;
    return QRectF(rect.x() + (rect.width() - sw) / 2, rect.y() + (rect.height() - sh) / 2, sw, sh);
}

QImage decodeAt(const QByteArray &data, const QSize &size)
{
    if (data.isEmpty() || size.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (reader.canRead()) {
        // JPEG scales while it decodes; the other readers decode once and
        // scale, never keeping more than that one decode.
        reader.setScaledSize(size);
        QImage image = reader.read();
        if (!image.isNull() && image.size() != size)
            image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return image;
    }
    if (isPdf(data))
        return pdfAt(data, size);
    return {};
}

bool drawIntoRect(QPainter &painter, const QRectF &rect, const QByteArray &data)
{
    const std::optional<QSizeF> size = sizeOf(data);
    if (!size)
        return false;
    const QRectF target = placementIn(*size, rect);
    // Decoded at the device pixels it covers, so that a hi-dpi target stays sharp.
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(qMax(1, int(std::ceil(target.width() * scale))),
                       qMax(1, int(std::ceil(target.height() * scale))));
    const QImage image = decodeAt(data, pixels);
    if (image.isNull())
        return false;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
    return true;
}

} // namespace PictureData
