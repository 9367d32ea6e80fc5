#include "OfflineTextDocument.h"

#include <QUrl>

QVariant OfflineTextDocument::loadResource(int type, const QUrl &name)
{
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
        return QTextDocument::loadResource(type, name);
    return {};
}
