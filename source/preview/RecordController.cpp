#include "RecordController.h"

#include "ClipDescriptions.h"
#include "ClipSnapshot.h"

namespace {
// Interface-builder texts come from a plug-in of the store; the preview
// picture maker, which may run off the main thread, never loads it.
QString noTrellionText(const QString &, const ClipRecord &)
{
    return QStringLiteral("No Preview");
}
} // namespace

ClipRecord RecordController::snapshotOf(const ClipRecord &record)
{
    return deepCopyOfRecord(record);
}

QStringList RecordController::types() const
{
    return ClipDescriptions::typesOf(m_record);
}

std::optional<QByteArray> RecordController::currentDataForType(const QString &type) const
{
    return ClipDescriptions::dataForDict(m_record, type);
}

std::optional<QString> RecordController::currentString() const
{
    if (!m_record)
        return std::nullopt;
    return ClipDescriptions::stringForDict(m_record, 500, noTrellionText);
}

std::unique_ptr<QTextDocument> RecordController::previewString() const
{
    if (!m_record)
        return nullptr;
    return ClipDescriptions::previewStringForDict(m_record, noTrellionText);
}

std::optional<PlistDate> RecordController::currentDate() const
{
    const PlistValue date = plistLookup(m_record, ClipKeys::date);
    if (date.type() != PlistValue::Type::Date)
        return std::nullopt;
    return date.date();
}
