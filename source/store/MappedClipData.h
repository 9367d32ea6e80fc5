#pragma once

#include "ClipRecord.h"

#include <QHash>

#include <memory>

namespace Plist {
class MappedFile;
}

// The clips' data blocks that are views of the mapped clip file.
//
// While the file is ours they cost no memory of their own. Once another
// program changed the file, its bytes under the mapping are no longer ours:
// a block may now read the other program's bytes, or zeros where the file
// was cut short. Each block's fingerprint (a hash of the whole block when
// small, of sixteen samples across it when large; taken at load, so only a
// few pages of each picture are read) tells what is still the data we
// loaded. detach() copies those blocks into memory, so that nothing of the
// history depends on the file any more, and drops the others.
class MappedClipData
{
public:
    // Fingerprints every data block of the clips that points into mapping.
    void take(std::shared_ptr<const Plist::MappedFile> mapping, const ClipList &clips);
    bool isEmpty() const { return !m_mapping; }
    // Pages of the file that were gone when something read them.
    int lostPages() const;

    struct Outcome {
        int lostClips = 0;   // records that kept no data at all, removed
        int lostBlocks = 0;  // data blocks whose bytes were gone
        qint64 lostBytes = 0;
    };
    // Copies what is still intact into memory, drops the rest: a lost data
    // block takes its type with it, a record left without types goes.
    // Afterwards no clip refers to the mapping.
    Outcome detach(ClipList &clips);

    static quint64 fingerprint(const char *data, qsizetype size);

private:
    bool intact(const QByteArray &block, qint64 fileSize) const;
    std::shared_ptr<const Plist::MappedFile> m_mapping;
    QHash<const char *, quint64> m_prints;
};
