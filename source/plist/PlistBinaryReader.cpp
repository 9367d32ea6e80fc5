// Binary property-list reader ("bplist00").
//
// The input is untrusted (a clip file may be truncated by a crash, or be any
// file at all), so every offset, count and reference is checked against the
// bytes that are really there before it is used. Objects are decoded on demand
// from the top object down, with the objects on the current path marked so
// that a reference loop is an error instead of an endless recursion.

#include "PlistCodec.h"
#include "PlistMemory.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr int MaxDepth = 512;
constexpr qsizetype TrailerSize = 32;
constexpr qsizetype HeaderSize = 8;

struct Failure {
    QString message;
};

class BinaryReader
{
public:
    BinaryReader(const QByteArray &bytes, Plist::DataBlocks blocks)
        : m_data(reinterpret_cast<const quint8 *>(bytes.constData())), m_size(quint64(bytes.size())),
          m_referToInput(blocks == Plist::DataBlocks::Referenced)
    {
    }

    bool m_keepSoundEntries = false;
    int m_dropped = 0;

    PlistReadResult read()
    {
        PlistReadResult result;
        try {
            readTrailer();
            result.value = readObject(m_topObject, 0);
        } catch (const Failure &f) {
            result.value = {};
            result.error = f.message;
        }
        return result;
    }

private:
    [[noreturn]] static void fail(const QString &message) { throw Failure{message}; }

    quint64 be(quint64 pos, int bytes) const
    {
        quint64 v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | m_data[pos + quint64(i)];
        return v;
    }

    void readTrailer()
    {
        if (m_size < quint64(HeaderSize + TrailerSize))
            fail(QStringLiteral("binary property list is too short (%1 bytes)").arg(m_size));
        if (std::memcmp(m_data, "bplist00", 8) != 0)
            fail(QStringLiteral("not a binary property list of version 00"));
        const quint64 t = m_size - quint64(TrailerSize);
        m_offsetSize = m_data[t + 6];
        m_refSize = m_data[t + 7];
        m_objectCount = be(t + 8, 8);
        m_topObject = be(t + 16, 8);
        m_offsetTable = be(t + 24, 8);
        m_objectsEnd = m_offsetTable;
        if (m_offsetSize < 1 || m_offsetSize > 8)
            fail(QStringLiteral("invalid offset size %1 in trailer").arg(m_offsetSize));
        if (m_refSize < 1 || m_refSize > 8)
            fail(QStringLiteral("invalid object reference size %1 in trailer").arg(m_refSize));
        if (m_objectCount == 0)
            fail(QStringLiteral("binary property list has no objects"));
        if (m_topObject >= m_objectCount)
            fail(QStringLiteral("top object %1 is outside the object table").arg(m_topObject));
        if (m_offsetTable < quint64(HeaderSize) || m_offsetTable > t)
            fail(QStringLiteral("offset table at %1 lies outside the file").arg(m_offsetTable));
        if (m_objectCount > (t - m_offsetTable) / m_offsetSize)
            fail(QStringLiteral("offset table of %1 entries does not fit in the file").arg(m_objectCount));
        // Every object takes at least its marker byte between the header and
        // the offset table. Checked before the per-object tables below are
        // made, so that a damaged count cannot ask for memory the file could
        // never fill.
        if (m_objectCount > m_offsetTable - quint64(HeaderSize))
            fail(QStringLiteral("%1 objects cannot fit in %2 bytes of object data")
                     .arg(m_objectCount)
                     .arg(m_offsetTable - quint64(HeaderSize)));
        m_onPath.assign(size_t(m_objectCount), false);
        // A container may be referenced more than once, and each reference
        // gives a fresh copy; cap the expansion so that a small file of shared
        // references cannot make us build billions of values.
        m_budget = m_objectCount * 16 + 1'000'000;
    }

    quint64 objectOffset(quint64 index) const
    {
        const quint64 off = be(m_offsetTable + index * m_offsetSize, m_offsetSize);
        if (off < quint64(HeaderSize) || off >= m_objectsEnd)
            fail(QStringLiteral("object %1 has offset %2 outside the object area").arg(index).arg(off));
        return off;
    }

    void need(quint64 pos, quint64 bytes, const char *what) const
    {
        if (pos > m_objectsEnd || bytes > m_objectsEnd - pos)
            fail(QStringLiteral("truncated %1 at offset %2").arg(QLatin1StringView(what)).arg(pos));
    }

