/*
 * Moves PlainSelection only to positions from 0 to kNewestPosition, which must show a clip once a
 * store is set; others are ignored.
 */
#include "ClipWindowLink.h"

#include "ClipControl.h"
#include "StoreSettings.h"

ClipWindowLink::~ClipWindowLink() = default;
StoreSettings::~StoreSettings() = default;

void PlainSelection::pos(int position)
{
    if (position < 0 || position > kNewestPosition)
        return;
    if (m_store && !m_store->clipAtIndex(position))
        return;
    m_pos = position;
}

void PlainSelection::search()
{
    if (m_store)
        m_store->searchFor(m_store->searchText());
}
