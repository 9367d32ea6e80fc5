// The store's search operations: the filtered list as the hits of the
// current search, and a fresh index at every save.
#include "ClipControl.h"

#include "ClipPositions.h"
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
    // The old index goes before the new one is built: never two at once.
    m_searcher.reset();
    searcher();
}

void ClipControl::searchFor(const QString &text)
{
    m_searchText = text;
    if (text.isEmpty()) {
        setFilteredClips(m_clips);
    } else {
        SearchFront *front = searcher();
        setFilteredClips(front ? front->searchFor(text) : ClipList());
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
