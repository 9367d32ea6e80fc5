#include "FtsQuarry.h"

#include "TrigramTable.h"

#include <QRegularExpression>

#include <algorithm>

#include <sqlite3.h>

namespace {

// The trigram tokenizer cannot index anything shorter than three characters.
constexpr int trigram = 3;

// Folded text of this length is indexed; descriptions are cut at 1000.
constexpr int indexedLength = 1000;

// A prepared statement that is finalized however the scope is left.
class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt *get() const { return m_stmt; }
    void bind(int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

// An FTS5 string: in double quotes, inner quotes doubled. Inside quotes no
// character of the query has a meaning of its own (AND, NEAR, *, ^, ...).
QString ftsString(const QString &word)
{
    QString quoted = word;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// A LIKE pattern matching the word anywhere; '\' escapes the wildcards.
QString likePattern(const QString &word)
{
    QString escaped;
    for (const QChar c : word) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

// The user's words inside the wrapping stars. The stars only say "anywhere
// inside a word", which the trigram index gives every word anyway.
QStringList wordsOfQuery(QString query)
{
    if (query.startsWith(u'*'))
        query.remove(0, 1);
    if (query.endsWith(u'*'))
        query.chop(1);
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return FtsQuarry::folded(query).split(space, Qt::SkipEmptyParts);
}

qsizetype characterCount(const QString &text)
{
    return text.toUcs4().size();
}

} // namespace

FtsQuarry::FtsQuarry() = default;

FtsQuarry::~FtsQuarry()
{
    closeIndex();
}

QString FtsQuarry::folded(const QString &text)
{
    // Most clips are plain ASCII, which has nothing to decompose: folding
    // is lowering the case.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return text.toLower();
    QString kept = text.normalized(QString::NormalizationForm_KD);
    kept.removeIf([](QChar c) {
        return c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_Enclosing;
    });
    kept = kept.toCaseFolded();
    // Qt folds one character to one; full folding turns the sharp s (and
    // the capital one, already folded to it) into "ss", so that "Straße"
    // finds "strasse". The other foldings to several characters are
    // ligatures and letters with marks, which the decomposition above has
    // already split.
    kept.replace(QChar(0x00DF), QStringLiteral("ss"));
    return kept;
}

void FtsQuarry::closeIndex()
{
    // The table goes on to the next index, which starts from its rows.
    TrigramTable::keep(std::move(m_myIndex));
    m_indexed.clear();
    m_names.clear();
    m_documentOfRow.clear();
}

void FtsQuarry::createNewIndex()
{
    closeIndex();
    m_myIndex = TrigramTable::reuseOrCreate();
    if (m_myIndex)
        m_myIndex->begin();
}

QString FtsQuarry::stringForDict(const QuarryClip &dict)
{
    return m_controller ? m_controller->stringForDict(dict, indexedLength) : QString();
}

void FtsQuarry::addObjectToIndex(const QuarryClip &dict, const QString &name)
{
    if (!m_myIndex)
        return;
    // Folding costs more than looking the text up: only a text new to the
    // table is folded.
    const QString text = stringForDict(dict);
    const qint64 row = m_myIndex->claim(text, [&text] { return folded(text); });
    if (row < 0)
        return;
    m_documentOfRow.insert(row, int(m_indexed.size()));
    m_indexed.append(dict);
    m_names.append(name);
}

void FtsQuarry::flush()
{
    if (m_myIndex)
        m_myIndex->finish();
}

void FtsQuarry::controller(QuarryStore *store)
{
    m_controller = store;
    const QList<QuarryClip> clips = store ? store->clips() : QList<QuarryClip>();
    m_searchMax = int(clips.size());
    createNewIndex();
    for (int i = 0; i < m_searchMax; ++i)
        addObjectToIndex(clips.at(i), QString::number(i));
    flush();
}

QStringList FtsQuarry::documentNames() const
{
    return m_myIndex ? m_names : QStringList();
}

QList<QuarryClip> FtsQuarry::searchFor(const QString &query)
{
    if (!m_myIndex)
        return answerWithoutIndex();

    // Every word must match. Words of three and more characters go through
    // the trigram index; shorter ones, which it cannot hold, are matched as
    // substrings of the same column.
    QStringList phrases;
    QStringList shortWords;
    for (const QString &word : wordsOfQuery(query)) {
        if (characterCount(word) >= trigram)
            phrases << ftsString(word);
        else
            shortWords << word;
    }
    QStringList conditions;
    if (!phrases.isEmpty())
        conditions << QStringLiteral("docs MATCH ?1");
    for (qsizetype i = 0; i < shortWords.size(); ++i)
        conditions << QStringLiteral("body LIKE ?%1 ESCAPE '\\'").arg(i + 2);

    // bm25 needs a full-text match to score; without one the order of the
    // list is all there is. The rows are not in list order (the table is
    // reused), so the hits are put in order here, ties in list order.
    const bool ranked = rankedByRelevance() && !phrases.isEmpty();
    QString sql = ranked ? QStringLiteral("SELECT rowid, bm25(docs) FROM docs") : QStringLiteral("SELECT rowid FROM docs");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));

    Statement select(m_myIndex->database(), sql);
    if (!select)
        return {};
    if (!phrases.isEmpty())
        select.bind(1, phrases.join(QStringLiteral(" AND ")));
    for (qsizetype i = 0; i < shortWords.size(); ++i)
        select.bind(int(i + 2), likePattern(shortWords.at(i)));

    // Documents that match, with their score (lower is better).
    struct Match {
        int document;
        double score;
    };
    QList<Match> matches;
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        const auto document = m_documentOfRow.constFind(sqlite3_column_int64(select.get(), 0));
        if (document != m_documentOfRow.constEnd())
            matches.append({*document, ranked ? sqlite3_column_double(select.get(), 1) : 0.0});
    }
    std::sort(matches.begin(), matches.end(), [](const Match &a, const Match &b) {
        return a.score != b.score ? a.score < b.score : a.document < b.document;
    });
    if (limitedToSearchMax() && matches.size() > qMax(0, m_searchMax))
        matches.resize(qMax(0, m_searchMax));

    QList<QuarryClip> hits;
    hits.reserve(matches.size());
    for (const Match &match : std::as_const(matches))
        hits.append(m_indexed.at(match.document));
    return hits;
}
