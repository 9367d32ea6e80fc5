// Binary property-list writer, format version 1.0 ("bplist00").
//
// The clip file holds pictures of tens of megabytes, so the writer works in two
// passes over a flat list of the objects: the first measures every object, so
// that every offset is known before the first byte goes out (and the byte-array
// form allocates its result once, at its final size); the second streams the
// objects in order, each data block straight from the value into the sink. Nothing is uniqued: a clip file has a few
// hundred objects, and uniquing would cost a hash of every data block.

#include "PlistCodec.h"
#include "PlistBinaryFormat.h"
#include "PlistMemory.h"

#include <cstring>
#include <limits>
#include <vector>

namespace {

// Containers are shared references and a program bug could make one contain
// itself; the same limit as the reader keeps such a value from looping.
constexpr int MaxDepth = 512;

struct Node {
    const PlistValue *value = nullptr; // null for a dictionary key
    const QString *key = nullptr;
    qsizetype firstChild = 0; // index of the first key / element
    qsizetype childCount = 0;
    int depth = 0;
    bool ascii = false; // for strings
};

using PlistBinaryFormat::intSize;
using PlistBinaryFormat::sizeShift;

// Marker byte plus, for counts of 15 and more, the integer object that holds it.
qsizetype countHeaderSize(quint64 count)
{
    return count < 15 ? 1 : 2 + intSize(count);
}

bool isAscii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Small objects are gathered in a staging buffer and handed to the sink in
// large pieces; data blocks bypass it and go to the sink as they are, so a
// save never holds a second copy of a picture.
class Output
{
public:
    explicit Output(ByteSink &sink) : m_sink(sink), m_buffer(size_t(StagingSize)) {}

