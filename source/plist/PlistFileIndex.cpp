// Reading a file that later saves append to: finding its newest valid
// trailer (an append cut short by a crash leaves a torn tail after it), and
// indexing the objects that its top value uses so that the next append can
// refer to them.

#include "PlistAppend.h"
#include "PlistBinaryFormat.h"
#include "PlistMappedFile.h"

#include <cstring>

namespace {

constexpr quint64 HeaderSize = 8;
constexpr quint64 TrailerSize = 32;

quint64 be(const quint8 *p, int bytes)
{
    quint64 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

struct Trailer {
    int offsetSize = 0;
    int refSize = 0;
    quint64 count = 0;
    quint64 top = 0;
    quint64 table = 0;
};

// The trailer that ends at `end`, if its fields are consistent with the
// bytes before it. `exact`: the table must end where the trailer begins, as
// every writer of this format lays it out; the backward search asks for that,
// so that a property list kept inside a clip's data is not taken for ours.
bool trailerAt(const quint8 *data, quint64 end, bool exact, Trailer &t)
{
    if (end < HeaderSize + TrailerSize)
        return false;
    const quint8 *p = data + end - TrailerSize;
    if (exact && (p[5] != 0 || !(PlistBinaryFormat::isUnsealed(p) || PlistBinaryFormat::isSealed(p, end))))
        return false;
    t.offsetSize = p[6];
    t.refSize = p[7];
    if (t.offsetSize < 1 || t.offsetSize > 8 || t.refSize < 1 || t.refSize > 8)
        return false;
    t.count = be(p + 8, 8);
    t.top = be(p + 16, 8);
    t.table = be(p + 24, 8);
    const quint64 tableRoom = end - TrailerSize;
    if (t.count == 0 || t.top >= t.count || t.table < HeaderSize || t.table > tableRoom)
        return false;
    if (t.count > (tableRoom - t.table) / quint64(t.offsetSize))
        return false;
    return !exact || t.table + t.count * quint64(t.offsetSize) == tableRoom;
}

QByteArray prefix(const QByteArray &file, quint64 end)
{
    return QByteArray::fromRawData(file.constData(), qsizetype(end));
}

// Walks the objects that the top value uses and records them.
class Indexer
{
public:
    Indexer(const QByteArray &file, quint64 end, const Trailer &t)
        : m_base(file.constData()), m_data(reinterpret_cast<const quint8 *>(file.constData())), m_end(end), m_t(t)
    {
    }

    bool run(Plist::FileIndex &index)
    {
        index.end = m_end;
        index.refSize = m_t.refSize;
        index.top = m_t.top;
        index.offsets.resize(size_t(m_t.count));
        for (quint64 i = 0; i < m_t.count; ++i)
            index.offsets[i] = be(m_data + m_t.table + i * quint64(m_t.offsetSize), m_t.offsetSize);
        index.live.assign(size_t(m_t.count), false);
        index.liveBytes = HeaderSize + (m_end - m_t.table);

        std::vector<quint64> stack{m_t.top};
        index.live[m_t.top] = true;
        while (!stack.empty()) {
            const quint64 i = stack.back();
            stack.pop_back();
            const quint64 off = index.offsets[i];
            if (off < HeaderSize || off >= m_t.table)
                return false;
            quint64 pos = off;
            const quint8 marker = m_data[pos++];
            const quint8 low = marker & 0x0F;
            quint64 length = 0;     // of the payload after marker and count
            quint64 refs = 0;       // references that follow the count
            bool block = false;
            switch (marker >> 4) {
            case 0x0:
                if (marker != 0x08 && marker != 0x09)
                    return false;
                break;
            case 0x1:
            case 0x2:
                if (low > 4)
                    return false;
                length = quint64(1) << low;
                break;
            case 0x3: length = 8; break;
            case 0x4:
                if (!count(low, pos, length))
                    return false;
                block = length >= quint64(Plist::IdentityBlockSize);
                break;
            case 0x5:
            case 0x7:
                if (!count(low, pos, length))
                    return false;
                break;
            case 0x6:
                if (!count(low, pos, length))
                    return false;
                length *= 2;
                break;
            case 0x8: length = quint64(low) + 1; break;
            case 0xA:
                if (!count(low, pos, refs))
                    return false;
                break;
            case 0xD:
                if (!count(low, pos, refs))
                    return false;
                refs *= 2;
                break;
            default:
                return false;
            }
            if (refs > (m_t.table - pos) / quint64(m_t.refSize))
                return false;
            length += refs * quint64(m_t.refSize);
            if (length > m_t.table - pos)
                return false;
            const quint64 bytes = pos + length - off;
            index.liveBytes += bytes;
            if (block) {
                Plist::FileIndex::Block b;
                b.index = i;
                b.bytes = bytes;
                index.blocks.emplace(Plist::FileIndex::BlockKey{m_base + pos, qsizetype(length)}, b);
            } else {
                const QByteArray encoding(m_base + off, qsizetype(bytes));
                if (!index.small.contains(encoding))
                    index.small.insert(encoding, i);
            }
            for (quint64 r = 0; r < refs; ++r) {
                const quint64 child = be(m_data + pos + r * quint64(m_t.refSize), m_t.refSize);
                if (child >= m_t.count)
                    return false;
                if (!index.live[child]) {
                    index.live[child] = true;
                    stack.push_back(child);
                }
            }
        }
        return true;
    }

private:
    // Reads the count of an object whose marker's low nibble is `low`; pos
    // moves past it.
    bool count(quint8 low, quint64 &pos, quint64 &n) const
    {
        if (low != 0x0F) {
            n = low;
            return true;
        }
        if (pos >= m_t.table)
            return false;
        const quint8 intMarker = m_data[pos];
        if ((intMarker & 0xF0) != 0x10 || (intMarker & 0x0F) > 3)
            return false;
        const int bytes = 1 << (intMarker & 0x0F);
        if (pos + 1 + quint64(bytes) > m_t.table)
            return false;
        n = be(m_data + pos + 1, bytes);
        pos += 1 + quint64(bytes);
        return n <= m_t.table - pos;
    }

    const char *m_base;
    const quint8 *m_data;
    quint64 m_end;
    Trailer m_t;
};

} // namespace

namespace Plist {

FileIndex indexFile(const QByteArray &file, quint64 end)
{
    Trailer t;
    FileIndex index;
    if (end > quint64(file.size()) || !trailerAt(reinterpret_cast<const quint8 *>(file.constData()), end, false, t))
        return {};
    if (!Indexer(file, end, t).run(index))
        return {};
    return index;
}

namespace {

bool isBinaryFile(const QByteArray &file)
{
    return quint64(file.size()) >= HeaderSize + TrailerSize && std::memcmp(file.constData(), "bplist00", HeaderSize) == 0;
}

bool sealedAt(const quint8 *data, quint64 end)
{
    Trailer t;
    return PlistBinaryFormat::isSealed(data + end - TrailerSize, end) && trailerAt(data, end, true, t);
}

// The end of the newest sealed save at or before `from`, or 0.
quint64 newestSealedEnd(const QByteArray &file, quint64 from)
{
    if (!isBinaryFile(file))
        return 0;
    const auto *data = reinterpret_cast<const quint8 *>(file.constData());
    for (quint64 end = from; end >= HeaderSize + TrailerSize; --end) {
        // The sort version (always zero) first, then a seal at all: inside
        // pictures most positions cost one or two comparisons.
        const quint8 *t = data + end - TrailerSize;
        if (t[5] != 0 || PlistBinaryFormat::isUnsealed(t))
            continue;
        if (sealedAt(data, end))
            return end;
    }
    return 0;
}

// A copy of the file whose last trailer, one bit off, is sealed again by
// flipping that bit back; empty when no single bit does it.
QByteArray withTrailerRepaired(const QByteArray &file)
{
    if (!isBinaryFile(file))
        return {};
    const quint64 end = quint64(file.size());
    quint8 trailer[TrailerSize + 8];
    std::memcpy(trailer, file.constData() + end - TrailerSize, TrailerSize);
    for (quint64 bit = 0; bit < TrailerSize * 8; ++bit) {
        trailer[bit / 8] ^= quint8(1u << (bit % 8));
        if (PlistBinaryFormat::isSealed(trailer, end)) {
            QByteArray repaired(file.constData(), file.size());
            std::memcpy(repaired.data() + end - TrailerSize, trailer, TrailerSize);
            Trailer t;
            if (trailerAt(reinterpret_cast<const quint8 *>(repaired.constData()), end, true, t))
                return repaired;
        }
        trailer[bit / 8] ^= quint8(1u << (bit % 8));
    }
    return {};
}

// The end of the newest valid save of a file that no save of ours sealed
// (one written before saves were sealed, or by another program): its whole
// length when it reads, else the newest earlier trailer whose prefix reads.
quint64 findUnsealedEnd(const QByteArray &file)
{
    const auto *data = reinterpret_cast<const quint8 *>(file.constData());
    const quint64 size = quint64(file.size());
    if (!isBinaryFile(file))
        return 0;
    Trailer t;
    if (trailerAt(data, size, false, t) && readBinary(file, DataBlocks::Referenced).ok())
        return size;
    // Backwards from the end: the newest earlier trailer is the one that the
    // torn append was written after, so the search covers the torn bytes only.
    for (quint64 end = size - 1; end >= HeaderSize + TrailerSize; --end) {
        // The six zero bytes that open every unsealed trailer, checked from
        // the last one: inside pictures such runs are rare, so most
        // positions cost one comparison.
        if (data[end - TrailerSize + 5] != 0)
            continue;
        if (trailerAt(data, end, true, t) && readBinary(prefix(file, end), DataBlocks::Referenced).ok())
            return end;
    }
    return 0;
}

} // namespace

bool endsSealed(const QByteArray &file, quint64 end)
{
    return end <= quint64(file.size()) && end >= HeaderSize + TrailerSize && isBinaryFile(file)
        && sealedAt(reinterpret_cast<const quint8 *>(file.constData()), end);
}

quint64 findValidEnd(const QByteArray &file)
{
    if (!isBinaryFile(file))
        return 0;
    const quint64 size = quint64(file.size());
    // A file that our saves sealed ends where its newest seal does: bytes
    // after it are a save that was cut short, whatever they look like.
    if (const quint64 sealed = newestSealedEnd(file, size))
        return sealed;
    if (!withTrailerRepaired(file).isEmpty())
        return size;
    return findUnsealedEnd(file);
}

AppendableRead readAppendable(const QByteArray &file, std::shared_ptr<const MappedFile> mapping)
{
    AppendableRead r;
    r.fileSize = quint64(file.size());
    r.validEnd = r.fileSize;
    if (!file.startsWith("bplist")) {
        r.read = read(file);
        return r;
    }
    const DataBlocks blocks = mapping ? DataBlocks::Referenced : DataBlocks::Copied;
    if (mapping)
        mapping->adviseStructureOnly(true);
    auto done = [&]() -> AppendableRead {
        if (r.read.ok() && mapping && !r.damaged) {
            r.index = indexFile(file, r.validEnd);
            if (!r.index.isEmpty())
                r.index.mapping = mapping;
        }
        if (mapping)
            mapping->adviseStructureOnly(false);
        return std::move(r);
    };
    // A complete save that does not read whole is damaged, not torn: its
    // sound records are kept, the damaged ones dropped (the caller keeps the
    // file aside before it writes again).
    auto readComplete = [&](const QByteArray &bytes, DataBlocks how) {
        r.read = readBinary(bytes, how);
        if (!r.read.ok()) {
            int dropped = 0;
            PlistReadResult sound = readBinaryKeepingSoundEntries(bytes, how, &dropped);
            if (sound.ok()) {
                r.read = std::move(sound);
                r.damaged = true;
            }
        }
    };
    const quint64 sealed = newestSealedEnd(file, r.fileSize);
    if (sealed == r.fileSize) {
        readComplete(file, blocks);
        if (r.read.ok())
            return done();
        // Not even the list reads: the save before it, with the file kept
        // whole (damaged, not torn).
        if (const quint64 before = newestSealedEnd(file, r.fileSize - 1)) {
            readComplete(prefix(file, before), blocks);
            r.damaged = true;
        }
        return done();
    }
    if (const QByteArray repaired = withTrailerRepaired(file); !repaired.isEmpty()) {
        // One bit of the last trailer was off: the save is complete. The
        // blocks are copied (the repaired bytes are a copy), and the file is
        // damaged, so the next save writes a new one.
        readComplete(repaired, DataBlocks::Copied);
        r.damaged = true;
        return done();
    }
    if (sealed > 0) {
        readComplete(prefix(file, sealed), blocks);
        if (r.read.ok()) {
            r.validEnd = sealed;
            return done();
        }
        r.damaged = false;
    }
    r.read = readBinary(file, blocks);
    if (!r.read.ok() && file.startsWith("bplist00")) {
        const quint64 end = findUnsealedEnd(file);
        if (end == 0)
            return done(); // the first failure says what is wrong with the file
        r.validEnd = end;
        r.read = readBinary(prefix(file, end), blocks);
    }
    return done();
}

} // namespace Plist
