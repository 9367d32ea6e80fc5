// Encoder of appending and full writes of a binary property list.
//
// Objects are encoded children first, so that a container's encoding (its
// marker, count and the indexes of its children) is known before the
// container is placed; an object whose encoding the file already holds in
// use, or that this write has already placed, is referred to instead of being
// written again. New objects take the table slots of objects that the file
// no longer uses (their bytes stay, but nothing refers to them), then new
// slots at the end of the table.

#include "PlistAppend.h"
#include "PlistBinaryFormat.h"

#include <cstring>
#include <limits>

namespace {

// Turns a property-list value into the bytes to write and the index that the next save starts
// from. encodeForFile tries an append against the current index and falls back on encodeFull; both
// run one Encoder, the full one against an empty index at position 0. The encoder walks the value
// depth first, hands each finished encoding to a lookup that reuses or places it, then adds the
// offset table and a sealed trailer. Its pieces, joined in order, are the file's bytes from the
// write's start position on, so they fit at that position alone.
constexpr int MaxDepth = 512;
constexpr qsizetype HeaderSize = 8;
constexpr qsizetype TrailerSize = 32;

using PlistBinaryFormat::intSize;
using PlistBinaryFormat::sizeShift;

void putBe(QByteArray &out, quint64 v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char(quint8(v >> (8 * i))));
}

// A low nibble of 15 announces a separate integer count, so 15 itself already takes the long form.
// With type 0x50, a count of 14 gives 5E, and 300 gives 5F 11 01 2C.
void putCount(QByteArray &out, quint8 type, quint64 n)
{
    if (n < 15) {
        out.append(char(type | n));
    } else {
        out.append(char(type | 0x0F));
        const int s = intSize(n);
        out.append(char(0x10 | sizeShift(s)));
        putBe(out, n, s);
    }
}

void putReal(QByteArray &out, quint8 marker, double d)
{
    // The bit pattern is copied as it is, so 0.0 and -0.0 have different encodings and are never
    // merged as one object.
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    out.append(char(marker));
    putBe(out, bits, 8);
}

QByteArray encodeString(const QString &s)
{
    QByteArray out;
    bool ascii = true;
    for (QChar c : s)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        // Ten extra bytes cover the longest prefix: marker, count marker and an 8-byte count.
        out.reserve(s.size() + 10);
        putCount(out, 0x50, quint64(s.size()));
        for (QChar c : s)
            out.append(char(c.unicode()));
    } else {
        out.reserve(2 * s.size() + 10);
        // The count is in UTF-16 units, not bytes, so a surrogate pair counts as two. A lone
        // U+00E9 becomes 61 00 E9.
        putCount(out, 0x60, quint64(s.size()));
        for (QChar c : s)
            putBe(out, c.unicode(), 2);
    }
    return out;
}

// An object reference that does not fit the file's width: the append is
// abandoned for a full write.
struct NeedsFull {
    QString why;
};
// The value itself cannot be encoded (an empty value, or containers nested too deep), so a full
// write would not help either.
struct Unwritable {};

// Serves one write: finish() moves the tables out. The old index is held by reference and must
// outlive the encoder.
class Encoder
{
public:
    Encoder(const Plist::FileIndex &old, quint64 at, int refSize)
        : m_old(old), m_at(at), m_pos(at), m_refSize(refSize)
    {
        // With 2-byte references the limit is 65536, so 65535 is the last usable index. Width 8 is
        // set apart because shifting a 64-bit value by 64 is undefined.
        m_refLimit = refSize >= 8 ? std::numeric_limits<quint64>::max() : (quint64(1) << (8 * refSize));
        m_offsets = old.offsets;
        // Nothing counts as in use until this write meets it, so objects that have left the value
        // become free slots for the next append.
        m_live.assign(old.offsets.size(), false);
        // Only slots already dead in the old index are offered. One that was live may still be
        // found through the old lookups later in this walk, so it must not be overwritten here.
        for (quint64 i = old.offsets.size(); i > 0; --i)
            if (!old.live[i - 1])
                m_free.push_back(i - 1); // popped from the back: lowest first
        if (at == 0)
            emitBytes(QByteArray("bplist00", HeaderSize));
    }

