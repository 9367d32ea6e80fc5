#pragma once

#include "ByteSink.h"

#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/stat.h>
#include <sys/types.h>

// Files that hold clipboard history or settings: only the user may read them.
namespace PrivateFiles {

// Creates the folder and any missing parents; folders created here get mode
// 0700. Answers whether the folder exists afterwards.
bool makeFolder(const QString &path);

// What a stat tells of a file: which file it is and whether its bytes were
// changed since. Two stamps of the same file with the same size and
// modification time mean nobody wrote to it in between (to the resolution of
// the file system's clock).
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1; // -1: no regular file there
    qint64 modifiedNs = 0;
    qint64 changedNs = 0; // status change: a rename or a new link counts too
    quint64 links = 0;
    bool exists() const { return size >= 0; }
    bool sameFile(const FileStamp &other) const
    {
        return exists() && other.exists() && device == other.device && inode == other.inode;
    }
    // The same file, and nobody wrote to it since `other` was taken.
    bool unchangedSince(const FileStamp &other) const
    {
        return sameFile(other) && size == other.size && modifiedNs == other.modifiedNs;
    }
    static FileStamp of(const struct stat &st);
    static FileStamp ofFd(int fd);
    static FileStamp atPath(const QString &path); // follows a symbolic link
};

// The outcome of a write: success, or the reason it failed (the system's
// error text, with the step that failed).
struct WriteResult {
    QString error; // empty on success
    FileStamp file; // on success: the file as the write left it; after a failed append, as cut back
    bool refused = false; // an append found a file it must not write to
    WriteResult() = default;
    WriteResult(QString why, const FileStamp &written = {}, bool wasRefused = false)
        : error(std::move(why)), file(written), refused(wasRefused)
    {
    }
    bool ok() const { return error.isEmpty(); }
    explicit operator bool() const { return ok(); }
};

// The system calls through which the file's bytes reach the disk. Tests put
// a device that fails after N bytes, writes short, or fails to sync.
struct FileCalls {
    std::function<ssize_t(int fd, const void *data, size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> fdatasync;
    static FileCalls system();
};

// A sink that writes into an open file descriptor and checks every write:
// short writes are continued, EINTR is retried, and the first failure (a
// full disk, an I/O error) sticks with its reason. Counts what the file took.
class DescriptorSink : public ByteSink
{
public:
    DescriptorSink(int fd, const FileCalls &calls) : m_fd(fd), m_calls(calls) {}
    using ByteSink::write;
    bool write(const char *data, qsizetype size) override;
    qint64 written() const { return m_written; }
    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }

private:
    int m_fd;
    const FileCalls &m_calls;
    qint64 m_written = 0;
    QString m_error;
};

// Fills the sink with the file's content. Answers false to give up; the
// write then fails (with the sink's reason when the sink failed).
using Producer = std::function<bool(ByteSink &sink)>;

// Writes the file atomically: the content goes to a new temporary file in the
// same folder (created exclusively, mode 0600 from the start), every write is
// checked, the file is synced and its size on disk compared with what was
// written, and only then renamed over the old file; the folder is synced
// last so that the rename survives a crash. On any failure the temporary file
// is removed and the old file is left as it was. The folder must exist.
WriteResult writeAtomically(const QString &path, const Producer &produce,
                            const FileCalls &calls = FileCalls::system());
WriteResult writeAtomically(const QString &path, const QByteArray &bytes);

// Removes the temporary files that writeAtomically() left beside path when
// the process was killed mid-write (each may be as large as the file).
// Only files untouched for a minute go: a write in progress changes its
// file all the time. Answers how many were removed.
int removeStaleTemporaries(const QString &path);

// Appends to the end of an existing regular file: the content goes after the
// file's current end, every write is checked, and fdatasync makes it durable
// before the answer. On any failure the file is cut back to its old length,
// so it holds exactly what it held before. With expectedSize >= 0 a file of
// another length is left alone and the append fails (someone else wrote it).
// A file whose mode was loosened is made 0600 again first.
WriteResult appendDurably(const QString &path, const Producer &produce,
                          const FileCalls &calls = FileCalls::system(), qint64 expectedSize = -1);
// The same, but only onto the very file that `expected` describes, checked
// on the opened descriptor: another file renamed into its place, a file
// that somebody else wrote to since (its size or modification time differ)
// or a file with a second name (a hard link: a backup or a kept copy shares
// its bytes) is left alone and the append fails. On a
// refusal the result's `refused` is set.
WriteResult appendDurably(const QString &path, const Producer &produce, const FileCalls &calls,
                          const FileStamp &expected);

// The user's home folder (HOME; tests set their own).
QString homeFolder();

} // namespace PrivateFiles
