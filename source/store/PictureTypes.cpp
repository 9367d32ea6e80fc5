#include "PictureTypes.h"

#include <QImageReader>
#include <QSet>

namespace PictureTypes {

namespace {

const QSet<QString> &readableTypes()
{
    // Asked once: the list comes from the image plug-ins, which do not change
    // while the program runs. Safe on any thread after the first call.
    static const QSet<QString> types = [] {
        QSet<QString> set;
        for (const QByteArray &type : QImageReader::supportedMimeTypes())
            set.insert(QString::fromLatin1(type));
        return set;
    }();
    return types;
}

} // namespace

bool isReadablePicture(const QString &type)
{
    return type.startsWith(QLatin1String("image/")) && readableTypes().contains(type);
}

std::optional<QString> firstReadablePicture(const QStringList &types)
{
    for (const QString &type : types) {
        if (isReadablePicture(type))
            return type;
    }
    return std::nullopt;
}

QString descriptionOf(const QString &type)
{
    // "image/x-portable-pixmap" -> "PORTABLE-PIXMAP", "image/svg+xml" -> "SVG".
    QString name = type.mid(int(sizeof "image/") - 1).section(QLatin1Char('+'), 0, 0);
    if (name.startsWith(QLatin1String("x-")))
        name.remove(0, 2);
    return name.toUpper() + QStringLiteral(" - Picture");
}

} // namespace PictureTypes
