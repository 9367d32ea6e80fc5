#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// The SQLite FTS5 table (trigram tokenizer, in an in-memory database) that
// holds the indexed texts, one row per document.
//
// Building an FTS5 table and tokenizing twelve texts of 1000 characters
// costs milliseconds; a save mostly changes one clip. So the table of an
// index that is dropped is kept (keep()) and the next index starts from it
// (reuseOrCreate()): between begin() and finish() every text that is
// claimed again keeps its row, new texts are inserted and the rows nobody
// claimed are deleted. The table then holds exactly the claimed texts, as a
// table built from scratch would, and FTS5 keeps its statistics (row count,
// average length, which bm25 uses) exact across deletes.
//
// Row ids are not places in any list: the owner maps them.
class TrigramTable
{
public:
    ~TrigramTable();
    TrigramTable(const TrigramTable &) = delete;
    TrigramTable &operator=(const TrigramTable &) = delete;

    // The table the last dropped index left, else a new empty one; null when
    // SQLite cannot make one.
    static std::unique_ptr<TrigramTable> reuseOrCreate();
    // Hands a table back for the next index. A table whose last update
    // failed half-way is closed instead.
    static void keep(std::unique_ptr<TrigramTable> table);

    sqlite3 *database() const { return m_db; }
    // The name of the table, with one column "body".
    static const char *name() { return "docs"; }

    // Starts an update: every row becomes unclaimed.
    void begin();
    // The row of an unclaimed row made from this source text, else of a new
    // row holding indexedText() (the text as tokenized, computed only when
    // a row is inserted); -1 when it could not be inserted.
    qint64 claim(const QString &source, const std::function<QString()> &indexedText);
    // Deletes the rows nobody claimed and commits, so that queries see the
    // claimed texts and nothing else.
    void finish();

private:
    explicit TrigramTable(sqlite3 *db);
    bool exec(const char *sql);
    sqlite3_stmt *prepare(const char *sql);

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    sqlite3_stmt *m_delete = nullptr;
    // Source text to row, for the rows claimed since begin() and those not.
    QMultiHash<QString, qint64> m_claimed;
    QMultiHash<QString, qint64> m_unclaimed;
    bool m_inUpdate = false;
    // Whether this update inserted or deleted a row.
    bool m_changed = false;
    // False once a write failed: the rows may no longer be what the maps say.
    bool m_sound = true;
};
