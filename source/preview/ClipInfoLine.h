#pragma once

#include "PreviewController.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The info line under the preview pane: when the clip was copied, then the
// pixel size of its first picture or the site its web archive came from.
namespace ClipInfoLine {

// The 24-hour and 12-hour formats of the locale dictionary.
inline const QString format24h = QStringLiteral("%d.%m %y - %H:%M:%S");
inline const QString format12h = QStringLiteral("%d.%m %y - %I:%M:%S%p");

// The line for a clip read through `clip`; empty when the filtered list
// holds no clip (clipCount 0) or there is no clip. Reads picture headers
// only, never decodes a whole picture.
QString currentMetaData(int clipCount, const PreviewController *clip, const QString &timeDateFormat);

// A local time written with a strftime format (in the C locale, so that
// %p is "AM" or "PM" whatever the desktop's language).
QString formatDate(const QDateTime &time, const QString &format);

// The size of the picture in data, from its header; none when no image
// reader takes it.
std::optional<QSize> pictureSize(const QByteArray &data);

// The host of a web archive's main URL, else the last component of its
// path; empty when the archive cannot be read.
QString webArchiveSource(const QByteArray &archive);

// The paste-as-type menu of the pane: one item per type that has a display
// name, tagged with the type's index in the clip's type list.
struct MenuItem {
    QString title;
    int tag = 0;
    bool operator==(const MenuItem &) const = default;
};
QList<MenuItem> pasteTypeMenuItems(const QStringList &types);

} // namespace ClipInfoLine