    Plist::EncodedWrite finish(const PlistValue &top)
    {
        // Has to come first: it places every object, and only then are the table's position and
        // contents final.
        const quint64 topIndex = node(top, 0);
        const quint64 tableAt = m_pos;
        // Each offset is below the table, so the table's own position bounds
        // the width of its entries.
        const int offsetSize = intSize(tableAt);
        QByteArray tail;
        tail.reserve(qsizetype(m_offsets.size()) * offsetSize + TrailerSize);
        for (quint64 off : m_offsets)
            putBe(tail, off, offsetSize);
        // Room for the seal, whose check skips these five bytes.
        putBe(tail, 0, 5);
        tail.append(char(0)); // sort version
        tail.append(char(offsetSize));
        tail.append(char(m_refSize));
        putBe(tail, m_offsets.size(), 8);
        putBe(tail, topIndex, 8);
        putBe(tail, tableAt, 8);
        // m_pos does not include the tail yet, so the sum is where the file will end. Sealing must
        // precede emitBytes, which copies the tail.
        PlistBinaryFormat::seal(reinterpret_cast<quint8 *>(tail.data()) + tail.size() - TrailerSize,
                                m_pos + quint64(tail.size()));
        emitBytes(tail);
        flush();

        Plist::EncodedWrite w;
        w.at = m_at;
        w.size = m_pos - m_at;
        w.pieces = std::move(m_pieces);
        Plist::FileIndex &n = w.next;
        n.end = m_pos;
        n.refSize = m_refSize;
        n.top = topIndex;
        n.offsets = std::move(m_offsets);
        n.live = std::move(m_live);
        // Tables and trailers of earlier saves are left out, so they count as unused. After a full
        // write this equals the whole size.
        n.liveBytes = m_liveBytes + HeaderSize + quint64(tail.size());
        // Both lookups hold just the objects met in this write, so a later append cannot find one
        // whose slot has been given away.
        n.blocks = std::move(m_blocks);
        n.small = std::move(m_small);
        n.mapping = m_old.mapping;
        return w;
    }

private:
    quint64 node(const PlistValue &v, int depth)
    {
        switch (v.type()) {
        case PlistValue::Type::None: throw Unwritable{};
        case PlistValue::Type::Boolean: return small(QByteArray(1, v.boolean() ? char(0x09) : char(0x08)));
        case PlistValue::Type::Integer: {
            QByteArray e;
            // Written as 16 bytes with a zero upper half, because the reader takes 8-byte integers
            // as signed and 2^63 would come back negative.
            if (v.integerIsUnsigned()) {
                e.append(char(0x14));
                putBe(e, 0, 8);
                putBe(e, v.unsignedInteger(), 8);
            } else if (v.integer() < 0) {
                // Negative numbers take all 8 bytes: the reader does not sign-extend shorter ones,
                // and -1 stored as FF would read as 255.
                e.append(char(0x13));
                putBe(e, quint64(v.integer()), 8);
            } else {
                const int s = intSize(quint64(v.integer()));
                e.append(char(0x10 | sizeShift(s)));
                putBe(e, quint64(v.integer()), s);
            }
            return small(e);
        }
        case PlistValue::Type::Real: {
            QByteArray e;
            putReal(e, 0x23, v.real());
            return small(e);
        }
        case PlistValue::Type::Date: {
            QByteArray e;
            putReal(e, 0x33, v.date().secondsSince2001);
            return small(e);
        }
        case PlistValue::Type::Uid: {
            QByteArray e;
            const int s = intSize(v.uid().value);
            // The nibble holds the width minus one, not its exponent as for integers: 4 bytes give
            // 0x83.
            e.append(char(0x80 | (s - 1)));
            putBe(e, v.uid().value, s);
            return small(e);
        }
        case PlistValue::Type::String: return small(encodeString(v.string()));
        case PlistValue::Type::Data: return data(v.data());
        case PlistValue::Type::Array: {
            // The top value has depth 0, so containers may sit at depths 0 to 511 and their leaves
            // at 512, the deepest level the reader accepts.
            if (depth >= MaxDepth)
                throw Unwritable{};
            const PlistArrayRef a = v.array();
            std::vector<quint64> refs;
            refs.reserve(size_t(a->size()));
            for (const PlistValue &e : *a)
                refs.push_back(node(e, depth + 1));
            QByteArray e;
            putCount(e, 0xA0, refs.size());
            for (quint64 r : refs)
                putBe(e, r, m_refSize);
            // The encoding is made of child indexes, so an unchanged container whose children kept
            // theirs yields the same bytes and can be reused. A changed leaf alters the containers
            // above it.
            return small(e);
        }
        case PlistValue::Type::Dict: {
            if (depth >= MaxDepth)
                throw Unwritable{};
            const PlistDictRef d = v.dict();
            std::vector<quint64> refs;
            refs.reserve(size_t(2 * d->size()));
            // The format wants all key references, then all value references (k1 k2 v1 v2), so the
            // two loops must visit the entries in the same order.
            for (auto it = d->cbegin(); it != d->cend(); ++it)
                refs.push_back(small(encodeString(it.key())));
            for (auto it = d->cbegin(); it != d->cend(); ++it)
                refs.push_back(node(it.value(), depth + 1));
            QByteArray e;
            putCount(e, 0xD0, quint64(d->size()));
            for (quint64 r : refs)
                putBe(e, r, m_refSize);
            return small(e);
        }
        }
        throw Unwritable{};
    }

