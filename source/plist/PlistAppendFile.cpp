// Writing appends to a file, with every step checked.

#include "PlistAppend.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString errnoText(const char *what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// Writes all of `bytes` at `at` (or at the current position when at < 0).
bool writeAll(int fd, const QByteArray &bytes, qint64 at, QString *error)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // Large blocks go in slices so that one call never asks for more than
        // the kernel writes at once (about 2 GB).
        const size_t chunk = size_t(qMin<qsizetype>(left, qsizetype(1) << 30));
        const ssize_t n = at >= 0 ? ::pwrite(fd, p, chunk, off_t(at)) : ::write(fd, p, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (error)
                *error = errnoText("write");
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            if (error)
                *error = errnoText("write");
            return false;
        }
        p += n;
        left -= n;
        if (at >= 0)
            at += n;
    }
    return true;
}

} // namespace

namespace Plist {

bool writePieces(int fd, const Pieces &pieces, QString *error)
{
    for (const QByteArray &piece : pieces)
        if (!writeAll(fd, piece, -1, error))
            return false;
    return true;
}

bool appendToFile(const QString &path, const EncodedWrite &write, const FileIndex &current, QString *error)
{
    if (write.kind != EncodedWrite::Kind::Append || write.at != current.end) {
        if (error)
            *error = QStringLiteral("not an append to this file");
        return false;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (error)
            *error = errnoText("open");
        return false;
    }
    bool ok = false;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        if (error)
            *error = errnoText("fstat");
    } else if (!S_ISREG(st.st_mode) || quint64(st.st_dev) != current.device || quint64(st.st_ino) != current.inode
               || quint64(st.st_size) < current.end) {
        if (error)
            *error = QStringLiteral("the file is not the one that was read or written last");
    } else if (quint64(st.st_size) > current.end && ::ftruncate(fd, off_t(current.end)) != 0) {
        // A failed earlier append left bytes behind: they must go, or the
        // offsets of this append would be wrong.
        if (error)
            *error = errnoText("ftruncate");
    } else {
        ok = true;
        qint64 at = qint64(write.at);
        for (const QByteArray &piece : write.pieces) {
            if (!writeAll(fd, piece, at, error)) {
                ok = false;
                break;
            }
            at += piece.size();
        }
        if (ok && ::fdatasync(fd) != 0) {
            ok = false;
            if (error)
                *error = errnoText("fdatasync");
        }
        if (!ok) {
            // Leave the file as it was: its last trailer is the old one
            // again. If this fails too, the next load or append cuts the
            // torn bytes.
            if (::ftruncate(fd, off_t(current.end)) == 0)
                ::fdatasync(fd);
        }
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        if (error)
            *error = errnoText("close");
    }
    return ok;
}

bool identifyFile(const QString &path, FileIndex &index)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    index.device = quint64(st.st_dev);
    index.inode = quint64(st.st_ino);
    return quint64(st.st_size) == index.end;
}

} // namespace Plist
