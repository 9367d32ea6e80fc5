// The first page of a PDF document through Poppler, as a module of its own
// that the program loads from its resource folder when it first meets a
// PDF: Poppler and the libraries it brings (NSS, OpenJPEG, LCMS, TIFF)
// cost start-up time and memory that a program with no PDF clip never needs.
// The two functions are the module's whole interface (PdfModule.h).
#include "PdfModule.h"

#include <QImage>
#include <QSizeF>

#include <poppler-qt6.h>

#include <memory>

namespace {

std::unique_ptr<Poppler::Document> documentOf(const QByteArray &data)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(data);
    if (!document || document->isLocked() || document->numPages() < 1)
        return nullptr;
    return document;
}

} // namespace

extern "C" Q_DECL_EXPORT bool tessalinePdfPageSize(const QByteArray &data, QSizeF &size)
{
    const std::unique_ptr<Poppler::Document> document = documentOf(data);
    if (!document)
        return false;
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return false;
    size = page->pageSizeF();
    return !size.isEmpty();
}

extern "C" Q_DECL_EXPORT bool tessalinePdfPageImage(const QByteArray &data, const QSize &size, QImage &image)
{
    const std::unique_ptr<Poppler::Document> document = documentOf(data);
    if (!document)
        return false;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return false;
    const QSizeF points = page->pageSizeF();
    if (points.isEmpty())
        return false;
    // A page is measured in points (1/72 inch): rendering at 72 dpi times
    // the scale gives the shown size.
    image = page->renderToImage(72.0 * size.width() / points.width(), 72.0 * size.height() / points.height());
    return !image.isNull();
}
