#pragma once

#include "ClipRecord.h"

#include <QString>

#include <functional>
#include <memory>

class ClipControl;

// What the store asks of its search front: the clips of the full list whose
// text matches, for a non-empty text. The search layer's Searcher answers it
// with a full-text index plug-in; without a front every search finds nothing.
class SearchFront
{
public:
    virtual ~SearchFront();
    // Hits in the index's order; only records of the store's full list.
    virtual ClipList searchFor(const QString &text) = 0;
};

// Makes a front over the store's full list as it is now (the index is built
// at once). The application installs the search layer's maker.
using SearchFrontMaker = std::function<std::unique_ptr<SearchFront>(ClipControl &store)>;
