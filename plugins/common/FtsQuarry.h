#pragma once

#include "QuarryInterface.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class TrigramTable;

// The index both search plug-ins share: an SQLite FTS5 table in an in-memory
// database, one row per clip, tokenized into trigrams so that a word of the
// query matches anywhere inside a word of the clip's text.
//
// The table is the one the previous index left (TrigramTable): clips whose
// text it already holds keep their rows, so a save that changed one clip
// tokenizes one text. Rows are therefore not in list order; each index maps
// its rows to the places its documents were named by.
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
    std::unique_ptr<TrigramTable> m_myIndex;
    int m_searchMax = 0;
    // The documents in the order they were added: the clip each was made
    // from and its name. A hit answers the record that was indexed, not
    // whatever record stands at that place of the full list now: a paste can
    // move a clip to the newest place without a save, so the places may
    // have shifted since.
    QList<QuarryClip> m_indexed;
    QStringList m_names;
    // The document (index into m_indexed) of each row of the table.
    QHash<qint64, int> m_documentOfRow;
};
