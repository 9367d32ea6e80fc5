#pragma once

#include "QuarryInterface.h"

#include <QList>
#include <QString>

struct sqlite3;

// The index both search plug-ins share: an SQLite FTS5 table in an in-memory
// database, one row per clip, tokenized into trigrams so that a word of the
// query matches anywhere inside a word of the clip's text.
//
// Texts are folded before they are indexed and before they are looked up
// (folded()), so case and accents do not matter: "cafe" finds "Café".
//
// The plug-ins differ only in how they rank and what they answer without an
// index (rankedByRelevance(), answerWithoutIndex()).
class FtsQuarry : public Quarry
{
public:
    FtsQuarry();
    ~FtsQuarry() override;
    FtsQuarry(const FtsQuarry &) = delete;
    FtsQuarry &operator=(const FtsQuarry &) = delete;

    // Quarry
    void controller(QuarryStore *store) override;
    QuarryStore *controller() const override { return m_controller; }
    QList<QuarryClip> searchFor(const QString &query) override;
    int searchMax() const override { return m_searchMax; }
    void searchMax(int max) override { m_searchMax = max; }
    QStringList documentNames() const override;

    // Drops any old index and makes a new empty one.
    void createNewIndex();
    // Adds one document of that name holding the clip's text; a document of
    // the same name stays. Does nothing without an index.
    void addObjectToIndex(const QuarryClip &dict, const QString &name);
    // The text indexed for a clip: its description, at most 1000 characters.
    QString stringForDict(const QuarryClip &dict);
    bool hasIndex() const { return m_myIndex != nullptr; }

    // Compatibility decomposition (NFKD), combining marks dropped, then Unicode
    // case folding: "Café" and "CAFE" both become "cafe", "ﬁle" becomes "file".
    static QString folded(const QString &text);

protected:
    // True: best match first (bm25); false: in the order the clips were indexed.
    virtual bool rankedByRelevance() const = 0;
    // What a query answers when the index could not be made.
    virtual QList<QuarryClip> answerWithoutIndex() = 0;
    // Whether one query answers at most searchMax() hits; otherwise every
    // match is answered.
    virtual bool limitedToSearchMax() const = 0;

private:
    void flush();
    void closeIndex();

    QuarryStore *m_controller = nullptr;
    sqlite3 *m_myIndex = nullptr;
    int m_searchMax = 0;
    // The clip each row was made from, by rowid - 1. A hit answers the
    // record that was indexed, not whatever record stands at that place of
    // the full list now: a paste can move a clip to the newest place
    // without a save, so the places may have shifted since.
    QList<QuarryClip> m_indexed;
    QStringList m_names;
};