    quint64 data(const QByteArray &bytes)
    {
        if (bytes.size() < Plist::IdentityBlockSize) {
            QByteArray e;
            putCount(e, 0x40, quint64(bytes.size()));
            e.append(bytes);
            return small(e);
        }
        // Large blocks are looked up by address and length, which avoids building an encoding that
        // copies them.
        const Plist::FileIndex::BlockKey key{bytes.constData(), bytes.size()};
        if (auto hit = m_blocks.find(key); hit != m_blocks.end())
            return hit->second.index;
        Plist::FileIndex::Block block;
        if (auto old = m_old.blocks.find(key); old != m_old.blocks.end()) {
            block = old->second;
            markLive(block.index, block.bytes);
        } else {
            QByteArray header;
            putCount(header, 0x40, quint64(bytes.size()));
            block.index = place(quint64(header.size() + bytes.size()));
            block.bytes = quint64(header.size() + bytes.size());
            // Holds a share of the array, so that an owned buffer is not freed and its address
            // reused while the key exists.
            block.keep = bytes;
            emitBytes(header);
            // The header must enter the pieces before its block. The block then becomes a piece of
            // its own without passing through m_run, so m_pos is advanced by hand.
            flush();
            m_pieces.append(bytes);
            m_pos += quint64(bytes.size());
        }
        m_blocks.emplace(key, block);
        return block.index;
    }

    quint64 small(const QByteArray &encoding)
    {
        if (auto hit = m_small.constFind(encoding); hit != m_small.cend())
            return *hit;
        quint64 index;
        if (auto old = m_old.small.constFind(encoding); old != m_old.small.cend()) {
            index = *old;
            markLive(index, quint64(encoding.size()));
        } else {
            index = place(quint64(encoding.size()));
            emitBytes(encoding);
        }
        // Reused encodings are recorded too, or the next index would lose them.
        m_small.insert(encoding, index);
        return index;
    }

    void markLive(quint64 index, quint64 bytes)
    {
        // The test keeps an object that is referred to many times from being counted more than
        // once.
        if (!m_live[index]) {
            m_live[index] = true;
            m_liveBytes += bytes;
        }
    }

