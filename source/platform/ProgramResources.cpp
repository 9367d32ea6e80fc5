#include "ProgramResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ProgramResources {

QString folder()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    // Installed: the plug-ins go to <prefix>/lib/tessaline, as Linux
    // programs keep their private libraries.
    const QString installed =
        QDir::cleanPath(programFolder + QStringLiteral("/../lib/tessaline"));
    if (QFileInfo(installed).isDir())
        return installed;
    return programFolder + QStringLiteral("/Resources");
}

QString pathFor(const QString &name, const QString &extension)
{
    const QString path = folder() + u'/' + name + u'.' + extension;
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace ProgramResources
