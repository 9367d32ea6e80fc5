// The store's search operations: the filtered list as the hits of the
// current search, and a fresh index at every save.
#include "ClipControl.h"

#include "ClipPositions.h"
#include "SearchBounds.h"
#include "SearchFront.h"

SearchFront::~SearchFront() = default;

void ClipControl::setSearcherMaker(SearchFrontMaker maker)
{
    m_searcherMaker = std::move(maker);
    m_searcher.reset();
}

SearchFront *ClipControl::searcher()
{
    if (!m_searcher && m_searcherMaker)
        m_searcher = m_searcherMaker(*this);
    return m_searcher.get();
}

void ClipControl::newSearcher()
{
    // The old index goes; the next search builds a fresh one over the list
    // as it is then (never two at once). A program that nobody searches in
    // never loads the plug-in or builds an index: not at start, not at the
    // save of every copy.
    m_searcher.reset();
}

void ClipControl::searchFor(const QString &text)
{
    m_searchText = text;
    // Only the beginning of a huge text is searched (the field says so).
    const QString searched = SearchBounds::bounded(text).text;
    if (text.isEmpty()) {
        setFilteredClips(m_clips);
    } else {
        SearchFront *front = searcher();
        setFilteredClips(front ? front->searchFor(searched) : ClipList());
    }

    // The selection stays where it shows a clip; else it goes to the oldest
    // clip shown. With no hits no position shows one, and it stays.
    const int n = count();
    int p = pos();
    const int index = correctIndexForClipIndex(p);
    if (index < 0 || index >= n)
        p = kClipPositions - n;
    if (window()) {
        window()->pos(p);
        window()->redrawAllButtons();
    }
}

void ClipControl::searchAgain()
{
    newSearcher();
    // The window searches for what its field holds now, which is what the
    // user sees; without a window the last text searched again.
    if (window())
        window()->search();
    else
        searchFor(m_searchText);
}
