#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace Plist {

// A read-only shared mapping of the start of a file.
//
// The clip file is read through one so that only the pages of its structure
// are read at start; the data blocks of the loaded clips are views into the
// mapping (QByteArray::fromRawData), read from disk when a paste or a preview
// first touches them, and counted as the page cache's memory rather than the
// program's own.
//
// Lifetime: a view does not own its bytes, so the mapping must outlive every
// copy of every block, wherever it went (the clipboard owner, the writer
// thread's snapshot, the preview thread). The store therefore keeps the
// mapping of the clip file for the rest of the run (keepForRun). That is safe
// when the file changes: appends only add bytes after the mapped range, and a
// compacting write renames a new file over the path, while the mapped inode
// lives on until the process ends. The cost is the old file's disk blocks
// until then, at most one start-up history.
//
// Another program may still cut the file short under the mapping (an
// editor, a sync tool, `: > file`): touching a page past the new end would
// kill the process (SIGBUS). Every mapping is therefore registered with a
// fault guard: such a page is replaced by a page of zeros, the loss is
// counted (lostPages), and the reader goes on. The owner then notices the
// change (the file's stamp, the count) and decides what of the mapped bytes
// it can still trust; the guard only makes sure that nobody dies first.
class MappedFile
{
public:
    // Maps the first `size` bytes of the open file `fd` (the descriptor may be
    // closed afterwards). A size of 0 gives an empty mapping.
    static std::shared_ptr<const MappedFile> map(int fd, qint64 size, QString *error);
    // Opens `path` read-only and maps the whole file.
    static std::shared_ptr<const MappedFile> open(const QString &path, QString *error);

    // While only the structure is read, a page fault must read that page
    // alone: with the usual read-around (up to the device's read-ahead, 8 MB
    // on some disks) every data block's header would bring in megabytes of
    // its picture. Reading a block afterwards (a paste) wants the read-ahead
    // again.
    void adviseStructureOnly(bool on) const;

    // Pages of this mapping that were gone from the file when read, read as
    // zeros instead.
    int lostPages() const;
    // The file's current size and modification time, through a descriptor
    // kept open for that; -1 when it cannot be told.
    qint64 currentFileSize() const;
    qint64 currentModifiedNs() const;
    // Whether [p, p + n) lies inside the mapping.
    bool contains(const char *p, qsizetype n) const
    {
        return m_data && p >= m_data && n >= 0 && p + n <= m_data + m_size;
    }

    // Keeps a mapping until the process ends.
    static void keepForRun(std::shared_ptr<const MappedFile> mapping);

    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    const char *data() const { return m_data; }
    qint64 size() const { return m_size; }
    // The mapped bytes, without a copy; valid while this object lives.
    QByteArray bytes() const { return QByteArray::fromRawData(m_data, qsizetype(m_size)); }

private:
    MappedFile(const char *data, qint64 size, int fd, int guardSlot)
        : m_data(data), m_size(size), m_fd(fd), m_guardSlot(guardSlot)
    {
    }
    const char *m_data;
    qint64 m_size;
    int m_fd;        // a duplicate of the mapped file's descriptor, or -1
    int m_guardSlot; // the fault guard's slot of this mapping, or -1
};

} // namespace Plist
