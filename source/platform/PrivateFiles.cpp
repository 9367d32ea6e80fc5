#include "PrivateFiles.h"

#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFiles {

namespace {

// The name of writeAtomically()'s temporary files: hidden, beside the file.
QString temporaryPrefix(const QFileInfo &info)
{
    return QLatin1Char('.') + info.fileName() + QStringLiteral(".new-");
}

QString reason(const QString &step, int error)
{
    return step + QStringLiteral(": ") + qt_error_string(error);
}

// Syncs a folder so that a rename inside it survives a crash.
int syncFolder(const QByteArray &folder, const FileCalls &calls)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    while (calls.fsync(fd) != 0) {
        if (errno == EINTR)
            continue;
        // Some filesystems cannot sync a folder at all; their renames are as
        // durable as they get.
        if (errno != EINVAL && errno != ENOTSUP)
            error = errno;
        break;
    }
    ::close(fd);
    return error;
}

} // namespace

bool makeFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).path();
    if (parent != clean && !makeFolder(parent))
        return false;
    if (::mkdir(QFile::encodeName(clean).constData(), 0700) != 0)
        return QFileInfo(clean).isDir(); // made by someone else meanwhile
    return true;
}

FileCalls FileCalls::system()
{
    return FileCalls{[](int fd, const void *data, size_t size) { return ::write(fd, data, size); },
                     [](int fd) { return ::fsync(fd); }, [](int fd) { return ::fdatasync(fd); }};
}

bool DescriptorSink::write(const char *data, qsizetype size)
{
    if (failed())
        return false;
    while (size > 0) {
        // One call writes at most about 2 GB on Linux; ask for less.
        const size_t chunk = size_t(qMin<qsizetype>(size, qsizetype(1) << 30));
        const ssize_t n = m_calls.write(m_fd, data, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_error = reason(QStringLiteral("writing"), errno);
            return false;
        }
        if (n == 0 || size_t(n) > chunk) {
            m_error = QStringLiteral("writing: the file took no more bytes after %1").arg(m_written);
            return false;
        }
        data += n;
        size -= n;
        m_written += n;
    }
    return true;
}

WriteResult writeAtomically(const QString &path, const Producer &produce, const FileCalls &calls)
{
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(info.path());
    // Hidden, in the same folder (so the rename cannot cross filesystems),
    // and never the name of another file: mkostemp opens with O_EXCL and
    // mode 0600, so no byte is ever readable by others.
    QByteArray temporary = folder + '/' + QFile::encodeName(temporaryPrefix(info)) + "XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return {reason(QStringLiteral("creating a temporary file in ") + info.path(), errno)};

    auto fail = [&](const QString &why) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.constData());
        return WriteResult{why};
    };

    DescriptorSink sink(fd, calls);
    const bool produced = produce(sink);
    if (sink.failed())
        return fail(sink.error());
    if (!produced)
        return fail(QStringLiteral("the content could not be encoded"));
    while (calls.fsync(fd) != 0) {
        if (errno != EINTR)
            return fail(reason(QStringLiteral("syncing"), errno));
    }
    // What the kernel holds for the file must be what we gave it: a device
    // that lost bytes without saying so must not replace a sound file.
    struct stat written {};
    if (::fstat(fd, &written) != 0)
        return fail(reason(QStringLiteral("checking the written file"), errno));
    if (qint64(written.st_size) != sink.written())
        return fail(QStringLiteral("the written file holds %1 bytes instead of %2")
                        .arg(qint64(written.st_size))
                        .arg(sink.written()));
    const int closing = ::close(fd);
    fd = -1;
    if (closing != 0)
        return fail(reason(QStringLiteral("closing"), errno));
    if (::rename(temporary.constData(), target.constData()) != 0)
        return fail(reason(QStringLiteral("replacing the file"), errno));
    // The new file is in place; only its survival of a crash is in question.
    if (const int error = syncFolder(folder, calls))
        return {reason(QStringLiteral("syncing the folder"), error)};
    return {{}, FileStamp::of(written)};
}

int removeStaleTemporaries(const QString &path)
{
    const QFileInfo info(path);
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);
    int removed = 0;
    // Matched by prefix here rather than by a name filter, which Qt turns
    // into a regular expression: that would load the expression library
    // into the process for this one look.
    const QString prefix = temporaryPrefix(info);
    const QFileInfoList found = QDir(info.path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &temporary : found) {
        if (!temporary.fileName().startsWith(prefix))
            continue;
        if (temporary.lastModified().toUTC() < before && QFile::remove(temporary.filePath()))
            ++removed;
    }
    return removed;
}

