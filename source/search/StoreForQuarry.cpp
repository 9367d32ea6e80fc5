/*
 * Passes clip records to a search plug-in as untyped shared pointers and maps the pointers it
 * answers with back to listed records, keeping the order of the hits.
 */
#include "StoreForQuarry.h"

#include "ClipControl.h"

QList<QuarryClip> StoreForQuarry::clips()
{
    QList<QuarryClip> handles;
    const ClipList &all = m_store.clips();
    handles.reserve(all.size());
    for (const ClipRecord &record : all)
        handles.append(handleOf(record));
    return handles;
}

ClipRecord StoreForQuarry::recordOf(const QuarryClip &handle)
{
    // Every handle a plug-in holds came from handleOf().
    return std::static_pointer_cast<PlistDict>(std::const_pointer_cast<void>(handle));
}

QString StoreForQuarry::stringForDict(const QuarryClip &dict, int length)
{
    const ClipRecord record = recordOf(dict);
    return record ? m_store.stringForDict(record, length) : QString();
}

ClipList StoreForQuarry::recordsForHits(const QList<QuarryClip> &hits)
{
    const ClipList &all = m_store.clips();
    ClipList records;
    records.reserve(hits.size());
    for (const QuarryClip &hit : hits) {
        const ClipRecord record = recordOf(hit);
        if (!record)
            continue;
        // The pointer itself is tried first; contents are compared only when the indexed record
        // has left the list.
        if (all.contains(record)) {
            records.append(record);
            continue;
        }
        const PlistValue wanted(record);
        for (const ClipRecord &listed : all) {
            // Skipping records already taken lets two equal stale hits find two equal listed clips
            // instead of the first one twice.
            if (PlistValue(listed) == wanted && !records.contains(listed)) {
                records.append(listed);
                break;
            }
        }
    }
    return records;
}
