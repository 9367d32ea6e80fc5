#pragma once

// Appending saves of a binary property list.
//
// A binary property list is read from its end: the 32-byte trailer names the
// offset table, the table gives every object's position, and objects refer to
// each other by their index in that table. Nothing forces the objects to sit
// in the order of the table, so a file can grow by appending: new objects,
// then a new table that keeps the index of every object still in use and adds
// the new ones, then a new trailer. Readers that know nothing of this (python
// plistlib, plistutil) read the result as an ordinary binary property list;
// the bytes before the new table that no object uses any more are never looked
// at.
//
// The clip file is the reason: a history holds pictures of tens of megabytes,
// and a capture of a short text must not write them again. Data blocks that
// are already in the file are recognised by identity (the bytes they point
// to, kept alive by the index) and referred to by their old index; small
// objects (strings, numbers, the records and arrays themselves) are
// recognised by their encoding, so an unchanged record is not written again
// either.
//
// An object reference has one width for the whole file (the trailer's), and
// objects written earlier keep theirs; a full write therefore chooses a width
// with room to grow. When an append would need a wider reference, or when the
// bytes that nothing uses any more would exceed those in use, the encoder
// answers a full (compacting) write instead, which the caller writes as a new
// file and renames into place.

#include "ByteSink.h"
#include "PlistCodec.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Plist {

class MappedFile;

// The bytes of a write, in order: runs of small encoded objects, and the data
// blocks of the values themselves, shared with them rather than copied, so
// that a save never holds a second copy of the clips' data.
using Pieces = QList<QByteArray>;

// Data blocks at least this long are recognised by identity, shorter ones by
// their bytes.
inline constexpr qsizetype IdentityBlockSize = 256;

// What an appending write must know of a binary property-list file: its
// length, its offset table and which of its objects the current top value
// uses, with a way to find them again from a value.
struct FileIndex {
    struct BlockKey {
        const char *data = nullptr;
        qsizetype size = 0;
        bool operator==(const BlockKey &) const = default;
    };
    struct BlockKeyHash {
        size_t operator()(const BlockKey &k) const
        {
            return std::hash<const char *>()(k.data) ^ (std::hash<qsizetype>()(k.size) << 1);
        }
    };
    struct Block {
        quint64 index = 0;
        quint64 bytes = 0; // of the object, marker and count included
        // Holds the bytes so that their address cannot be reused for other
        // bytes while the index refers to it. A block that points into a
        // mapped file holds nothing: `mapping` keeps that alive.
        QByteArray keep;
    };

    quint64 end = 0; // the file's length up to the end of its last trailer
    int refSize = 0;
    quint64 top = 0;
    std::vector<quint64> offsets; // the offset table of the last trailer
    std::vector<bool> live;       // the objects that the top value uses
    quint64 liveBytes = 0;        // their bytes, with the header, table and trailer
    std::unordered_map<BlockKey, Block, BlockKeyHash> blocks; // long data blocks in use
    QHash<QByteArray, quint64> small;                         // other objects in use, by encoding
    // The mapping that the loaded value's data blocks point into, if any.
    std::shared_ptr<const MappedFile> mapping;

    bool isEmpty() const { return end == 0; }
    quint64 objectCount() const { return offsets.size(); }
};

// One write of a value: where its bytes go and what the file is afterwards.
struct EncodedWrite {
    enum class Kind { Failed, Append, Full };
    Kind kind = Kind::Failed;
    quint64 at = 0;     // file offset of the first byte: the old end for an append, 0 for a full write
    quint64 size = 0;   // bytes in `pieces`
    Pieces pieces;
    FileIndex next;     // the file after the write
    QString fullBecause; // why a full write was chosen; empty for an append
};

// Encodes `top` for the file that `current` describes: an append when that is
// possible and allowed, else a full write of a new file. A value that cannot
// be written (type None) gives Kind::Failed.
EncodedWrite encodeForFile(const PlistValue &top, const FileIndex &current);

// Always a full write. `carry` is the index of the file it replaces: the
// value's blocks may still point into that file's mapping. A full write's object references are 2 bytes wide up
// to RoomyObjectCount objects, so that appends have room to add objects.
EncodedWrite encodeFull(const PlistValue &top, const FileIndex &carry = {});
inline constexpr quint64 RoomyObjectCount = 16384;

// The result of reading a file that later saves may append to.
struct AppendableRead {
    PlistReadResult read;
    FileIndex index;       // empty unless the data blocks point into a mapping
    quint64 fileSize = 0;
    quint64 validEnd = 0;  // bytes after this are a torn append; the caller truncates them
    // The newest complete save did not read whole: its damaged records were
    // left out (entries of type None), or its trailer was one bit off. The
    // file is not appended to (the index is empty).
    bool damaged = false;
    bool torn() const { return validEnd < fileSize; }
};

// Reads a property-list file held in `file`. Every save of ours ends in a
// sealed trailer (PlistBinaryFormat.h), so a file ends in a complete save
// exactly when its last trailer is sealed (or is one bit away from it: a
// damaged trailer, repaired). Otherwise the newest sealed trailer before it
// ends the last complete save, and the bytes after it are a torn append: the
// search runs backwards from the end, so it covers the torn append only.
// A file that holds no seal at all (written before saves were sealed, or by
// another program) is complete when it reads; else the newest trailer before
// its end that ends exactly where its table does and whose value reads is
// used. A complete save that does not read whole keeps its sound records
// (damaged).
// With a mapping (whose bytes `file` must be), data blocks of the value point
// into it instead of being copied, and the answer carries the index for
// appends.
AppendableRead readAppendable(const QByteArray &file, std::shared_ptr<const MappedFile> mapping = {});

// Finds the end of the newest complete save of `file` by the rules above:
// the file's length, the end of an earlier trailer, or 0 when there is none.
quint64 findValidEnd(const QByteArray &file);

// Whether a sealed trailer of ours ends at `end`.
bool endsSealed(const QByteArray &file, quint64 end);

// Reads the index of the objects of a file that a value read from it (with
// data blocks pointing into `file`) uses. Empty when the file cannot be
// indexed. The index refers to the bytes of `file` by address: they must
// outlive it.
FileIndex indexFile(const QByteArray &file, quint64 end);

// Hands the pieces of a write to a sink, in order. Answers false at the
// first piece that the sink refuses.
bool writePieces(const Pieces &pieces, ByteSink &sink);

} // namespace Plist
