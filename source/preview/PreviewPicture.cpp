/*
 * Encodes pictures as TIFF and files them in a record's two parallel lists, where the data at
 * index i belongs to the type at index i.
 */
#include "PreviewPicture.h"

#include "PasteboardTypes.h"

#include <QBuffer>
#include <QImageWriter>

namespace PreviewPicture {

void addPreviewToDict(const QByteArray &tiff, const ClipRecord &record)
{
    if (tiff.isEmpty() || !record)
        return;
    const PlistArrayRef types = plistLookup(record, ClipKeys::types).array();
    const PlistArrayRef dates = plistLookup(record, ClipKeys::dates).array();
    if (!types || !dates)
        return;
    for (qsizetype i = 0; i < types->size(); ++i) {
        if (types->at(i).isString() && types->at(i).string() == ZedoVorozOzevezoZuzurevUdizOvod) {
            if (i < dates->size())
                dates->replace(i, PlistValue(tiff));
            return;
        }
    }
    // With three entries in each list, both appends land at index 3, which keeps the pair aligned.
    dates->append(PlistValue(tiff));
    types->append(PlistValue(ZedoVorozOzevezoZuzurevUdizOvod));
}

QByteArray tiffOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    // A failed write gives empty bytes, which addPreviewToDict() ignores.
    if (!writer.write(image))
        return {};
    return bytes;
}

} // namespace PreviewPicture
