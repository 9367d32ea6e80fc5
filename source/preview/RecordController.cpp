#include "RecordController.h"

#include "ClipControl.h"

namespace {
PlistValue snapshotValue(const PlistValue &value)
{
    if (const PlistArrayRef array = value.array()) {
        auto copy = std::make_shared<PlistArray>();
        copy->reserve(array->size());
        for (const PlistValue &entry : std::as_const(*array))
            copy->append(snapshotValue(entry));
        return PlistValue(copy);
    }
    if (const PlistDictRef dict = value.dict()) {
        auto copy = std::make_shared<PlistDict>();
        for (auto it = dict->cbegin(); it != dict->cend(); ++it)
            copy->insert(it.key(), snapshotValue(it.value()));
        return PlistValue(copy);
    }
    return value;
}
} // namespace

ClipRecord RecordController::snapshotOf(const ClipRecord &record)
{
    if (!record)
        return record;
    return snapshotValue(PlistValue(record)).dict();
}

QStringList RecordController::types() const
{
    QStringList result;
    if (const PlistArrayRef types = plistLookup(m_record, ClipKeys::types).array()) {
        for (const PlistValue &type : std::as_const(*types))
            result << type.string();
    }
    return result;
}

std::optional<QByteArray> RecordController::currentDataForType(const QString &type) const
{
    return ClipControl::dataForDict(m_record, type);
}

std::optional<QString> RecordController::currentString() const
{
    if (!m_record)
        return std::nullopt;
    if (ClipControl *store = ClipControl::controller())
        return store->stringForDict(m_record, 500);
    return ClipControl::stringForDict(m_record);
}

std::unique_ptr<QTextDocument> RecordController::previewString() const
{
    ClipControl *store = ClipControl::controller();
    if (!m_record || !store)
        return nullptr;
    return store->getPreviewStringForDict(m_record);
}

std::optional<PlistDate> RecordController::currentDate() const
{
    const PlistValue date = plistLookup(m_record, ClipKeys::date);
    if (date.type() != PlistValue::Type::Date)
        return std::nullopt;
    return date.date();
}
