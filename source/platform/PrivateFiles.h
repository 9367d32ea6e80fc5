#pragma once

#include <QByteArray>
#include <QString>

// Files that hold clipboard history or settings: only the user may read them.
namespace PrivateFiles {

// Creates the folder and any missing parents; folders created here get mode
// 0700. Answers whether the folder exists afterwards.
bool makeFolder(const QString &path);

// Writes the file atomically (temporary file in the same folder, fsync,
// rename) with mode 0600. The folder must exist. Answers success.
bool writeAtomically(const QString &path, const QByteArray &bytes);

// The user's home folder (HOME; tests set their own).
QString homeFolder();

} // namespace PrivateFiles
