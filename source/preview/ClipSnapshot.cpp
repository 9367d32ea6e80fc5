/*
 * Freezes a clip into a private copy that can be drawn while the live record goes on changing. The
 * factories copy the record and, where a store is given, collect the Trellion texts up front. The
 * getters then answer from that copy and the two text tables, so they need neither the store nor a
 * lock.
 */
#include "ClipSnapshot.h"

#include "ClipControl.h"
#include "ClipDescriptions.h"
#include "TypeCatalogue.h"

#include <QTextDocument>

namespace {

// Recurses through dictionaries and arrays, building a new container at each level and keeping the
// order of array items. Leaves are returned as they are.
PlistValue deepCopy(const PlistValue &value)
{
    switch (value.type()) {
    case PlistValue::Type::Dict: {
        auto copy = std::make_shared<PlistDict>();
        const PlistDictRef dict = value.dict();
        for (auto it = dict->cbegin(); it != dict->cend(); ++it)
            copy->insert(it.key(), deepCopy(it.value()));
        return PlistValue(copy);
    }
    case PlistValue::Type::Array: {
        auto copy = std::make_shared<PlistArray>();
        const PlistArrayRef array = value.array();
        copy->reserve(array->size());
        for (const PlistValue &item : *array)
            copy->append(deepCopy(item));
        return PlistValue(copy);
    }
    default:
        return value; // strings and data blocks are implicitly shared
    }
}

const QStringList trellionTypes = {IBMenuItemPboardType, IBSubmenuItemPboardType};

} // namespace

ClipRecord deepCopyOfRecord(const ClipRecord &record)
{
    // A null record stays null instead of becoming an empty dictionary.
    if (!record)
        return {};
    return deepCopy(PlistValue(record)).dict();
}

std::shared_ptr<const ClipSnapshot> ClipSnapshot::ofSelectedClip(ClipControl &store)
{
    return ofRecord(store.currentDict(), &store);
}

std::shared_ptr<const ClipSnapshot> ClipSnapshot::ofRecord(const ClipRecord &record, ClipControl *store)
{
    if (!record)
        return nullptr;
    // Filled through a non-const pointer here, then handed out as const, so its tables no longer
    // change once a reader has it.
    auto snapshot = std::make_shared<ClipSnapshot>();
    snapshot->m_live = record;
    snapshot->m_record = deepCopyOfRecord(record);
    // The Trellion plug-in is loaded (and asked) here on the main thread,
    // and only for the rare clip that needs it.
    if (store && ClipDescriptions::mayNeedTrellion(snapshot->m_record)) {
        // Without a store this step is skipped, both tables stay empty and each lookup answers "No
        // Preview".
        const QStringList types = snapshot->types();
        for (const QString &type : trellionTypes) {
            if (!types.contains(type))
                continue;
            snapshot->m_trellionShort.insert(type, store->shortFromTrellionForType(type, record));
            snapshot->m_trellionPreview.insert(type, store->fromTrellionForType(type));
        }
    }
    return snapshot;
}

QStringList ClipSnapshot::types() const
{
    return ClipDescriptions::typesOf(m_record);
}

std::optional<QByteArray> ClipSnapshot::currentDataForType(const QString &type) const
{
    return ClipDescriptions::dataForDict(m_record, type);
}

std::optional<QString> ClipSnapshot::currentString() const
{
    // The plain text is the styled preview's characters, so each call builds a whole document.
    const std::unique_ptr<QTextDocument> text = previewString();
    return ClipDescriptions::charactersOf(*text);
}

std::unique_ptr<QTextDocument> ClipSnapshot::previewString() const
{
    // The callback holds its own copy of the table, so it does not depend on this snapshot staying
    // alive. It ignores its record argument because the texts were gathered for this one clip.
    const QHash<QString, QString> shortTexts = m_trellionShort;
    return ClipDescriptions::previewStringForDict(
        m_record, [shortTexts](const QString &type, const ClipRecord &) {
            return shortTexts.value(type, QStringLiteral("No Preview"));
        });
}

std::optional<PlistDate> ClipSnapshot::currentDate() const
{
    // A missing entry or one of another kind counts as no date.
    const PlistValue date = plistLookup(m_record, ClipKeys::date);
    if (date.type() != PlistValue::Type::Date)
        return std::nullopt;
    return date.date();
}

QString ClipSnapshot::fromTrellionForType(const QString &type) const
{
    return m_trellionPreview.value(type, QStringLiteral("No Preview"));
}
