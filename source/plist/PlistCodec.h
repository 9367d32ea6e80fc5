#pragma once

#include "ByteSink.h"
#include "PlistValue.h"

#include <QString>

// Result of reading a property list: the value, or a failure with a reason.
struct PlistReadResult {
    PlistValue value;
    QString error; // empty on success
    bool ok() const { return error.isEmpty(); }
};

namespace Plist {

// Reads a binary ("bplist00") or XML property list. Every container and data
// block in the result is a fresh object that the caller may change.
// Malformed input gives a failure with a reason, never a crash.
PlistReadResult read(const QByteArray &bytes);
PlistReadResult readBinary(const QByteArray &bytes);
PlistReadResult readXml(const QByteArray &bytes);

// How a binary read answers data blocks: as fresh copies, or as views of the
// input (QByteArray::fromRawData) for input that the caller keeps alive and
// unchanged while any block is in use, such as a read-only mapped file. A view
// is copied by Qt as soon as anyone changes it.
enum class DataBlocks { Copied, Referenced };
PlistReadResult readBinary(const QByteArray &bytes, DataBlocks blocks);
// The same, but an entry of a top-level array that does not read is given
// as a value of type None (counted in `dropped`) instead of failing the
// whole read: damage inside one record of a list costs that record alone.
PlistReadResult readBinaryKeepingSoundEntries(const QByteArray &bytes, DataBlocks blocks, int *dropped);

// Writes the binary format, version 1.0. A value of type None cannot be
// written and gives an empty result.
QByteArray writeBinary(const PlistValue &value);

// The same file streamed into a sink: every object is measured first, then
// the header, the objects, the offset table and the trailer are written in
// order. Data blocks go to the sink straight from the value's own byte
// arrays, so the memory this takes is the object table, not the file.
// Answers false when the value cannot be written (nothing is written then)
// or the sink refused a piece (the sink holds a partial file then).
bool writeBinary(const PlistValue &value, ByteSink &sink);

} // namespace Plist
