#pragma once

#include "ClipRecord.h"
#include "QuarryInterface.h"

class ClipControl;

// The store as a search plug-in sees it: its full list as opaque handles and
// the clip descriptions. Nothing else of the store crosses to the plug-in.
class StoreForQuarry : public QuarryStore
{
public:
    explicit StoreForQuarry(ClipControl &store) : m_store(store) {}

    QList<QuarryClip> clips() override;
    QString stringForDict(const QuarryClip &dict, int length) override;

    static QuarryClip handleOf(const ClipRecord &record) { return record; }
    static ClipRecord recordOf(const QuarryClip &handle);

    // The records of the full list for the plug-in's hits. A hit is the
    // record that was indexed; when a reordering without a save replaced it
    // by an equal copy (a paste that moves the clip to the newest place),
    // the copy stands in. Hits of records no longer listed are dropped.
    ClipList recordsForHits(const QList<QuarryClip> &hits);

private:
    ClipControl &m_store;
};
