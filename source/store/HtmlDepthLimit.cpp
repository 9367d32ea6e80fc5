#include "HtmlDepthLimit.h"

#include <QVarLengthArray>

namespace {

// The elements whose name changes where Qt's reader puts a new element.
enum class Kind : quint8 {
    Other,      // inline, unknown, or a block with no rule of its own
    Block,      // a block without a placement rule (div, h1, ul, ...)
    P, Li, Td, Th, Tr, Table, TableSection, Caption, Dd, Dt, Dl, Body, Head,
    Childless,  // img, hr, br, meta: closed at once
};

struct Element {
    QStringView name;
    Kind kind = Kind::Other;
};

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

Kind kindOf(QStringView name)
{
    struct Entry {
        const char16_t *name;
        Kind kind;
    };
    // Qt's own table of elements, as far as it decides placement: the
    // display mode "block" matters for a new paragraph only.
    static const Entry table[] = {
        {u"p", Kind::P}, {u"li", Kind::Li}, {u"td", Kind::Td}, {u"th", Kind::Th},
        {u"tr", Kind::Tr}, {u"table", Kind::Table}, {u"thead", Kind::TableSection},
        {u"tbody", Kind::TableSection}, {u"tfoot", Kind::TableSection},
        {u"caption", Kind::Caption}, {u"dd", Kind::Dd}, {u"dt", Kind::Dt}, {u"dl", Kind::Dl},
        {u"body", Kind::Body}, {u"qt", Kind::Body}, {u"head", Kind::Head},
        {u"img", Kind::Childless}, {u"hr", Kind::Childless}, {u"br", Kind::Childless},
        {u"meta", Kind::Childless},
        {u"blockquote", Kind::Block}, {u"center", Kind::Block}, {u"div", Kind::Block},
        {u"h1", Kind::Block}, {u"h2", Kind::Block}, {u"h3", Kind::Block}, {u"h4", Kind::Block},
        {u"h5", Kind::Block}, {u"h6", Kind::Block}, {u"ol", Kind::Block}, {u"pre", Kind::Block},
        {u"ul", Kind::Block},
    };
    for (const Entry &entry : table) {
        if (sameName(name, QStringView(entry.name)))
            return entry.kind;
    }
    return Kind::Other;
}

// Qt counts hr among the blocks, but it never has children and so never
// stands in the way of a paragraph.
bool isBlock(Kind kind)
{
    switch (kind) {
    case Kind::Block: case Kind::P: case Kind::Li: case Kind::Td: case Kind::Th:
    case Kind::Caption: case Kind::Dd: case Kind::Dt: case Kind::Dl: case Kind::Body:
        return true;
    default:
        return false;
    }
}

// Where Qt lets an element stand: a cell in a row, a row in a table or a
// table section, and so on.
bool allowedIn(Kind kind, Kind parent)
{
    switch (kind) {
    case Kind::Dd: return parent == Kind::Dt || parent == Kind::Dl;
    case Kind::Dt: return parent == Kind::Dl;
    case Kind::Tr: return parent == Kind::Table || parent == Kind::TableSection;
    case Kind::Td: case Kind::Th: return parent == Kind::Tr;
    case Kind::TableSection: case Kind::Caption: return parent == Kind::Table;
    case Kind::Body: return parent != Kind::Head;
    default: return true;
    }
}

class Scanner
{
public:
    Scanner(QStringView html, int maxDepth) : m_text(html), m_maxDepth(qMax(0, maxDepth)) {}

    qsizetype run()
    {
        const qsizetype n = m_text.size();
        while (m_pos < n) {
            const qsizetype lt = m_text.indexOf(u'<', m_pos);
            if (lt < 0)
                break;
            m_pos = lt + 1;
            if (!tag())
                return lt;
        }
        return n;
    }

private:
    bool at(QChar c) const { return m_pos < m_text.size() && m_text[m_pos] == c; }

