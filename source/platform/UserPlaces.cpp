#include "UserPlaces.h"

#include "PrivateFiles.h"

#include <QDir>
#include <QFileInfo>

namespace UserPlaces {

namespace {

// An XDG variable counts only when it holds an absolute path; anything else
// is to be ignored, as the XDG base directory rules say.
QString xdgFolder(const char *variable, const QString &fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value) + QLatin1Char('/');
    return PrivateFiles::homeFolder() + QLatin1Char('/') + fallbackUnderHome;
}

bool existsAsEntry(const QString &path)
{
    // A link, a folder or a damaged file in the old place counts as well:
    // what is there is the user's, and the loaders deal with what it is.
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

} // namespace

QString dataFolder()
{
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share/")) + QStringLiteral("tessaline/");
}

QString configFolder()
{
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config/")) + QStringLiteral("tessaline/");
}

QString lockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir::cleanPath(runtime) + QStringLiteral("/tessaline/");
    return dataFolder();
}

QString oldDataFolder()
{
    return PrivateFiles::homeFolder() + QStringLiteral("/Library/Application Support/Tessaline/");
}

QString oldConfigFolder()
{
    return PrivateFiles::homeFolder() + QStringLiteral("/Library/Preferences/");
}

QString historyFolder(const QString &clipFileName)
{
    const QString folder = dataFolder();
    if (!existsAsEntry(folder + clipFileName) && existsAsEntry(oldDataFolder() + clipFileName))
        return oldDataFolder();
    return folder;
}

QString settingsFile(const QString &domain)
{
    const QString name = domain + QStringLiteral(".plist");
    const QString file = configFolder() + name;
    if (!existsAsEntry(file) && existsAsEntry(oldConfigFolder() + name))
        return oldConfigFolder() + name;
    return file;
}

} // namespace UserPlaces
