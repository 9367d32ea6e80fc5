#pragma once

#include <QByteArray>

// How much of a clip's data the descriptions read. A title needs at most a
// thousand characters, so a 50 MB text or a huge rich text is only read as
// far as that needs: every description then costs about the same, whatever
// the size of the clip.
namespace TextPrefix {

// The most bytes of RTF and of HTML that the styled preview text reads. RTF
// is read by our own single-pass reader, which also stops as soon as it has
// enough text; HTML goes to Qt's reader, which is much slower per byte.
inline constexpr qsizetype rtfBytes = 512 * 1024;
inline constexpr qsizetype htmlBytes = 256 * 1024;

// UTF-8 bytes that hold at least `characters` UTF-16 code units when there
// are that many: a code point takes at most four bytes and gives at least
// one code unit. Never less than one character's worth, so that even a
// limit of 0 can tell an empty text from a non-empty one.
constexpr qsizetype utf8BytesFor(qsizetype characters)
{
    return 4 * (characters > 0 ? characters : 1);
}

// At most maxBytes of the bytes from `from` on, cut back to the start of a
// UTF-8 character so that no character is split in two. Bytes that are not
// UTF-8 are cut at maxBytes less at most three.
QByteArray utf8(const QByteArray &bytes, qsizetype maxBytes, qsizetype from = 0);

// How many leading bytes are 0x20 and below (spaces, tabs, line breaks,
// other control characters). In UTF-8 such bytes are always whole
// characters.
qsizetype leadingBlanks(const QByteArray &bytes);

} // namespace TextPrefix