    void eatSpace()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace() && m_text[m_pos] != QChar::ParagraphSeparator)
            ++m_pos;
    }

    void skipPast(QChar c)
    {
        while (m_pos < m_text.size() && m_text[m_pos++] != c) {
        }
    }

    // One word as Qt's reader takes it: quoted, or up to a space, '<', '=',
    // '>' or "/>". Answers false for a word that Qt would read differently
    // from its characters (quoted, an entity, a character outside ASCII),
    // which is allowed in attribute values but not in names.
    bool word(QStringView *result)
    {
        const qsizetype n = m_text.size();
        const qsizetype start = m_pos;
        if (at(u'"')) {
            ++m_pos;
            while (m_pos < n && m_text[m_pos++] != u'"') {
            }
            return false;
        }
        if (at(u'\'')) {
            ++m_pos;
            while (m_pos < n) {
                const QChar c = m_text[m_pos++];
                // A quote after a backslash does not end the word.
                if (c == u'\'' && m_text[m_pos - 2] != u'\\')
                    break;
            }
            return false;
        }
        bool plain = true;
        while (m_pos < n) {
            const QChar c = m_text[m_pos];
            if (c == u'>' || c == u'<' || c == u'=' || c.isSpace()
                || (c == u'/' && m_pos + 1 < n && m_text[m_pos + 1] == u'>'))
                break;
            if (c == u'&' || c.unicode() >= 0x80)
                plain = false;
            ++m_pos;
        }
        if (result)
            *result = m_text.sliced(start, m_pos - start);
        return plain;
    }

    void attributes()
    {
        while (m_pos < m_text.size()) {
            eatSpace();
            if (at(u'>') || at(u'/'))
                break;
            const qsizetype before = m_pos;
            word(nullptr);
            if (m_pos == before)
                break;
            eatSpace();
            if (at(u'=')) {
                ++m_pos;
                eatSpace();
                word(nullptr);
            }
        }
    }

    // Reads the tag after '<'. Answers false when the input must end before
    // it.
    bool tag()
    {
        eatSpace();
        if (at(u'!')) {
            ++m_pos;
            if (m_text.sliced(m_pos).startsWith(u"--")) {
                const qsizetype end = m_text.indexOf(u"-->", m_pos + 2);
                m_pos = end >= 0 ? end + 3 : m_text.size();
            } else {
                skipPast(u'>');
            }
            return true;
        }
        if (at(u'/')) {
            ++m_pos;
            QStringView name;
            const bool plain = word(&name);
            skipPast(u'>');
            if (!plain)
                return false;
            close(name.trimmed());
            return true;
        }
        QStringView name;
        if (!word(&name))
            return false;
        if (m_pos < m_text.size() && m_text[m_pos].isSpace())
            attributes();
        bool closed = false;
        while (m_pos < m_text.size() && m_text[m_pos] != u'>') {
            if (m_text[m_pos] == u'/')
                closed = true;
            ++m_pos;
        }
        ++m_pos;
        if (name.isEmpty())
            return true; // no element: Qt keeps it as text
        return open(name, closed);
    }

    void close(QStringView name)
    {
        for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
            if (sameName(m_open[i].name, name)) {
                m_open.resize(i);
                return;
            }
        }
        // Nothing of that name is open: Qt ignores the tag.
    }

    bool has(Kind kind) const
    {
        for (const Element &element : m_open)
            if (element.kind == kind)
                return true;
        return false;
    }

    bool open(QStringView name, bool closed)
    {
        const Kind kind = kindOf(name);
        // Qt's placement: implied table and row for cells and rows outside
        // one, a paragraph leaves the inline elements of an open paragraph,
        // p and li do not nest directly in themselves, and cells, rows and
        // the like climb to an element that may hold them.
        QVarLengthArray<Element, 2> implied;
        if (kind == Kind::Td && !has(Kind::Tr)) {
            implied.append({u"table", Kind::Table});
            implied.append({u"tr", Kind::Tr});
        } else if (kind == Kind::Tr && !has(Kind::Table)) {
            implied.append({u"table", Kind::Table});
        }
        qsizetype parent = m_open.size(); // the depth the element goes to
        if (implied.isEmpty()) {
            if (kind == Kind::P) {
                qsizetype p = parent;
                while (p > 0 && !isBlock(m_open[p - 1].kind))
                    --p;
                if (p > 0 && m_open[p - 1].kind == Kind::P)
                    parent = p;
            }
            if ((kind == Kind::P || kind == Kind::Li) && parent > 0 && m_open[parent - 1].kind == kind)
                --parent;
            while (parent > 0 && !allowedIn(kind, m_open[parent - 1].kind))
                --parent;
        }
        m_open.resize(parent);
        // An element closed at once holds nothing; only what stays open
        // counts.
        const bool staysOpen = !closed && kind != Kind::Childless;
        if (m_open.size() + implied.size() + (staysOpen ? 1 : 0) > m_maxDepth)
            return false;
        m_open.append(implied.constData(), implied.size());
        if (staysOpen)
            m_open.append({name, kind});
        return true;
    }

    QStringView m_text;
    const qsizetype m_maxDepth;
    qsizetype m_pos = 0;
    QVarLengthArray<Element, 64> m_open;
};

} // namespace

qsizetype HtmlDepthLimit::cutPosition(QStringView html, int maxDepth)
{
    return Scanner(html, maxDepth).run();
}

QString HtmlDepthLimit::cut(const QString &html, int maxDepth)
{
    const qsizetype end = cutPosition(html, maxDepth);
    return end < html.size() ? html.left(end) : html;
}
