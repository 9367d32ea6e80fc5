#pragma once

#include "ClipRecord.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

// The computed titles of clip buttons, one per record. Every paint of a
// button asks for its title; computing it reads the clip's data, so it is
// done once per record and kept while the record's "types" and "dates" stay
// the same arrays holding the same data blocks. Anything that gives a record
// new content (a capture, a drop, a load) puts new arrays or new blocks in
// it, and the kept title no longer matches. Records that are gone are
// forgotten.
class ClipTitleCache
{
public:
    std::optional<QString> find(const ClipRecord &record) const;
    void insert(const ClipRecord &record, const QString &title);

private:
    // The identity of a record's content: its two arrays and every data
    // block, by address and size, folded into one number.
    struct Fingerprint {
        const void *types = nullptr;
        const void *dates = nullptr;
        quint64 blocks = 0;
        bool operator==(const Fingerprint &) const = default;
    };
    static Fingerprint fingerprintOf(const ClipRecord &record);

    struct Entry {
        std::weak_ptr<PlistDict> record;
        Fingerprint fingerprint;
        QString title;
    };

    mutable std::mutex m_mutex;
    QHash<const PlistDict *, Entry> m_entries;
};