    void byte(quint8 b)
    {
        room(1);
        m_buffer[size_t(m_used++)] = char(b);
    }
    void be(quint64 v, int bytes)
    {
        room(bytes);
        for (int i = bytes - 1; i >= 0; --i)
            m_buffer[size_t(m_used++)] = char(quint8(v >> (8 * i)));
    }
    void raw(const char *data, qsizetype n)
    {
        if (n >= StagingSize / 2) {
            flush();
            m_total += quint64(n);
            if (m_ok)
                m_ok = m_sink.write(data, n);
            return;
        }
        room(n);
        if (n > 0)
            std::memcpy(&m_buffer[size_t(m_used)], data, size_t(n));
        m_used += n;
    }
    void count(quint8 type, quint64 n)
    {
        if (n < 15) {
            byte(quint8(type | n));
        } else {
            byte(quint8(type | 0x0F));
            const int s = intSize(n);
            byte(quint8(0x10 | sizeShift(s)));
            be(n, s);
        }
    }
    void real(quint8 marker, double d)
    {
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        byte(marker);
        be(bits, 8);
    }
    // Bytes handed over so far, staged ones included.
    quint64 position() const { return m_total; }
    // Hands the staged bytes to the sink; answers whether every write so far
    // was taken.
    bool flush()
    {
        if (m_ok && m_used > 0)
            m_ok = m_sink.write(m_buffer.data(), m_used);
        m_used = 0;
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    static constexpr qsizetype StagingSize = 64 * 1024;

    // Makes room for n more staged bytes (n is small) and counts them.
    void room(qsizetype n)
    {
        if (m_used + n > StagingSize)
            flush();
        m_total += quint64(n);
    }

    ByteSink &m_sink;
    std::vector<char> m_buffer;
    qsizetype m_used = 0;
    quint64 m_total = 0;
    bool m_ok = true;
};

qsizetype stringSize(const QString &s, bool ascii)
{
    return countHeaderSize(quint64(s.size())) + (ascii ? s.size() : 2 * s.size());
}

void writeString(Output &out, const QString &s, bool ascii)
{
    if (ascii) {
        out.count(0x50, quint64(s.size()));
        for (QChar c : s)
            out.byte(quint8(c.unicode()));
    } else {
        out.count(0x60, quint64(s.size()));
        for (QChar c : s)
            out.be(c.unicode(), 2);
    }
}

// Writes into a byte array allocated once at the file's final size.
class ArraySink : public ByteSink
{
public:
    explicit ArraySink(char *begin, qsizetype size) : m_p(begin), m_left(size) {}
    bool write(const char *data, qsizetype n) override
    {
        if (n > m_left)
            return false;
        std::memcpy(m_p, data, size_t(n));
        m_p += n;
        m_left -= n;
        return true;
    }

private:
    char *m_p;
    qsizetype m_left;
};

// The two passes of the writer: prepare() flattens the value and measures
// every object; stream() then writes the file front to back.
class Encoder
{
public:
    bool prepare(const PlistValue &top);
    quint64 size() const { return m_offsetTableOffset + m_nodes.size() * quint64(m_offsetSize) + 32; }
    bool stream(ByteSink &sink) const;

private:
    std::vector<Node> m_nodes;
    std::vector<quint64> m_offsets;
    int m_refSize = 1;
    int m_offsetSize = 1;
    quint64 m_offsetTableOffset = 0;
};

bool Encoder::prepare(const PlistValue &top)
{
    if (top.isNone())
        return false;

    // Flatten breadth first: the children of a container get consecutive
    // indexes, so the container only needs its first child's index.
    std::vector<Node> &nodes = m_nodes;
    nodes.clear();
    nodes.push_back(Node{&top, nullptr, 0, 0, 0, false});
    for (size_t i = 0; i < nodes.size(); ++i) {
        Node &n = nodes[i];
        if (!n.value) {
            n.ascii = isAscii(*n.key);
            continue;
        }
        const PlistValue &v = *n.value;
        const int depth = n.depth;
        switch (v.type()) {
        case PlistValue::Type::None:
            return false;
        case PlistValue::Type::String:
            n.ascii = isAscii(v.string());
            break;
        case PlistValue::Type::Array: {
            if (depth >= MaxDepth)
                return false;
            const PlistArray &a = *v.array();
            n.firstChild = qsizetype(nodes.size());
            n.childCount = a.size();
            for (const PlistValue &e : a)
                nodes.push_back(Node{&e, nullptr, 0, 0, depth + 1, false});
            break;
        }
        case PlistValue::Type::Dict: {
            if (depth >= MaxDepth)
                return false;
            const PlistDict &d = *v.dict();
            n.firstChild = qsizetype(nodes.size());
            n.childCount = d.size();
            for (auto it = d.cbegin(); it != d.cend(); ++it)
                nodes.push_back(Node{nullptr, &it.key(), 0, 0, depth + 1, false});
            for (auto it = d.cbegin(); it != d.cend(); ++it)
                nodes.push_back(Node{&it.value(), nullptr, 0, 0, depth + 1, false});
            break;
        }
        default:
            break;
        }
    }
    // `n` above may dangle after push_back; it is not used past the switch.

    const quint64 objectCount = nodes.size();
    m_refSize = intSize(objectCount - 1);

    // The size of every object, hence the offsets.
    m_offsets.clear();
    m_offsets.reserve(nodes.size());
    quint64 offset = 8; // after "bplist00"
    for (const Node &n : nodes) {
        m_offsets.push_back(offset);
        if (!n.value) {
            offset += stringSize(*n.key, n.ascii);
            continue;
        }
        const PlistValue &v = *n.value;
        switch (v.type()) {
        case PlistValue::Type::Boolean: offset += 1; break;
        case PlistValue::Type::Integer:
            if (v.integerIsUnsigned())
                offset += 17;
            else if (v.integer() < 0)
                offset += 9;
            else
                offset += 1 + intSize(quint64(v.integer()));
            break;
        case PlistValue::Type::Real:
        case PlistValue::Type::Date: offset += 9; break;
        case PlistValue::Type::Uid: offset += 1 + intSize(v.uid().value); break;
        case PlistValue::Type::String: offset += stringSize(v.string(), n.ascii); break;
        case PlistValue::Type::Data: {
            const qsizetype len = v.data().size();
            offset += countHeaderSize(quint64(len)) + len;
            break;
        }
        case PlistValue::Type::Array:
            offset += countHeaderSize(quint64(n.childCount)) + n.childCount * m_refSize;
            break;
        case PlistValue::Type::Dict:
            offset += countHeaderSize(quint64(n.childCount)) + 2 * n.childCount * m_refSize;
            break;
        case PlistValue::Type::None: return false;
        }
    }
    m_offsetTableOffset = offset;
    // The largest offset is that of the last object, below the table itself.
    m_offsetSize = intSize(m_offsetTableOffset - 1);
    return true;
}

bool Encoder::stream(ByteSink &sink) const
{
    Output out(sink);
    out.raw("bplist00", 8);
    for (size_t i = 0; i < m_nodes.size() && out.ok(); ++i) {
        const Node &n = m_nodes[i];
        Q_ASSERT(out.position() == m_offsets[i]);
        if (!n.value) {
            writeString(out, *n.key, n.ascii);
            continue;
        }
        const PlistValue &v = *n.value;
        switch (v.type()) {
        case PlistValue::Type::Boolean: out.byte(v.boolean() ? 0x09 : 0x08); break;
        case PlistValue::Type::Integer:
            if (v.integerIsUnsigned()) {
                out.byte(0x14);
                out.be(0, 8);
                out.be(v.unsignedInteger(), 8);
            } else if (v.integer() < 0) {
                out.byte(0x13);
                out.be(quint64(v.integer()), 8);
            } else {
                const int s = intSize(quint64(v.integer()));
                out.byte(quint8(0x10 | sizeShift(s)));
                out.be(quint64(v.integer()), s);
            }
            break;
        case PlistValue::Type::Real: out.real(0x23, v.real()); break;
        case PlistValue::Type::Date: out.real(0x33, v.date().secondsSince2001); break;
        case PlistValue::Type::Uid: {
            const int s = intSize(v.uid().value);
            out.byte(quint8(0x80 | (s - 1)));
            out.be(v.uid().value, s);
            break;
        }
        case PlistValue::Type::String: writeString(out, v.string(), n.ascii); break;
        case PlistValue::Type::Data: {
            // data() answers a shallow (shared) copy: the block goes to the
            // sink straight from the record's own bytes.
            const QByteArray d = v.data();
            out.count(0x40, quint64(d.size()));
            out.raw(d.constData(), d.size());
            break;
        }
        case PlistValue::Type::Array:
            out.count(0xA0, quint64(n.childCount));
            for (qsizetype c = 0; c < n.childCount; ++c)
                out.be(quint64(n.firstChild + c), m_refSize);
            break;
        case PlistValue::Type::Dict:
            out.count(0xD0, quint64(n.childCount));
            for (qsizetype c = 0; c < 2 * n.childCount; ++c)
                out.be(quint64(n.firstChild + c), m_refSize);
            break;
        case PlistValue::Type::None: return false;
        }
    }
    if (!out.ok())
        return false;
    Q_ASSERT(out.position() == m_offsetTableOffset);
    for (quint64 off : m_offsets)
        out.be(off, m_offsetSize);
    // Trailer: 5 unused bytes, the sort version, then the sizes and counts.
    out.be(0, 5);
    out.byte(0);
    out.byte(quint8(m_offsetSize));
    out.byte(quint8(m_refSize));
    out.be(m_nodes.size(), 8);
    out.be(0, 8); // the top object is always the first
    out.be(m_offsetTableOffset, 8);
    Q_ASSERT(out.position() == size());
    return out.flush();
}

} // namespace

namespace Plist {

QByteArray writeBinary(const PlistValue &top)
{
    Encoder encoder;
    if (!encoder.prepare(top))
        return {};
    const qsizetype total = qsizetype(encoder.size());
    QByteArray result = PlistMemory::uninitialized(total);
    ArraySink sink(result.data(), total);
    if (!encoder.stream(sink))
        return {};
    return result;
}

bool writeBinary(const PlistValue &top, ByteSink &sink)
{
    Encoder encoder;
    return encoder.prepare(top) && encoder.stream(sink);
}

} // namespace Plist
