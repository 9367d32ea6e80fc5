#pragma once

#include <QString>

// What of a search text is searched. A keystroke searches on the main
// thread, and the cost grows with the text: whatever is pasted into the
// field (a whole page, thousands of short words, which the index's query
// cannot even hold), only its beginning is searched, up to a length and a
// number of words that keep every keystroke instant.
namespace SearchBounds {

constexpr int mostCharacters = 200;
constexpr int mostWords = 16;

struct Bounded {
    QString text;
    bool cut = false; // the text searched is shorter than the text given
};

Bounded bounded(const QString &text);

} // namespace SearchBounds
