/*
 * Keeps the clipboard as an ordered list of types with their data, where a null QByteArray marks a
 * type without data. Our own copy runs declareTypes() and then setData() for its types, while
 * copyFromOtherApplication() swaps the whole list at once.
 */
#include "MemoryPasteboard.h"

QStringList MemoryPasteboard::types() const
{
    QStringList result;
    for (const Entry &entry : m_entries)
        result << entry.first;
    return result;
}

std::optional<QByteArray> MemoryPasteboard::dataForType(const QString &type) const
{
    for (const Entry &entry : m_entries) {
        if (entry.first == type)
            return entry.second.isNull() ? std::nullopt : std::optional<QByteArray>(entry.second);
    }
    return std::nullopt;
}

qint64 MemoryPasteboard::declareTypes(const QStringList &types, QObject *)
{
    m_entries.clear();
    for (const QString &type : types)
        m_entries.append({type, QByteArray()});
    ++m_declareCount;
    ++m_changeCount;
    emit changed();
    return m_changeCount;
}

bool MemoryPasteboard::setData(const QByteArray &data, const QString &type)
{
    // Fills only a type already in the list and leaves the change count alone, since
    // declareTypes() has announced the change.
    for (Entry &entry : m_entries) {
        if (entry.first == type) {
            entry.second = data;
            return true;
        }
    }
    return false;
}

void MemoryPasteboard::copyFromOtherApplication(const QList<Entry> &entries)
{
    m_entries = entries;
    // m_declareCount stays as it is, which tells a foreign copy from our own.
    ++m_changeCount;
    emit changed();
}

std::optional<QByteArray> MemoryPasteboard::serve(const QString &type)
{
    const std::optional<QByteArray> data = dataForType(type);
    if (data)
        emit dataServed(type);
    return data;
}