    // Reads the count of a data, string or container object; pos is moved past
    // it. The count is checked against the bytes left for `unit`-sized items.
    quint64 readCount(quint8 marker, quint64 &pos, quint64 unit, const char *what) const
    {
        quint64 count = marker & 0x0F;
        if (count == 0x0F) {
            need(pos, 1, what);
            const quint8 intMarker = m_data[pos];
            if ((intMarker & 0xF0) != 0x10 || (intMarker & 0x0F) > 3)
                fail(QStringLiteral("invalid count of %1 at offset %2").arg(QLatin1StringView(what)).arg(pos));
            const int bytes = 1 << (intMarker & 0x0F);
            need(pos + 1, quint64(bytes), what);
            count = be(pos + 1, bytes);
            pos += 1 + quint64(bytes);
        }
        if (pos > m_objectsEnd || count > (m_objectsEnd - pos) / unit)
            fail(QStringLiteral("%1 of %2 items at offset %3 does not fit in the file")
                     .arg(QLatin1StringView(what))
                     .arg(count)
                     .arg(pos));
        return count;
    }

    quint64 readRef(quint64 pos) const
    {
        const quint64 ref = be(pos, m_refSize);
        if (ref >= m_objectCount)
            fail(QStringLiteral("object reference %1 is outside the object table").arg(ref));
        return ref;
    }

    double readReal(quint64 pos, int bytes) const
    {
        if (bytes == 4) {
            const quint32 bits = quint32(be(pos, 4));
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return double(f);
        }
        const quint64 bits = be(pos, 8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    PlistValue readObject(quint64 index, int depth)
    {
        if (depth > MaxDepth)
            fail(QStringLiteral("objects nested deeper than %1 levels").arg(MaxDepth));
        if (m_budget == 0)
            fail(QStringLiteral("shared object references expand to too many values"));
        --m_budget;
        if (auto hit = m_cache.find(index); hit != m_cache.end())
            return hit->second; // strings and data are implicitly shared
        if (m_onPath[index])
            fail(QStringLiteral("object %1 contains itself").arg(index));

        quint64 pos = objectOffset(index);
        const quint8 marker = m_data[pos];
        ++pos;
        const quint8 low = marker & 0x0F;
        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x08)
                return PlistValue(false);
            if (marker == 0x09)
                return PlistValue(true);
            fail(QStringLiteral("unsupported object 0x%1 at offset %2").arg(marker, 2, 16, QLatin1Char('0')).arg(pos - 1));
        case 0x1: {
            if (low > 4)
                fail(QStringLiteral("invalid integer size at offset %1").arg(pos - 1));
            const int bytes = 1 << low;
            need(pos, quint64(bytes), "integer");
            if (bytes < 8)
                return PlistValue(qint64(be(pos, bytes)));
            if (bytes == 8)
                return PlistValue(qint64(be(pos, 8)));
            // 128-bit: only the values that fit 64 bits, signed or unsigned.
            const quint64 high = be(pos, 8), lowWord = be(pos + 8, 8);
            if (high == 0)
                return PlistValue::fromUnsigned(lowWord);
            if (high == ~quint64(0) && (lowWord >> 63))
                return PlistValue(qint64(lowWord));
            fail(QStringLiteral("integer at offset %1 does not fit 64 bits").arg(pos - 1));
        }
        case 0x2: {
            if (low != 2 && low != 3)
                fail(QStringLiteral("invalid real size at offset %1").arg(pos - 1));
            const int bytes = 1 << low;
            need(pos, quint64(bytes), "real");
            return PlistValue(readReal(pos, bytes));
        }
        case 0x3:
            if (marker != 0x33)
                fail(QStringLiteral("invalid date marker at offset %1").arg(pos - 1));
            need(pos, 8, "date");
            return PlistValue(PlistDate{readReal(pos, 8)});
        case 0x4: {
            const quint64 n = readCount(marker, pos, 1, "data");
            if (m_referToInput)
                return cache(index, PlistValue(QByteArray::fromRawData(reinterpret_cast<const char *>(m_data + pos), qsizetype(n))));
            QByteArray data = PlistMemory::uninitialized(qsizetype(n));
            if (n > 0)
                std::memcpy(data.data(), m_data + pos, size_t(n));
            return cache(index, PlistValue(data));
        }
        case 0x5: {
            const quint64 n = readCount(marker, pos, 1, "ASCII string");
            for (quint64 i = 0; i < n; ++i)
                if (m_data[pos + i] >= 0x80)
                    fail(QStringLiteral("non-ASCII byte in ASCII string at offset %1").arg(pos + i));
            return cache(index, PlistValue(QString::fromLatin1(reinterpret_cast<const char *>(m_data + pos), qsizetype(n))));
        }
        case 0x6: {
            const quint64 n = readCount(marker, pos, 2, "UTF-16 string");
            QString s(qsizetype(n), Qt::Uninitialized);
            char16_t *out = reinterpret_cast<char16_t *>(s.data());
            for (quint64 i = 0; i < n; ++i)
                out[i] = char16_t(be(pos + 2 * i, 2));
            for (quint64 i = 0; i < n; ++i) {
                if (QChar::isHighSurrogate(out[i])) {
                    if (i + 1 < n && QChar::isLowSurrogate(out[i + 1])) {
                        ++i;
                        continue;
                    }
                    fail(QStringLiteral("unpaired surrogate in UTF-16 string at offset %1").arg(pos + 2 * i));
                }
                if (QChar::isLowSurrogate(out[i]))
                    fail(QStringLiteral("unpaired surrogate in UTF-16 string at offset %1").arg(pos + 2 * i));
            }
            return cache(index, PlistValue(s));
        }
        case 0x7: {
            // UTF-8 strings come from later format versions; cheap to accept.
            const quint64 n = readCount(marker, pos, 1, "UTF-8 string");
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QString s = decoder(QByteArrayView(m_data + pos, qsizetype(n)));
            if (decoder.hasError())
                fail(QStringLiteral("invalid UTF-8 string at offset %1").arg(pos));
            return cache(index, PlistValue(s));
        }
        case 0x8: {
            const int bytes = low + 1;
            if (bytes > 8)
                fail(QStringLiteral("UID at offset %1 is longer than 8 bytes").arg(pos - 1));
            need(pos, quint64(bytes), "UID");
            return PlistValue(PlistUid{be(pos, bytes)});
        }
        case 0xA: {
            const quint64 n = readCount(marker, pos, m_refSize, "array");
            auto array = std::make_shared<PlistArray>();
            array->reserve(qsizetype(n));
            m_onPath[index] = true;
            for (quint64 i = 0; i < n; ++i) {
                if (depth > 0 || !m_keepSoundEntries) {
                    array->append(readObject(readRef(pos + i * m_refSize), depth + 1));
                    continue;
                }
                // A damaged entry of the top list costs that entry alone.
                try {
                    array->append(readObject(readRef(pos + i * m_refSize), depth + 1));
                } catch (const Failure &) {
                    std::fill(m_onPath.begin(), m_onPath.end(), false);
                    m_onPath[index] = true;
                    array->append(PlistValue());
                    ++m_dropped;
                }
            }
            m_onPath[index] = false;
            return PlistValue(std::move(array));
        }
        case 0xD: {
            const quint64 n = readCount(marker, pos, 2 * quint64(m_refSize), "dictionary");
            auto dict = std::make_shared<PlistDict>();
            m_onPath[index] = true;
            const quint64 values = pos + n * m_refSize;
            for (quint64 i = 0; i < n; ++i) {
                const PlistValue key = readObject(readRef(pos + i * m_refSize), depth + 1);
                if (!key.isString())
                    fail(QStringLiteral("dictionary key at offset %1 is not a string").arg(pos + i * m_refSize));
                dict->insert(key.string(), readObject(readRef(values + i * m_refSize), depth + 1));
            }
            m_onPath[index] = false;
            return PlistValue(std::move(dict));
        }
        default:
            fail(QStringLiteral("unsupported object 0x%1 at offset %2").arg(marker, 2, 16, QLatin1Char('0')).arg(pos - 1));
        }
    }

