/*
 * Loads a compiled-in PNG by its bare name, converted to premultiplied ARGB for fast painting.
 */
#include "PreviewImages.h"

namespace PreviewImages {

QImage image(const QString &name)
{
    QImage loaded(QStringLiteral(":/images/") + name + QStringLiteral(".png"));
    if (loaded.isNull())
        return loaded;
    return loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace PreviewImages
