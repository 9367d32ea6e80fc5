// Feeds arbitrary bytes to the property-list readers. Whatever they accept
// must also survive being written again and read back to the same value.
// The same bytes are also read as a clip file that saves append to (the
// search for the newest valid trailer behind a torn tail), and a value that
// reads is written, appended to and cut at a point chosen by the input, to
// check that an append reads back and that a torn one reads as the state
// before it.

#include "PlistAppend.h"
#include "PlistCodec.h"

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray joined(const Plist::Pieces &pieces)
{
    QByteArray all;
    for (const QByteArray &p : pieces)
        all += p;
    return all;
}

bool sameEncoding(const PlistValue &a, const PlistValue &b)
{
    // By encoding rather than by value: a NaN real is not equal to itself.
    return Plist::writeBinary(a) == Plist::writeBinary(b);
}

void appendAndTear(const PlistValue &value, const uint8_t *data, size_t size)
{
    const Plist::EncodedWrite full = Plist::encodeFull(value);
    if (full.kind != Plist::EncodedWrite::Kind::Full)
        std::abort();
    const QByteArray file = joined(full.pieces);
    if (quint64(file.size()) != full.size)
        std::abort();
    // Read it back with blocks pointing into the file, as a mapped load does,
    // so that the index finds them by identity.
    const PlistReadResult loaded = Plist::readBinary(file, Plist::DataBlocks::Referenced);
    if (!loaded.ok() || !sameEncoding(loaded.value, value))
        std::abort();
    const Plist::FileIndex index = Plist::indexFile(file, quint64(file.size()));
    if (index.isEmpty())
        std::abort();

    // The next state: the loaded value inside a new top array, beside a
    // data block taken from the input.
    auto top = std::make_shared<PlistArray>();
    top->append(loaded.value);
    top->append(PlistValue(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
    const PlistValue next(top);
    const Plist::EncodedWrite append = Plist::encodeForFile(next, index);
    // Failed: the value was already as deep as the writer goes, and one more
    // level is too many. Full: too many unused bytes; nothing to append.
    if (append.kind != Plist::EncodedWrite::Kind::Append)
        return;
    const QByteArray tail = joined(append.pieces);
    const PlistReadResult whole = Plist::readBinary(file + tail);
    if (!whole.ok() || !sameEncoding(whole.value, next))
        std::abort();
    const qsizetype cut = size > 0 ? qsizetype(data[0] * 257 + (size > 1 ? data[1] : 0)) % tail.size() : 0;
    const Plist::AppendableRead torn = Plist::readAppendable(file + tail.left(cut));
    if (!torn.read.ok() || torn.validEnd != quint64(file.size()) || !sameEncoding(torn.read.value, value))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const PlistReadResult result = Plist::read(bytes);
    if (result.ok() && result.value.isNone())
        std::abort(); // success must answer a value

    // The reader of appended files: with a valid end it must agree with the
    // plain reader, and whatever it recovers must read on its own.
    const Plist::AppendableRead appendable = Plist::readAppendable(bytes);
    if (result.ok() && !appendable.read.ok())
        std::abort();
    // A file that reads whole is torn only after a sealed save of ours: what
    // follows a seal without one of its own was cut short.
    if (result.ok() && appendable.torn() && !Plist::endsSealed(bytes, appendable.validEnd))
        std::abort();
    if (appendable.read.ok() && appendable.torn()) {
        const QByteArray kept = QByteArray::fromRawData(bytes.constData(), qsizetype(appendable.validEnd));
        int dropped = 0;
        const PlistReadResult again = appendable.damaged
                                        ? Plist::readBinaryKeepingSoundEntries(kept, Plist::DataBlocks::Copied, &dropped)
                                        : Plist::readBinary(kept);
        if (!again.ok() || !sameEncoding(again.value, appendable.read.value))
            std::abort();
    }

    if (!result.ok())
        return 0;
    const QByteArray again = Plist::writeBinary(result.value);
    if (again.isEmpty())
        std::abort();
    const PlistReadResult back = Plist::readBinary(again);
    if (!back.ok())
        std::abort();
    if (Plist::writeBinary(back.value) != again)
        std::abort();
    appendAndTear(back.value, data, size);
    return 0;
}