    // A table slot for a new object that starts at the current position.
    quint64 place(quint64 bytes)
    {
        quint64 index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
            // Only the new table points here; the old bytes and the old table stay untouched in
            // the file.
            m_offsets[index] = m_pos;
        } else {
            index = m_offsets.size();
            if (index >= m_refLimit)
                throw NeedsFull{QStringLiteral("more than %1 objects for %2-byte references").arg(m_refLimit).arg(m_refSize)};
            m_offsets.push_back(m_pos);
            m_live.push_back(false);
        }
        markLive(index, bytes);
        return index;
    }

    void emitBytes(const QByteArray &bytes)
    {
        m_run.append(bytes);
        m_pos += quint64(bytes.size());
    }

    void flush()
    {
        if (!m_run.isEmpty()) {
            m_pieces.append(m_run);
            m_run.clear();
        }
    }

    const Plist::FileIndex &m_old;
    const quint64 m_at;
    // Position in the file, not in the pieces; it includes bytes still waiting in m_run.
    quint64 m_pos;
    const int m_refSize;
    quint64 m_refLimit;
    std::vector<quint64> m_offsets;
    std::vector<bool> m_live;
    std::vector<quint64> m_free;
    quint64 m_liveBytes = 0;
    std::unordered_map<Plist::FileIndex::BlockKey, Plist::FileIndex::Block, Plist::FileIndex::BlockKeyHash> m_blocks;
    QHash<QByteArray, quint64> m_small;
    QByteArray m_run;
    Plist::Pieces m_pieces;
};

// An upper bound of the objects of a value (every node counted, as if
// nothing were shared), for the reference width of a full write.
quint64 countNodes(const PlistValue &v, int depth)
{
    // Cutting off here cannot make the width too small, since the encoder refuses such a value
    // anyway.
    if (depth > MaxDepth)
        return 0;
    quint64 n = 1;
    if (v.isArray()) {
        for (const PlistValue &e : *v.array())
            n += countNodes(e, depth + 1);
    } else if (v.isDict()) {
        const PlistDictRef d = v.dict();
        // One key per entry; the loop adds the values. A dictionary of two numbers counts 1 + 2 +
        // 2 = 5.
        n += quint64(d->size());
        for (const PlistValue &e : *d)
            n += countNodes(e, depth + 1);
    }
    return n;
}

} // namespace

namespace Plist {

EncodedWrite encodeFull(const PlistValue &top, const FileIndex &carry)
{
    const quint64 bound = countNodes(top, 0);
    // Appends keep the width chosen here, and a bound under 2^30 leaves 4-byte references ample
    // room for added objects.
    const int refSize = bound < RoomyObjectCount ? 2 : bound < (quint64(1) << 30) ? 4 : 8;
    const FileIndex empty;
    try {
        Encoder encoder(empty, 0, refSize);
        EncodedWrite w = encoder.finish(top);
        w.kind = EncodedWrite::Kind::Full;
        // The encoder saw an empty index, so the mapping has to be taken from the caller's.
        w.next.mapping = carry.mapping;
        return w;
    } catch (const Unwritable &) {
    } catch (const NeedsFull &) {
    }
    return {};
}

EncodedWrite encodeForFile(const PlistValue &top, const FileIndex &current)
{
    QString why;
    if (current.isEmpty()) {
        why = QStringLiteral("no file to append to");
    } else {
        try {
            Encoder encoder(current, current.end, current.refSize);
            EncodedWrite w = encoder.finish(top);
            // An append is kept while at most half of the file is unused. With an end of 1000 and
            // 400 bytes in use, 600 are unused and the file is written anew.
            const quint64 unused = w.next.end - w.next.liveBytes;
            if (unused <= w.next.liveBytes) {
                w.kind = EncodedWrite::Kind::Append;
                return w;
            }
            why = QStringLiteral("%1 unused bytes against %2 in use").arg(unused).arg(w.next.liveBytes);
        } catch (const Unwritable &) {
            return {};
        } catch (const NeedsFull &n) {
            why = n.why;
        }
    }
    EncodedWrite w = encodeFull(top, current);
    if (w.kind == EncodedWrite::Kind::Full)
        w.fullBecause = why;
    return w;
}

bool writePieces(const Pieces &pieces, ByteSink &sink)
{
    // Order matters, and a failure stops at once; the sink has then already received the earlier
    // pieces.
    for (const QByteArray &piece : pieces)
        if (!sink.write(piece))
            return false;
    return true;
}

} // namespace Plist
