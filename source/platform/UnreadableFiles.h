#pragma once

#include <QString>

// What the user had is never destroyed: a clip file or settings file that
// could not be used whole is kept beside it, under a name that no other
// kept file has, before anything is written in its place.
namespace UnreadableFiles {

enum class How {
    Move, // the entry itself goes aside, whatever it is (file, folder, pipe, link)
    Copy, // the file stays in place and a copy of its bytes goes aside
};

// "<path>.unreadable-<yyyyMMdd-HHmmss>-<n>" with the smallest n from 1 up
// that no entry of the folder has yet.
QString nameFor(const QString &path, int n);

// Keeps the entry at path aside and answers the name it is kept under, or
// an empty string when that failed (error says why). A copy is a hard link
// where the file system allows it (instant, and the atomic save that
// replaces the file leaves it alone), else a copy of the bytes that is
// synced to disk before this returns.
QString keepAside(const QString &path, How how, QString *error = nullptr);

} // namespace UnreadableFiles
