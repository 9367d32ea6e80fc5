#include "SearchBounds.h"

namespace SearchBounds {

Bounded bounded(const QString &text)
{
    Bounded result{text, false};
    if (result.text.size() > mostCharacters) {
        qsizetype end = mostCharacters;
        // Never half a character.
        if (result.text.at(end - 1).isHighSurrogate())
            --end;
        result.text.truncate(end);
        result.cut = true;
    }
    // The end of the last word kept: words are runs of non-blanks.
    int words = 0;
    bool inWord = false;
    for (qsizetype i = 0; i < result.text.size(); ++i) {
        const bool blank = result.text.at(i).isSpace();
        if (!blank && !inWord && ++words > mostWords) {
            result.text.truncate(i);
            result.cut = true;
            break;
        }
        inWord = !blank;
    }
    return result;
}

} // namespace SearchBounds
