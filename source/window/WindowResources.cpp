/*
 * Loads a built-in picture by its bare name: "MenuItem" is read from ":/images/MenuItem.png" and
 * converted to premultiplied ARGB.
 */
#include "WindowResources.h"

#include "BuiltInPictures.h"

namespace WindowResources {

QImage image(const QString &name)
{
    QImage loaded = BuiltInPictures::png(QStringLiteral(":/images/") + name + QStringLiteral(".png"));
    if (loaded.isNull())
        return loaded;
    return loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace WindowResources
