#include "LoginItems.h"

#include "DesktopEntry.h"
#include "LoginItemList.h"
#include "Preferences.h"
#include "PrivateFiles.h"
#include "SafeRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>
#include <cstdio>
#include <cstring>

namespace {

const QString loginWindowDomain = QStringLiteral("loginwindow");
// An autostart entry is a few lines; anything larger is not ours.
constexpr qint64 largestEntry = 64 * 1024;

QString configFolder()
{
    // The XDG base directories: an unset or relative XDG_CONFIG_HOME means
    // ~/.config.
    const QString configured = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured;
    return PrivateFiles::homeFolder() + QStringLiteral("/.config");
}

} // namespace

LoginItems::LoginItems(const QString &programPath) : m_programPath(programPath) {}

QString LoginItems::autostartPath()
{
    return configFolder() + QStringLiteral("/autostart/tessaline.desktop");
}

bool LoginItems::isAutologin() const
{
    const Preferences loginWindow(loginWindowDomain);
    return LoginItemList::holds(loginWindow.value(LoginItemList::key()), m_programPath)
        && autostartRunsProgram();
}

bool LoginItems::setAutologin(bool on)
{
    Preferences loginWindow(loginWindowDomain);
    const PlistValue list =
        LoginItemList::withAutologin(loginWindow.value(LoginItemList::key()), m_programPath, on);
    loginWindow.setValue(LoginItemList::key(), list);
    const bool listWritten = loginWindow.synchronize();
    // The mirror follows the list, not the flag: with a second entry of the
    // program left in the list, the program still starts at login.
    const bool mirrored = LoginItemList::holds(list, m_programPath) ? writeAutostart()
                                                                    : removeAutostart();
    return listWritten && mirrored;
}

bool LoginItems::autostartRunsProgram() const
{
    const SafeRead::Contents contents =
        SafeRead::readRegularFile(autostartPath(), largestEntry);
    if (contents.status != SafeRead::Status::Read)
        return false;
    const QByteArray &entry = contents.bytes();
    // A session's settings switch an entry off in place rather than delete
    // it: "Hidden" (the Desktop Entry way) or GNOME's own key.
    if (DesktopEntry::valueOf(entry, QStringLiteral("Hidden")) == QStringLiteral("true")
        || DesktopEntry::valueOf(entry, QStringLiteral("X-GNOME-Autostart-enabled"))
               == QStringLiteral("false"))
        return false;
    const QString exec = DesktopEntry::valueOf(entry, QStringLiteral("Exec"));
    return !m_programPath.isEmpty() && DesktopEntry::programOfExec(exec) == m_programPath;
}

bool LoginItems::writeAutostart() const
{
    const QString path = autostartPath();
    const QString folder = QFileInfo(path).path();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        std::fprintf(stderr, "[-] cannot create the autostart folder %s\n", qPrintable(folder));
        return false;
    }
    const PrivateFiles::WriteResult written = PrivateFiles::writeAtomically(
        path, DesktopEntry::applicationEntry(QStringLiteral("Tessaline"), m_programPath));
    if (!written) {
        std::fprintf(stderr, "[-] cannot write the autostart entry %s: %s\n", qPrintable(path),
                     qPrintable(written.error));
        return false;
    }
    return true;
}

bool LoginItems::removeAutostart() const
{
    const QByteArray path = QFile::encodeName(autostartPath());
    if (::unlink(path.constData()) == 0 || errno == ENOENT)
        return true;
    std::fprintf(stderr, "[-] cannot remove the autostart entry %s: %s\n", path.constData(),
                 std::strerror(errno));
    return false;
}
