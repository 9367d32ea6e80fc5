#pragma once

#include "PlistValue.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// One clip: "types" (type names in the clipboard's order), "dates" (the data
// of each type), "preview" (always empty data, kept for the file format),
// "date", "sticky" and the optional custom title. One object, shared by every
// list that holds it.
using ClipRecord = PlistDictRef;
using ClipList = QList<ClipRecord>;

namespace ClipKeys {
inline const QString types = QStringLiteral("types");
inline const QString dates = QStringLiteral("dates");
inline const QString preview = QStringLiteral("preview");
inline const QString date = QStringLiteral("date");
inline const QString sticky = QStringLiteral("sticky");
} // namespace ClipKeys

// A new record holding these types with their data, and the empty preview.
inline ClipRecord makeClipRecord(const QStringList &types, const QList<QByteArray> &data)
{
    auto typeArray = std::make_shared<PlistArray>();
    for (const QString &type : types)
        typeArray->append(PlistValue(type));
    auto dataArray = std::make_shared<PlistArray>();
    for (const QByteArray &block : data)
        dataArray->append(PlistValue(block));
    auto record = std::make_shared<PlistDict>();
    record->insert(ClipKeys::types, PlistValue(typeArray));
    record->insert(ClipKeys::dates, PlistValue(dataArray));
    record->insert(ClipKeys::preview, PlistValue(QByteArray("")));
    return record;
}
