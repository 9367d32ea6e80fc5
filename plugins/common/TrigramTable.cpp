#include "TrigramTable.h"

#include <QByteArray>

#include <mutex>

#include <sqlite3.h>

namespace {

// The one table waiting for the next index. The program holds one index at
// a time (the old one goes before the new one is built); a second index
// alive at once simply makes a table of its own.
struct KeptTable {
    std::mutex lock;
    std::unique_ptr<TrigramTable> table;
};

KeptTable &kept()
{
    static KeptTable slot;
    return slot;
}

} // namespace

TrigramTable::TrigramTable(sqlite3 *db)
    : m_db(db)
{
}

TrigramTable::~TrigramTable()
{
    sqlite3_finalize(m_insert);
    sqlite3_finalize(m_delete);
    sqlite3_close(m_db);
}

std::unique_ptr<TrigramTable> TrigramTable::reuseOrCreate()
{
    {
        KeptTable &slot = kept();
        std::lock_guard<std::mutex> hold(slot.lock);
        if (slot.table)
            return std::move(slot.table);
    }
    sqlite3 *db = nullptr;
    // The index lives in memory only, and one thread at a time uses it.
    const int opened = sqlite3_open_v2(":memory:", &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                       nullptr);
    std::unique_ptr<TrigramTable> table(new TrigramTable(db));
    if (opened != SQLITE_OK
        || !table->exec("CREATE VIRTUAL TABLE docs USING fts5(body, tokenize = 'trigram case_sensitive 0')"))
        return nullptr;
    table->m_insert = table->prepare("INSERT INTO docs(body) VALUES (?1)");
    table->m_delete = table->prepare("DELETE FROM docs WHERE rowid = ?1");
    if (!table->m_insert || !table->m_delete)
        return nullptr;
    return table;
}

void TrigramTable::keep(std::unique_ptr<TrigramTable> table)
{
    if (!table || !table->m_sound || table->m_inUpdate)
        return;
    KeptTable &slot = kept();
    std::lock_guard<std::mutex> hold(slot.lock);
    slot.table = std::move(table);
}

bool TrigramTable::exec(const char *sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

sqlite3_stmt *TrigramTable::prepare(const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
        return nullptr;
    return stmt;
}

void TrigramTable::begin()
{
    // Rows left unclaimed by an update that never finished are still in
    // the table: they become candidates again.
    m_unclaimed.unite(m_claimed);
    m_claimed.clear();
    // One transaction for the whole update: a commit per row would cost
    // more than the rows.
    if (sqlite3_get_autocommit(m_db) && !exec("BEGIN"))
        m_sound = false;
    m_inUpdate = true;
}

qint64 TrigramTable::claim(const QString &source, const std::function<QString()> &indexedText)
{
    const auto found = m_unclaimed.find(source);
    if (found != m_unclaimed.end()) {
        const qint64 row = found.value();
        m_unclaimed.erase(found);
        m_claimed.insert(source, row);
        return row;
    }
    const QByteArray utf8 = indexedText().toUtf8();
    sqlite3_bind_text(m_insert, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    const bool inserted = sqlite3_step(m_insert) == SQLITE_DONE;
    sqlite3_reset(m_insert);
    sqlite3_clear_bindings(m_insert);
    if (!inserted)
        return -1;
    m_changed = true;
    const qint64 row = sqlite3_last_insert_rowid(m_db);
    m_claimed.insert(source, row);
    return row;
}

void TrigramTable::finish()
{
    for (auto row = m_unclaimed.cbegin(); row != m_unclaimed.cend(); ++row) {
        sqlite3_bind_int64(m_delete, 1, row.value());
        if (sqlite3_step(m_delete) != SQLITE_DONE)
            m_sound = false;
        m_changed = true;
        sqlite3_reset(m_delete);
    }
    m_unclaimed.clear();
    // FTS5 writes every update as a segment of its own, and a deleted row's
    // entries stay in the older segments until they are merged: a query
    // would read ever more segments and dead entries, save after save. One
    // merge into a single segment after each change keeps queries as fast
    // as on a table built from scratch.
    if (m_changed && !exec("INSERT INTO docs(docs) VALUES('optimize')"))
        m_sound = false;
    m_changed = false;
    if (!sqlite3_get_autocommit(m_db) && !exec("COMMIT"))
        m_sound = false;
    m_inUpdate = false;
}
