#pragma once

#include <QColor>
#include <QString>

// The coloured labels that a file may carry, read from the Finder
// information other desktops keep in the file's extended attribute
// "user.com.apple.FinderInfo" (written by Netatalk, Samba's fruit module and
// file managers that copy such files). The file renderer draws a file name
// in its label colour. Both operations keep no state and are safe on any
// thread.
namespace FileLabels {

// The label index 0 to 7 of the file at `path`: bits 1 to 3 of the 16-bit
// big-endian Finder flags at bytes 8 and 9 of the attribute. 0 (no label)
// when the file has no such attribute or cannot be read.
int finderLabelOfPath(const QString &path);

// The index taken from a Finder flags word.
constexpr int labelFromFinderFlags(quint16 flags)
{
    return (flags & 0x000E) >> 1;
}

// The colour of a label index; black for 0 and for anything outside 0 to 7.
QColor labelColorForIndex(int index);

} // namespace FileLabels
