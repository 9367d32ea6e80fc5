#pragma once

#include <QString>
#include <QStringView>

// Qt's HTML reader (QTextDocument::setHtml) spends time in proportion to the
// depth of every element it reads: ten thousand nested <div> elements keep it
// busy for minutes. HtmlDepthLimit cuts HTML before the first start tag that
// would open an element deeper than a limit, so that Qt never sees more.
//
// The depth is counted the way Qt's reader builds its tree, not the way a
// browser would: every "<word" opens an element (unknown names too) unless it
// ends in "/>" or is one of Qt's childless elements (img, hr, br, meta); a
// closing tag closes the nearest open element of its name, or nothing; p and
// li do not nest in themselves, a new p leaves the inline elements of an
// open p, table cells and rows climb to their row and table, and a cell or
// row without one gets Qt's implied table and row. Comments and <!...>
// declarations hold no elements. Style sheets that change an element's
// display are not read; the depth assumes each element's usual display.
//
// A tag whose name the scanner cannot read as Qt would (quoted, or holding an
// entity) ends the input as well: no clipboard HTML looks like that.
//
// One forward pass, memory bounded by the limit: safe and cheap on any text.
namespace HtmlDepthLimit {

inline constexpr int defaultMaxDepth = 256;

// The position of the '<' that begins the first tag that would open an
// element deeper than maxDepth (or that cannot be read); html.size() when
// there is none.
qsizetype cutPosition(QStringView html, int maxDepth = defaultMaxDepth);

// The html up to cutPosition().
QString cut(const QString &html, int maxDepth = defaultMaxDepth);

} // namespace HtmlDepthLimit
