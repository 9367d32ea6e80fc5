#include "LoginItems.h"

#include "DesktopEntry.h"
#include "LoginItemList.h"
#include "Preferences.h"
#include "PrivateFiles.h"
#include "SafeRead.h"

#include <QCryptographicHash>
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

QString LoginItems::ownAutostartPath(const QString &programPath)
{
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(programPath), QCryptographicHash::Sha1).toHex().left(12);
    return configFolder() + QStringLiteral("/autostart/tessaline-") + QString::fromLatin1(hash)
        + QStringLiteral(".desktop");
}

bool LoginItems::entryRunsProgram(const QString &path) const
{
    return entryRunsProgram(path, nullptr);
}

bool LoginItems::entryRunsProgram(const QString &path, bool *enabled) const
{
    return !m_programPath.isEmpty() && programOfEntry(path, enabled) == m_programPath;
}

QString LoginItems::programOfEntry(const QString &path, bool *enabled)
{
    const SafeRead::Contents contents = SafeRead::readRegularFile(path, largestEntry);
    if (contents.status != SafeRead::Status::Read)
        return {};
    const QByteArray &entry = contents.bytes();
    // A session's settings switch an entry off in place rather than delete
    // it: "Hidden" (the Desktop Entry way) or GNOME's own key.
    if (enabled)
        *enabled = DesktopEntry::valueOf(entry, QStringLiteral("Hidden")) != QStringLiteral("true")
            && DesktopEntry::valueOf(entry, QStringLiteral("X-GNOME-Autostart-enabled")) != QStringLiteral("false");
    return DesktopEntry::programOfExec(DesktopEntry::valueOf(entry, QStringLiteral("Exec")));
}

bool LoginItems::autostartRunsProgram() const
{
    for (const QString &path : {autostartPath(), ownAutostartPath(m_programPath)}) {
        bool enabled = false;
        if (entryRunsProgram(path, &enabled))
            return enabled;
    }
    return false;
}

bool LoginItems::writeAutostart() const
{
    // The common entry unless it runs another copy, which keeps it.
    const QString common = autostartPath();
    const QString commonProgram = programOfEntry(common, nullptr);
    const bool commonTaken = !commonProgram.isEmpty() && commonProgram != m_programPath;
    const QString path = commonTaken ? ownAutostartPath(m_programPath) : common;
    // Never two entries of this copy.
    if (!commonTaken && entryRunsProgram(ownAutostartPath(m_programPath)))
        QFile::remove(ownAutostartPath(m_programPath));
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
    // Only entries that run this copy: another copy's entry is its own.
    bool removed = true;
    for (const QString &path : {autostartPath(), ownAutostartPath(m_programPath)}) {
        if (!entryRunsProgram(path))
            continue;
        const QByteArray name = QFile::encodeName(path);
        if (::unlink(name.constData()) == 0 || errno == ENOENT)
            continue;
        std::fprintf(stderr, "[-] cannot remove the autostart entry %s: %s\n", name.constData(),
                     std::strerror(errno));
        removed = false;
    }
    return removed;
}