    PlistValue cache(quint64 index, PlistValue value)
    {
        m_cache.emplace(index, value);
        return value;
    }

    const quint8 *m_data;
    quint64 m_size;
    bool m_referToInput;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_topObject = 0;
    quint64 m_offsetTable = 0;
    quint64 m_objectsEnd = 0;
    quint64 m_budget = 0;
    std::vector<bool> m_onPath;
    // Decoded strings and data by object index, so that many references to
    // one big data block share it instead of copying it each time.
    std::unordered_map<quint64, PlistValue> m_cache;
};

// Whether the bytes can start an XML document: after an optional byte-order
// mark and blank space, the first character is '<'. Looked at before the
// parser sees the bytes, so that a large file of anything else (zeros, a
// picture) is refused at once instead of being scanned whole.
bool mayBeXml(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE"))
        return true; // UTF-16: the parser decodes it
    // Blank space before the document is bounded too: no writer puts pages of it there.
    const qsizetype end = std::min<qsizetype>(bytes.size(), 4096);
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < end && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r'))
        ++i;
    return i < end && bytes[i] == '<';
}

} // namespace

namespace Plist {

PlistReadResult readBinary(const QByteArray &bytes)
{
    return BinaryReader(bytes, DataBlocks::Copied).read();
}

PlistReadResult readBinary(const QByteArray &bytes, DataBlocks blocks)
{
    return BinaryReader(bytes, blocks).read();
}

PlistReadResult readBinaryKeepingSoundEntries(const QByteArray &bytes, DataBlocks blocks, int *dropped)
{
    BinaryReader reader(bytes, blocks);
    reader.m_keepSoundEntries = true;
    PlistReadResult result = reader.read();
    if (dropped)
        *dropped = reader.m_dropped;
    return result;
}

PlistReadResult read(const QByteArray &bytes)
{
    if (bytes.startsWith("bplist"))
        return readBinary(bytes);
    if (!mayBeXml(bytes))
        return {{}, QStringLiteral("neither a binary nor an XML property list")};
    return readXml(bytes);
}

} // namespace Plist
