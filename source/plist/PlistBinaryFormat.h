#pragma once

#include <QtGlobal>

// Sizes shared by the binary property-list writers (the full writer and the
// appending one): the width of a big-endian unsigned integer, and the size
// exponent that an integer or count marker stores for it.
namespace PlistBinaryFormat {

// The fewest of 1, 2, 4 or 8 bytes that hold v.
inline int intSize(quint64 v)
{
    if (v <= 0xFF)
        return 1;
    if (v <= 0xFFFF)
        return 2;
    if (v <= 0xFFFFFFFFull)
        return 4;
    return 8;
}

// log2 of a width of 1, 2, 4 or 8 bytes.
inline int sizeShift(int bytes)
{
    return bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : 3;
}

// The seal of a save of the clip file. A trailer's first five bytes are
// unused by the format (every reader skips them, and other writers leave
// them zero); a save of ours puts there a check of the trailer's other bytes
// and of the trailer's own place in the file. A save that a crash cut short
// therefore never ends in a sealed trailer, not even when the bytes where it
// was cut happen to hold a property list (a clip may be one), because a
// trailer copied from elsewhere names another place. The check is never zero,
// so a sealed trailer tells itself from another writer's.
inline quint64 sealOf(const quint8 *trailer, quint64 end)
{
    quint64 h = 0xcbf29ce484222325ull; // FNV-1a, 64 bits
    for (int i = 5; i < 32; ++i) {
        h ^= trailer[i];
        h *= 0x100000001b3ull;
    }
    for (int i = 0; i < 8; ++i) {
        h ^= quint8(end >> (8 * i));
        h *= 0x100000001b3ull;
    }
    return ((h >> 24) & 0xFFFFFFFFFFull) | 1;
}

// Writes the seal into the first five bytes of a trailer that will end at
// `end`.
inline void seal(quint8 *trailer, quint64 end)
{
    const quint64 s = sealOf(trailer, end);
    for (int i = 0; i < 5; ++i)
        trailer[i] = quint8(s >> (8 * (4 - i)));
}

inline bool isSealed(const quint8 *trailer, quint64 end)
{
    quint64 s = 0;
    for (int i = 0; i < 5; ++i)
        s = (s << 8) | trailer[i];
    return s != 0 && s == sealOf(trailer, end);
}

inline bool isUnsealed(const quint8 *trailer)
{
    return trailer[0] == 0 && trailer[1] == 0 && trailer[2] == 0 && trailer[3] == 0 && trailer[4] == 0;
}

} // namespace PlistBinaryFormat
