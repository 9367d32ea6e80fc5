#include "SafeRead.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeRead {

namespace {

// Below this a plain read costs less than setting up a mapping.
constexpr qint64 MapThreshold = 256 * 1024;

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

Contents readRegularFile(const QString &path, qint64 maxBytes)
{
    Contents contents;
    auto unreadable = [&contents](const QString &why) {
        contents.status = Status::Unreadable;
        contents.error = why;
        return std::move(contents);
    };

    Descriptor file;
    // O_NONBLOCK: opening a named pipe for reading would otherwise wait for a
    // writer forever. O_NOCTTY: a terminal device must not become ours.
    file.fd = ::open(QFile::encodeName(path).constData(),
                     O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file.fd < 0) {
        if (errno == ENOENT) {
            // A dangling symbolic link is something the user put there.
            struct stat link {};
            if (::lstat(QFile::encodeName(path).constData(), &link) == 0)
                return unreadable(QStringLiteral("a link to a missing file"));
            contents.status = Status::Missing;
            return contents;
        }
        return unreadable(systemError(errno));
    }

    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return unreadable(systemError(errno));
    if (!S_ISREG(info.st_mode))
        return unreadable(S_ISDIR(info.st_mode) ? QStringLiteral("a folder, not a file")
                                                : QStringLiteral("not a regular file"));
    if (info.st_size > maxBytes)
        return unreadable(QStringLiteral("%1 bytes, more than the %2 bytes such a file can hold")
                              .arg(info.st_size)
                              .arg(maxBytes));

    // A mapping would fault (SIGBUS) if the file were cut short below what
    // is read from it. Our own saves never do that: a compacting save
    // replaces the file by a rename, so the mapped file stays whole; an
    // append only adds bytes, and cuts back only what it added itself; and
    // one Tessaline writes a history.
    const qint64 size = info.st_size;
    if (size >= MapThreshold) {
        if (auto mapping = Plist::MappedFile::map(file.fd, size, nullptr)) {
            contents.m_bytes = mapping->bytes();
            contents.m_mapping = std::move(mapping);
            contents.status = Status::Read;
            return contents;
        }
        // Fall back on reading (a file system without mappings).
    }

    QByteArray bytes(size, Qt::Uninitialized);
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::read(file.fd, bytes.data() + got, size_t(size - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return unreadable(systemError(errno));
        if (n == 0)
            break; // cut short meanwhile; the parse will judge what is there
        got += n;
    }
    bytes.truncate(got);
    contents.m_bytes = std::move(bytes);
    contents.status = Status::Read;
    return contents;
}

} // namespace SafeRead