FileStamp FileStamp::of(const struct stat &st)
{
    FileStamp stamp;
    if (!S_ISREG(st.st_mode))
        return stamp;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    stamp.links = quint64(st.st_nlink);
    return stamp;
}

FileStamp FileStamp::ofFd(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? of(st) : FileStamp{};
}

FileStamp FileStamp::atPath(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? of(st) : FileStamp{};
}

WriteResult appendDurably(const QString &path, const Producer &produce, const FileCalls &calls,
                          qint64 expectedSize)
{
    FileStamp expected;
    expected.size = expectedSize;
    return appendDurably(path, produce, calls, expected);
}

WriteResult appendDurably(const QString &path, const Producer &produce, const FileCalls &calls,
                          const FileStamp &expected)
{
    const qint64 expectedSize = expected.size;
    const bool whole = expected.inode != 0;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return {reason(QStringLiteral("opening the file"), errno)};
    struct stat before {};
    if (::fstat(fd, &before) != 0) {
        const int error = errno;
        ::close(fd);
        return {reason(QStringLiteral("checking the file"), error)};
    }
    if (!S_ISREG(before.st_mode)) {
        ::close(fd);
        return {QStringLiteral("not a regular file")};
    }
    const off_t oldSize = before.st_size;
    if (expectedSize >= 0 && qint64(oldSize) != expectedSize) {
        ::close(fd);
        return {QStringLiteral("the file holds %1 bytes instead of %2").arg(qint64(oldSize)).arg(expectedSize),
                {}, true};
    }
    if (whole) {
        const FileStamp now = FileStamp::of(before);
        QString why;
        if (!now.sameFile(expected))
            why = QStringLiteral("another file stands at its place");
        else if (!now.unchangedSince(expected))
            why = QStringLiteral("another program changed the file");
        else if (now.links > 1)
            why = QStringLiteral("the file has %1 names (hard links)").arg(now.links);
        if (!why.isEmpty()) {
            ::close(fd);
            return {why, {}, true};
        }
    }
    // The file is the user's alone, like every file that writeAtomically
    // makes: a mode loosened by hand is made private again before more
    // history goes into it.
    if ((before.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) {
        const int error = errno;
        ::close(fd);
        return {reason(QStringLiteral("making the file private"), error)};
    }

    // Cuts the file back to what it held; the error names the first failure.
    // The file as it is then, for the caller's record of it: cutting back
    // changes its modification time.
    auto fail = [&](const QString &why) {
        FileStamp cutBack;
        if (::ftruncate(fd, oldSize) == 0) {
            calls.fdatasync(fd);
            cutBack = FileStamp::ofFd(fd);
        }
        ::close(fd);
        return WriteResult{why, cutBack};
    };

    if (::lseek(fd, oldSize, SEEK_SET) != oldSize)
        return fail(reason(QStringLiteral("seeking to the end"), errno));
    DescriptorSink sink(fd, calls);
    const bool produced = produce(sink);
    if (sink.failed())
        return fail(sink.error());
    if (!produced)
        return fail(QStringLiteral("the content could not be encoded"));
    while (calls.fdatasync(fd) != 0) {
        if (errno != EINTR)
            return fail(reason(QStringLiteral("syncing"), errno));
    }
    struct stat after {};
    if (::fstat(fd, &after) != 0)
        return fail(reason(QStringLiteral("checking the written file"), errno));
    if (qint64(after.st_size) != qint64(oldSize) + sink.written())
        return fail(QStringLiteral("the file holds %1 bytes instead of %2")
                        .arg(qint64(after.st_size))
                        .arg(qint64(oldSize) + sink.written()));
    if (::close(fd) != 0)
        return {reason(QStringLiteral("closing"), errno)};
    return {{}, FileStamp::of(after)};
}

WriteResult writeAtomically(const QString &path, const QByteArray &bytes)
{
    return writeAtomically(path, [&bytes](ByteSink &sink) { return sink.write(bytes); });
}

QString homeFolder()
{
    const QByteArray home = qgetenv("HOME");
    return home.isEmpty() ? QDir::homePath() : QFile::decodeName(home);
}

} // namespace PrivateFiles
