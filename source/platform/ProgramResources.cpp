#include "ProgramResources.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ProgramResources {

QString folder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Resources");
}

QString pathFor(const QString &name, const QString &extension)
{
    const QString path = folder() + u'/' + name + u'.' + extension;
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace ProgramResources
