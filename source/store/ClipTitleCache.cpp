#include "ClipTitleCache.h"

namespace {

// Beyond this many kept titles, the ones of records that no longer exist
// are dropped (the window shows twelve clips; search hits are the same
// records).
constexpr qsizetype pruneAbove = 64;

quint64 mix(quint64 seed, quint64 value)
{
    // splitmix64's finaliser over the running value.
    quint64 z = seed ^ (value + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2));
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace

ClipTitleCache::Fingerprint ClipTitleCache::fingerprintOf(const ClipRecord &record)
{
    Fingerprint fingerprint;
    const PlistArrayRef types = plistLookup(record, ClipKeys::types).array();
    const PlistArrayRef dates = plistLookup(record, ClipKeys::dates).array();
    fingerprint.types = types.get();
    fingerprint.dates = dates.get();
    quint64 blocks = 0;
    if (types) {
        blocks = mix(blocks, quint64(types->size()));
        for (const PlistValue &type : *types)
            blocks = mix(blocks, qHash(type.string()));
    }
    if (dates) {
        blocks = mix(blocks, quint64(dates->size()));
        for (const PlistValue &entry : *dates) {
            const QByteArray data = entry.data(); // shared, not copied
            blocks = mix(blocks, quint64(quintptr(data.constData())));
            blocks = mix(blocks, quint64(data.size()));
        }
    }
    fingerprint.blocks = blocks;
    return fingerprint;
}

std::optional<QString> ClipTitleCache::find(const ClipRecord &record) const
{
    if (!record)
        return std::nullopt;
    const Fingerprint fingerprint = fingerprintOf(record);
    std::lock_guard lock(m_mutex);
    const auto found = m_entries.constFind(record.get());
    // The address alone could be a new record where an old one was.
    if (found == m_entries.constEnd() || found->record.lock() != record || !(found->fingerprint == fingerprint))
        return std::nullopt;
    return found->title;
}

void ClipTitleCache::insert(const ClipRecord &record, const QString &title)
{
    if (!record)
        return;
    const Fingerprint fingerprint = fingerprintOf(record);
    std::lock_guard lock(m_mutex);
    if (m_entries.size() > pruneAbove)
        m_entries.removeIf([](const auto &entry) { return entry.value().record.expired(); });
    m_entries.insert(record.get(), Entry{record, fingerprint, title});
}
