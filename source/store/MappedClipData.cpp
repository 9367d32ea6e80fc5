/*
 * Keeps track of clip data that lies in a mapped file. take() comes first and notes a fingerprint
 * per mapped block, keyed by address in m_prints; detach() later compares against those prints,
 * puts checked copies into the records and lets the mapping go. The clips given to detach() should
 * be those take() saw, because a mapped block without a print counts as lost. Records are edited
 * in place, so other lists sharing them see the copies, while a removed record leaves only the
 * list passed in.
 */
#include "MappedClipData.h"

#include "PlistMappedFile.h"

#include <QHashFunctions>

#include <functional>

namespace {

template<typename Visit>
void forEachBlock(const PlistValue &value, const Visit &visit, int depth = 0)
{
    if (depth > 64)
        return;
    if (value.isData()) {
        visit(value.data());
    } else if (const PlistArrayRef array = value.array()) {
        for (const PlistValue &entry : std::as_const(*array))
            forEachBlock(entry, visit, depth + 1);
    } else if (const PlistDictRef dict = value.dict()) {
        for (const PlistValue &entry : std::as_const(*dict))
            forEachBlock(entry, visit, depth + 1);
    }
}

} // namespace

quint64 MappedClipData::fingerprint(const char *data, qsizetype size)
{
    constexpr qsizetype Whole = 4096;
    constexpr qsizetype Sample = 64;
    constexpr qsizetype Samples = 16;
    if (size <= Whole)
        return quint64(qHashBits(data, size_t(size), 0x7e55a11e));
    quint64 hash = quint64(size);
    for (qsizetype i = 0; i < Samples; ++i) {
        // Spreads the samples from the first byte to the last: for 15064 bytes they start at 0,
        // 1000, 2000 and so on to 15000, and the last one ends exactly at the block's end.
        const qsizetype at = (size - Sample) * i / (Samples - 1);
        hash = hash * 1099511628211ULL ^ quint64(qHashBits(data + at, size_t(Sample), size_t(i)));
    }
    return hash;
}

void MappedClipData::take(std::shared_ptr<const Plist::MappedFile> mapping, const ClipList &clips)
{
    m_prints.clear();
    m_mapping = std::move(mapping);
    if (!m_mapping)
        return;
    for (const ClipRecord &record : clips) {
        forEachBlock(PlistValue(record), [this](const QByteArray &block) {
            // A block reached twice is hashed once, since its address is the key.
            if (m_mapping->contains(block.constData(), block.size()) && !m_prints.contains(block.constData()))
                m_prints.insert(block.constData(), fingerprint(block.constData(), block.size()));
        });
    }
}

int MappedClipData::lostPages() const
{
    return m_mapping ? m_mapping->lostPages() : 0;
}

bool MappedClipData::intact(const QByteArray &block, qint64 fileSize) const
{
    const auto print = m_prints.constFind(block.constData());
    if (print == m_prints.cend())
        return false;
    // The end is checked before the bytes are read again: a block of 500 bytes at offset 8000 ends
    // at 8500, so with a file cut to 8192 it fails without being touched.
    const qint64 end = qint64(block.constData() - m_mapping->data()) + block.size();
    return end <= fileSize && fingerprint(block.constData(), block.size()) == *print;
}

