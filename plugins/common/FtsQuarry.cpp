#include "FtsQuarry.h"

#include <QRegularExpression>

#include <algorithm>

#include <sqlite3.h>

namespace {

// The trigram tokenizer cannot index anything shorter than three characters.
constexpr int trigram = 3;

// Folded text of this length is indexed; descriptions are cut at 1000.
constexpr int indexedLength = 1000;

bool exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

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
    return kept.toCaseFolded();
}

void FtsQuarry::closeIndex()
{
    if (m_myIndex)
        sqlite3_close(m_myIndex);
    m_myIndex = nullptr;
    m_indexed.clear();
    m_names.clear();
}

void FtsQuarry::createNewIndex()
{
    closeIndex();
    sqlite3 *db = nullptr;
    // The index lives in memory only, and only the main thread uses it.
    const int opened = sqlite3_open_v2(":memory:", &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                       nullptr);
    if (opened != SQLITE_OK
        || !exec(db, "CREATE VIRTUAL TABLE docs USING fts5("
                     "name UNINDEXED, body, tokenize = 'trigram case_sensitive 0')")) {
        sqlite3_close(db);
        return;
    }
    m_myIndex = db;
}

QString FtsQuarry::stringForDict(const QuarryClip &dict)
{
    return m_controller ? m_controller->stringForDict(dict, indexedLength) : QString();
}

void FtsQuarry::addObjectToIndex(const QuarryClip &dict, const QString &name)
{
    if (!m_myIndex)
        return;
    Statement insert(m_myIndex, QStringLiteral("INSERT INTO docs(rowid, name, body) VALUES (?1, ?2, ?3)"));
    if (!insert)
        return;
    sqlite3_bind_int64(insert.get(), 1, m_indexed.size() + 1);
    insert.bind(2, name);
    insert.bind(3, folded(stringForDict(dict)));
    if (sqlite3_step(insert.get()) != SQLITE_DONE)
        return;
    m_indexed.append(dict);
    m_names.append(name);
}

void FtsQuarry::flush()
{
    if (m_myIndex && !sqlite3_get_autocommit(m_myIndex))
        exec(m_myIndex, "COMMIT");
}

void FtsQuarry::controller(QuarryStore *store)
{
    m_controller = store;
    const QList<QuarryClip> clips = store ? store->clips() : QList<QuarryClip>();
    m_searchMax = int(clips.size());
    createNewIndex();
    // One transaction for the whole list: a commit per document would cost
    // more than the documents.
    if (m_myIndex)
        exec(m_myIndex, "BEGIN");
    for (int i = 0; i < m_searchMax; ++i)
        addObjectToIndex(clips.at(i), QString::number(i));
    flush();
}

QStringList FtsQuarry::documentNames() const
{
    QStringList names;
    if (!m_myIndex)
        return names;
    Statement select(m_myIndex, QStringLiteral("SELECT name FROM docs ORDER BY rowid"));
    while (select && sqlite3_step(select.get()) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select.get(), 0)));
    return names;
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

    QString sql = QStringLiteral("SELECT rowid FROM docs");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // bm25 needs a full-text match to score; without one the order of the
    // list is all there is.
    sql += rankedByRelevance() && !phrases.isEmpty() ? QStringLiteral(" ORDER BY rank")
                                                      : QStringLiteral(" ORDER BY rowid");
    if (limitedToSearchMax())
        sql += QStringLiteral(" LIMIT %1").arg(qMax(0, m_searchMax));

    Statement select(m_myIndex, sql);
    if (!select)
        return {};
    if (!phrases.isEmpty())
        select.bind(1, phrases.join(QStringLiteral(" AND ")));
    for (qsizetype i = 0; i < shortWords.size(); ++i)
        select.bind(int(i + 2), likePattern(shortWords.at(i)));

    QList<QuarryClip> hits;
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        const qint64 row = sqlite3_column_int64(select.get(), 0);
        if (row >= 1 && row <= m_indexed.size())
            hits.append(m_indexed.at(row - 1));
    }
    return hits;
}
