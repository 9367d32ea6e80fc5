#pragma once

#include "PlistMappedFile.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Reading the clip file and the settings files, which may be anything a
// crash, a full disk or another program left in their place: only a regular
// file of a sane size is read, and nothing ever blocks (a named pipe in
// place of the file answers at once as unreadable).
namespace SafeRead {

enum class Status {
    Read,       // bytes holds the whole file
    Missing,    // no file of that name (a first start)
    Unreadable, // there is something, but not a file we can use
};

// The bytes of a file that was read. Large files are mapped instead of
// copied; bytes() is a view of the mapping and stays valid as long as this
// object or the mapping lives, so copy what must outlive both
// (QByteArray(bytes()) detaches), or keep the mapping.
class Contents
{
public:
    Status status = Status::Missing;
    QString error; // why the file is unreadable
    const QByteArray &bytes() const { return m_bytes; }
    // The mapping that bytes() views; null when the file was read.
    const std::shared_ptr<const Plist::MappedFile> &mapping() const { return m_mapping; }

private:
    friend Contents readRegularFile(const QString &path, qint64 maxBytes);
    QByteArray m_bytes;
    std::shared_ptr<const Plist::MappedFile> m_mapping;
};

// Opens the file without blocking and without becoming its controlling
// terminal, checks with fstat that it is a regular file of at most maxBytes
// before reading any byte, then reads (maps) it whole.
Contents readRegularFile(const QString &path, qint64 maxBytes);

} // namespace SafeRead
