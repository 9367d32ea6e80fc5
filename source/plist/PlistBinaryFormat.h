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

} // namespace PlistBinaryFormat
