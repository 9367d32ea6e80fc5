#include "BuiltInPictures.h"

#include <QImageReader>

namespace BuiltInPictures {

QImage png(const QString &path)
{
    QImageReader reader(path, QByteArrayLiteral("png"));
    // Named and never guessed: no plug-in is asked.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace BuiltInPictures
