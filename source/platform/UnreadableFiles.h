#pragma once

#include <QByteArray>
#include <QString>

// What the user had is never destroyed: a clip file or settings file that
// could not be used whole is kept beside it, under a name that no other
// kept file has, before anything is written in its place.
namespace UnreadableFiles {

enum class How {
    Move, // the entry itself goes aside, whatever it is (file, folder, pipe, link)
    Copy, // the file stays in place and a copy of its bytes goes aside
};

// Why a file is kept: the word in its kept name.
enum class Kind {
    Unreadable, // could not be used whole
    Changed,    // another program changed or replaced it while we ran
    Torn,       // the bytes of a save that a crash cut short
    Original,   // read, but not as it was written: kept before it is written over
};

// "<path>.<kind>-<yyyyMMdd-HHmmss>-<n>" (kind "unreadable", "changed",
// "torn" or "original") with the smallest n from 1 up that no entry of the folder has yet.
QString nameFor(const QString &path, int n, Kind kind = Kind::Unreadable);

// Keeps the entry at path aside and answers the name it is kept under, or
// an empty string when that failed (error says why). A copy is a new file
// with the same bytes, synced to disk before this returns; never a hard
// link, whose bytes would change with the file's.
QString keepAside(const QString &path, How how, QString *error = nullptr, Kind kind = Kind::Unreadable);

// Keeps the given bytes in a new file beside path, named as above.
QString keepBytesAside(const QString &path, const QByteArray &bytes, Kind kind, QString *error = nullptr);

} // namespace UnreadableFiles
