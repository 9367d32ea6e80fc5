#pragma once

#include <QImage>
#include <QString>

// Icons of files and programs from the desktop's icon theme (by the file's
// MIME type), falling back to the widget style's generic file and folder
// icons. Qt's icon loader caches in shared state, so the lookups here are
// serialised; they may run on the render thread.
namespace FileIcons {

// The icon of the file at `path` at up to `size` pixels square; null when
// there is none.
QImage iconForFile(const QString &path, int size);

// The icon that the theme has under `name` (a program's icon name); null
// when the theme has none.
QImage themeIcon(const QString &name, int size);

} // namespace FileIcons