MappedClipData::Outcome MappedClipData::detach(ClipList &clips)
{
    Outcome outcome;
    if (!m_mapping)
        return outcome;
    const qint64 fileSize = m_mapping->currentFileSize();
    // A block is copied, then its copy checked: the file may shrink while
    // it is read (the fault guard then hands out zeros).
    auto copyOf = [&](const QByteArray &block, bool &lost) -> QByteArray {
        lost = false;
        if (!m_mapping->contains(block.constData(), block.size()))
            return block;
        const auto print = m_prints.constFind(block.constData());
        if (intact(block, fileSize)) {
            // This constructor copies the bytes; a plain QByteArray assignment would go on sharing
            // the mapped ones.
            QByteArray copy(block.constData(), block.size());
            if (fingerprint(copy.constData(), copy.size()) == *print)
                return copy;
        }
        lost = true;
        ++outcome.lostBlocks;
        outcome.lostBytes += block.size();
        return {};
    };
    // A std::function, so that the lambda can call itself. Only a data value reports itself lost;
    // an array or dictionary that loses entries comes back shorter, perhaps empty, and is kept.
    std::function<PlistValue(const PlistValue &, bool &, int)> copyValue =
        [&](const PlistValue &value, bool &lost, int depth) -> PlistValue {
        lost = false;
        if (value.isData())
            return PlistValue(copyOf(value.data(), lost));
        if (depth > 64)
            return value;
        if (const PlistArrayRef array = value.array()) {
            auto copy = std::make_shared<PlistArray>();
            for (const PlistValue &entry : std::as_const(*array)) {
                bool entryLost = false;
                PlistValue kept = copyValue(entry, entryLost, depth + 1);
                if (!entryLost)
                    copy->append(kept);
            }
            return PlistValue(copy);
        }
        if (const PlistDictRef dict = value.dict()) {
            auto copy = std::make_shared<PlistDict>();
            for (auto it = dict->cbegin(); it != dict->cend(); ++it) {
                bool entryLost = false;
                PlistValue kept = copyValue(it.value(), entryLost, depth + 1);
                if (!entryLost)
                    copy->insert(it.key(), kept);
            }
            return PlistValue(copy);
        }
        return value;
    };

    for (qsizetype r = 0; r < clips.size();) {
        const ClipRecord &record = clips.at(r);
        const PlistArrayRef types = record->value(ClipKeys::types).array();
        const PlistArrayRef data = record->value(ClipKeys::dates).array();
        // The record object stays (every list shares it); its entries are
        // replaced by copies.
        for (auto it = record->begin(); it != record->end();) {
            // These two are matched by index and are rebuilt together below.
            if (it.key() == ClipKeys::dates || it.key() == ClipKeys::types) {
                ++it;
                continue;
            }
            bool lost = false;
            PlistValue kept = copyValue(it.value(), lost, 1);
            if (lost) {
                it = record->erase(it);
            } else {
                it.value() = kept;
                ++it;
            }
        }
        if (data) {
            auto keptTypes = std::make_shared<PlistArray>();
            auto keptData = std::make_shared<PlistArray>();
            for (qsizetype i = 0; i < data->size(); ++i) {
                bool lost = false;
                PlistValue kept = copyValue(data->at(i), lost, 2);
                if (lost)
                    continue;
                keptData->append(kept);
                // Type i belongs to data i: if block 1 of 0 to 2 is lost, types 0 and 2 remain.
                if (types && i < types->size())
                    keptTypes->append(types->at(i));
            }
            // Types beyond the data (a record that declared more) stay as
            // they were when nothing was lost.
            if (types && keptData->size() == data->size())
                for (qsizetype i = data->size(); i < types->size(); ++i)
                    keptTypes->append(types->at(i));
            // New arrays also make ClipTitleCache::find() miss, so a title kept for the old data
            // is not used again.
            record->insert(ClipKeys::dates, PlistValue(keptData));
            if (types)
                record->insert(ClipKeys::types, PlistValue(keptTypes));
            // A record whose data array was empty from the start stays. After a removal r is not
            // advanced, as the next record has moved into its place, and the reference "record"
            // must not be used any more.
            if (keptData->isEmpty() && !data->isEmpty()) {
                ++outcome.lostClips;
                clips.removeAt(r);
                continue;
            }
        }
        ++r;
    }
    // From here isEmpty() is true, lostPages() answers 0 and a second detach() does nothing, so a
    // caller that wants the page count asks before.
    m_prints.clear();
    m_mapping.reset();
    return outcome;
}
