/*
 * Sets a user's file aside under a new name in the same folder, by renaming it, by copying it, or
 * by writing out bytes the caller holds. Both ways in try names from nameFor() with n counting up,
 * and rely on the kernel or an exclusive create to report a taken name as EEXIST. That errno value
 * steers the search: it means try the next n, while another error ends the attempt with an empty
 * answer. After a success the folder is synced so that the new name lasts.
 */
#include "UnreadableFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UnreadableFiles {

namespace {

// More than a person could cause within one second; a bound keeps a folder
// that refuses every name from looping forever.
constexpr int MaxAttempts = 10000;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Syncing a file does not by itself make its folder entry durable, so the folder is synced too.
// Kept names only add a suffix to path, so path's folder is also theirs. A failure here is not
// reported, and the callers still answer the kept name.
void syncFolderOf(const QString &path)
{
    const int fd = ::open(encoded(QFileInfo(path).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Renames without ever replacing an entry that is there.
int renameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without RENAME_NOREPLACE. The history is written by one
    // process at a time (the instance lock), so checking first is enough.
    struct stat there {};
    // lstat does not follow links, so a dangling symbolic link at the target also counts as a
    // taken name.
    if (::lstat(to.constData(), &there) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.constData(), to.constData());
}

// Copies the bytes into a new file that must not exist yet; answers 0 or -1
// with errno set (EEXIST when the name is taken).
int copyBytes(const QByteArray &from, const QByteArray &to)
{
    // O_NONBLOCK lets the open return at once on a named pipe that has no writer. A folder can be
    // opened this way too, but its first read fails, and the new file is then removed below.
    const int in = ::open(from.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0)
        return -1;
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        // close may overwrite errno, and keepAside() needs the EEXIST from the failed open to go
        // on to the next name.
        const int saved = errno;
        ::close(in);
        errno = saved;
        return -1;
    }
    char buffer[64 * 1024];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        const char *p = buffer;
        // A write may take fewer bytes than offered: if 65536 were read and 40000 are taken, p
        // moves on by 40000 and the loop offers the other 25536.
        while (n > 0) {
            const ssize_t w = ::write(out, p, size_t(n));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            p += w;
            n -= w;
        }
        if (!ok)
            break;
    }
    int saved = errno;
    if (ok && ::fsync(out) != 0) {
        ok = false;
        saved = errno;
    }
    // close comes first in the condition so that it runs after a failure as well; its own error
    // counts only when nothing failed earlier.
    if (::close(out) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    ::close(in);
    if (!ok) {
        ::unlink(to.constData());
        errno = saved == EEXIST ? EIO : saved; // EEXIST means "try the next name"
        return -1;
    }
    return 0;
}

// Move renames the entry itself, so a symbolic link goes aside as a link; Copy opens through the
// link and keeps its target's bytes. Either way errno tells the caller why it failed.
int keepUnder(const QByteArray &from, const QByteArray &to, How how)
{
    if (how == How::Move)
        return renameNoReplace(from, to);
    // Never a hard link: a later append to the file would change it too.
    return copyBytes(from, to);
}

} // namespace

QString nameFor(const QString &path, int n, Kind kind)
{
    // A file "clips" kept as Torn with n = 2 becomes "clips.torn-", then the local time, then
    // "-2".
    const QString word = kind == Kind::Changed  ? QStringLiteral(".changed-")
                       : kind == Kind::Torn     ? QStringLiteral(".torn-")
                       : kind == Kind::Original ? QStringLiteral(".original-")
                                                : QStringLiteral(".unreadable-");
    return path + word
         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QLatin1Char('-')
         + QString::number(n);
}

QString keepAside(const QString &path, How how, QString *error, Kind kind)
{
    const QByteArray from = encoded(path);
    for (int n = 1; n <= MaxAttempts; ++n) {
        const QString aside = nameFor(path, n, kind);
        if (keepUnder(from, encoded(aside), how) == 0) {
            syncFolderOf(path);
            return aside;
        }
        if (errno != EEXIST) {
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(errno));
            return {};
        }
    }
    if (error)
        *error = QStringLiteral("no free name");
    return {};
}

QString keepBytesAside(const QString &path, const QByteArray &bytes, Kind kind, QString *error)
{
    // Empty bytes still produce a kept file, of length zero, because the write loop is then
    // skipped.
    for (int n = 1; n <= MaxAttempts; ++n) {
        const QString aside = nameFor(path, n, kind);
        const QByteArray to = encoded(aside);
        const int fd = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(errno));
            return {};
        }
        qsizetype done = 0;
        bool ok = true;
        while (done < bytes.size()) {
            const ssize_t w = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        const int saved = errno;
        ok = ok && ::fsync(fd) == 0;
        // close stands before ok so that the descriptor is released even when a write or the sync
        // failed.
        ok = ::close(fd) == 0 && ok;
        if (!ok) {
            ::unlink(to.constData());
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(saved ? saved : EIO));
            return {};
        }
        syncFolderOf(path);
        return aside;
    }
    if (error)
        *error = QStringLiteral("no free name");
    return {};
}

} // namespace UnreadableFiles
