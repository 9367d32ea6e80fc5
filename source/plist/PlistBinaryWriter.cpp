// Binary property-list writer, format version 1.0 ("bplist00").
//
// The clip file holds pictures of tens of megabytes, so the writer works in two
// passes over a flat list of the objects: the first measures every object so
// that the output is allocated once at its final size, the second copies each
// data block straight into place. Nothing is uniqued: a clip file has a few
// hundred objects, and uniquing would cost a hash of every data block.

#include "PlistCodec.h"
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

int intSize(quint64 v)
{
    if (v <= 0xFF)
        return 1;
    if (v <= 0xFFFF)
        return 2;
    if (v <= 0xFFFFFFFFull)
        return 4;
    return 8;
}

int sizeShift(int bytes)
{
    return bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : 3;
}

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

class Output
{
public:
    explicit Output(char *p) : m_p(p) {}
    void byte(quint8 b) { *m_p++ = char(b); }
    void be(quint64 v, int bytes)
    {
        for (int i = bytes - 1; i >= 0; --i)
            *m_p++ = char(quint8(v >> (8 * i)));
    }
    void raw(const char *data, qsizetype n)
    {
        if (n > 0)
            std::memcpy(m_p, data, size_t(n));
        m_p += n;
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
    char *pos() const { return m_p; }

private:
    char *m_p;
};

qsizetype stringSize(const QString &s, bool ascii)
{
    return countHeaderSize(quint64(s.size())) + (ascii ? s.size() : 2 * s.size());
}

void writeString(Output &out, const QString &s, bool ascii)
{
    if (ascii) {
        out.count(0x50, quint64(s.size()));
        char *p = out.pos();
        for (QChar c : s)
            *p++ = char(c.unicode());
        out = Output(p);
    } else {
        out.count(0x60, quint64(s.size()));
        for (QChar c : s)
            out.be(c.unicode(), 2);
    }
}

} // namespace

namespace Plist {

QByteArray writeBinary(const PlistValue &top)
{
    if (top.isNone())
        return {};

    // Flatten breadth first: the children of a container get consecutive
    // indexes, so the container only needs its first child's index.
    std::vector<Node> nodes;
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
            return {};
        case PlistValue::Type::String:
            n.ascii = isAscii(v.string());
            break;
        case PlistValue::Type::Array: {
            if (depth >= MaxDepth)
                return {};
            const PlistArray &a = *v.array();
            n.firstChild = qsizetype(nodes.size());
            n.childCount = a.size();
            for (const PlistValue &e : a)
                nodes.push_back(Node{&e, nullptr, 0, 0, depth + 1, false});
            break;
        }
        case PlistValue::Type::Dict: {
            if (depth >= MaxDepth)
                return {};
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
    const int refSize = intSize(objectCount - 1);

    // First pass: the size of every object, hence the offsets.
    qsizetype objectsSize = 0;
    for (const Node &n : nodes) {
        if (!n.value) {
            objectsSize += stringSize(*n.key, n.ascii);
            continue;
        }
        const PlistValue &v = *n.value;
        switch (v.type()) {
        case PlistValue::Type::Boolean: objectsSize += 1; break;
        case PlistValue::Type::Integer:
            if (v.integerIsUnsigned())
                objectsSize += 17;
            else if (v.integer() < 0)
                objectsSize += 9;
            else
                objectsSize += 1 + intSize(quint64(v.integer()));
            break;
        case PlistValue::Type::Real:
        case PlistValue::Type::Date: objectsSize += 9; break;
        case PlistValue::Type::Uid: objectsSize += 1 + intSize(v.uid().value); break;
        case PlistValue::Type::String: objectsSize += stringSize(v.string(), n.ascii); break;
        case PlistValue::Type::Data: {
            const qsizetype len = v.data().size();
            objectsSize += countHeaderSize(quint64(len)) + len;
            break;
        }
        case PlistValue::Type::Array:
            objectsSize += countHeaderSize(quint64(n.childCount)) + n.childCount * refSize;
            break;
        case PlistValue::Type::Dict:
            objectsSize += countHeaderSize(quint64(n.childCount)) + 2 * n.childCount * refSize;
            break;
        case PlistValue::Type::None: return {};
        }
    }
    const quint64 offsetTableOffset = 8 + quint64(objectsSize);
    // The largest offset is that of the last object, below the table itself.
    const int offsetSize = intSize(offsetTableOffset - 1);
    const qsizetype total = qsizetype(offsetTableOffset + objectCount * offsetSize + 32);

    QByteArray result = PlistMemory::uninitialized(total);
    char *const base = result.data();
    Output out(base);
    out.raw("bplist00", 8);

    std::vector<quint64> offsets;
    offsets.reserve(nodes.size());
    for (const Node &n : nodes) {
        offsets.push_back(quint64(out.pos() - base));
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
            // data() answers a shallow (shared) copy: no bytes move until here.
            const QByteArray d = v.data();
            out.count(0x40, quint64(d.size()));
            out.raw(d.constData(), d.size());
            break;
        }
        case PlistValue::Type::Array:
            out.count(0xA0, quint64(n.childCount));
            for (qsizetype c = 0; c < n.childCount; ++c)
                out.be(quint64(n.firstChild + c), refSize);
            break;
        case PlistValue::Type::Dict:
            out.count(0xD0, quint64(n.childCount));
            for (qsizetype c = 0; c < 2 * n.childCount; ++c)
                out.be(quint64(n.firstChild + c), refSize);
            break;
        case PlistValue::Type::None: return {};
        }
    }
    Q_ASSERT(quint64(out.pos() - base) == offsetTableOffset);
    for (quint64 off : offsets)
        out.be(off, offsetSize);
    // Trailer: 5 unused bytes, the sort version, then the sizes and counts.
    out.be(0, 5);
    out.byte(0);
    out.byte(quint8(offsetSize));
    out.byte(quint8(refSize));
    out.be(objectCount, 8);
    out.be(0, 8); // the top object is always the first
    out.be(offsetTableOffset, 8);
    Q_ASSERT(out.pos() - base == total);
    return result;
}

} // namespace Plist
