// The clip list as the clip window sees it: twelve positions over the
// filtered list, sticky clips, removing, trimming and exchanging clips.
#include "ClipControl.h"

#include "ClipPositions.h"
#include "PasteboardTypes.h"

ClipList &ClipControl::filteredClips()
{
    // The full list is copied on first use only. The copy holds the same record objects but has
    // its own order and length, so whoever changes m_clips must bring this list up to date too.
    if (!m_filteredMade) {
        m_filteredClips = m_clips;
        m_filteredMade = true;
    }
    return m_filteredClips;
}

void ClipControl::setFilteredClips(const ClipList &list)
{
    m_filteredClips = list;
    // Without the flag, the next filteredClips() would replace this list with the full one.
    m_filteredMade = true;
}

int ClipControl::count()
{
    return int(filteredClips().size());
}

int ClipControl::correctIndexForClipIndex(int position)
{
    // With 5 clips, position 11 gives index 4 and position 7 gives 0; position 6 gives -1, an
    // empty place. With 20 clips, position 0 gives 8, so the eight oldest are out of view.
    return count() + position - kClipPositions;
}

bool ClipControl::filteredIndexIsShown(int index)
{
    return index >= 0 && index < count();
}

ClipRecord ClipControl::clipAtIndex(int position)
{
    const int index = correctIndexForClipIndex(position);
    return filteredIndexIsShown(index) ? filteredClips().at(index) : ClipRecord();
}

int ClipControl::pos() const
{
    return window() ? window()->pos() : kNewestPosition;
}

void ClipControl::pos(int position)
{
    if (window())
        window()->pos(position);
}

int ClipControl::filteredPos()
{
    return correctIndexForClipIndex(pos());
}

// A query that may write: a record without the key gets -1, in the object that the lists share.
// stickyValue() reads the same key and leaves the record alone.
bool ClipControl::isStickyInDict(const ClipRecord &dict)
{
    if (!dict)
        return false;
    if (!dict->contains(ClipKeys::sticky)) {
        dict->insert(ClipKeys::sticky, PlistValue(-1));
        return false;
    }
    // Zero counts as sticky too; only negative values mean not sticky.
    return dict->value(ClipKeys::sticky).integer() >= 0;
}

int ClipControl::stickyValue(const ClipRecord &dict)
{
    if (!dict || !dict->contains(ClipKeys::sticky))
        return -1;
    return int(dict->value(ClipKeys::sticky).integer());
}

bool ClipControl::isStickyAtIndex(int position)
{
    const ClipRecord record = clipAtIndex(position);
    return record && isStickyInDict(record);
}

int ClipControl::stickyIndexAtIndex(int position)
{
    const ClipRecord record = clipAtIndex(position);
    return record ? stickyValue(record) : -1;
}

void ClipControl::toggleIsStickyAtIndex(int position)
{
    const ClipRecord record = clipAtIndex(position);
    if (!record)
        return;
    record->insert(ClipKeys::sticky, PlistValue(isStickyInDict(record) ? -1 : 10));
    saveClips();
}

void ClipControl::removeFromClips(const ClipRecord &dict)
{
    // By content: the record itself, and any record equal to it.
    const PlistValue wanted(dict);
    m_clips.removeIf([&](const ClipRecord &record) {
        return record == dict || PlistValue(record) == wanted;
    });
}

void ClipControl::removeFirstFrom(ClipList &list)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (isStickyInDict(list.at(i)))
            continue;
        // This copy keeps the record alive while removeFromClips() takes it out of the list it
        // came from.
        const ClipRecord record = list.at(i);
        const bool isFullList = &list == &m_clips;
        removeFromClips(record);
        // In the full list the record is already gone by now, and index i would hit the clip after
        // it.
        if (!isFullList)
            list.removeAt(i);
        return;
    }
}

void ClipControl::removeFirstFromClips()
{
    removeFirstFrom(m_clips);
    ifEmptyClipsGetTheCurrent();
}

void ClipControl::ifEmptyClipsGetTheCurrent()
{
    if (!filteredClips().isEmpty())
        return;
    ClipRecord record = std::make_shared<PlistDict>();
    if (!saveToDict(record))
        return;
    // A password manager's copy stays out of the history on every path.
    const PlistArrayRef types = record->value(ClipKeys::types).array();
    if (types && types->contains(PlistValue(PasswordManagerHintType)))
        return;
    addObjectToClips(record);
}

void ClipControl::removeCurrent()
{
    const int p = pos();
    const int i = correctIndexForClipIndex(p);
    if (filteredIndexIsShown(i)) {
        // The argument refers to the entry in the filtered list, so that entry must go second.
        removeFromClips(filteredClips().at(i));
        filteredClips().removeAt(i);
    }
    ifEmptyClipsGetTheCurrent();
    // Removing the oldest of 5 clips at position 7 leaves 4, and position 7 now gives index -1.
    // The selection moves to 12 - 4 = 8, the oldest clip left.
    if (!clipAtIndex(p))
        pos(kClipPositions - count());
    if (window())
        window()->redrawAllButtons();
    saveClips();
}

void ClipControl::removeAll()
{
    const int shownBefore = count();
    // Each round starts again from the oldest clip and passes over sticky ones, so those stay.
    for (int i = 0; i < kClipPositions; ++i)
        removeFirstFromClips();
    if (pos() >= shownBefore)
        pos(kNewestPosition);
    if (window())
        window()->redrawAllButtons();
    saveClips();
}

void ClipControl::exchangeClipsAt(int a, int with)
{
    const int i = correctIndexForClipIndex(a);
    const int j = correctIndexForClipIndex(with);
    if (!filteredIndexIsShown(i) || !filteredIndexIsShown(j))
        return;
    ClipList &shown = filteredClips();
    // The two lists can hold a clip at different indexes, so it is looked up by object, not by
    // content.
    const qsizetype fullI = m_clips.indexOf(shown.at(i));
    const qsizetype fullJ = m_clips.indexOf(shown.at(j));
    shown.swapItemsAt(i, j);
    // A clip missing from the full list gives -1; then only the shown order changes.
    if (fullI >= 0 && fullJ >= 0)
        m_clips.swapItemsAt(fullI, fullJ);
    saveClips();
}
