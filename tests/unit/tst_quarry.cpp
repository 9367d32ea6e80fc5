// The search plug-ins' contract, run against both plug-ins as they are
// loaded from the test programs' resource folder: the documents they index,
// what matches, and which records they answer.

#include "PasteboardTypes.h"
#include "Searcher.h"
#include "StoreFixture.h"
#include "StoreForQuarry.h"

#include <QTest>

#include <functional>

namespace {

// A store with these clips and a plug-in object indexing them.
struct QuarryFixture : StoreFixture {
    StoreForQuarry bridge{store};
    std::unique_ptr<Quarry> quarry;

    QuarryFixture(const QString &plugin, const ClipList &clips)
    {
        store.clips() = clips;
        QuarryClass *pluginClass = Searcher::pluginClass(plugin);
        if (!pluginClass)
            return;
        quarry.reset(pluginClass->create());
        quarry->controller(&bridge);
    }

    ClipList search(const QString &text)
    {
        return bridge.recordsForHits(quarry->searchFor(u'*' + text + u'*'));
    }
    // The indexes in the full list of the hits, in the plug-in's order.
    QList<int> hitIndexes(const QString &text)
    {
        QList<int> indexes;
        for (const ClipRecord &hit : search(text))
            indexes << int(store.clips().indexOf(hit));
        return indexes;
    }
};

ClipList texts(const QStringList &strings)
{
    ClipList clips;
    for (const QString &text : strings)
        clips << StoreFixture::record({NSStringPboardType}, {text.toUtf8()});
    return clips;
}

const QStringList plugins{QStringLiteral("Quarry3"), QStringLiteral("Quarry4")};

} // namespace

class TestQuarry : public QObject
{
    Q_OBJECT
private slots:
    void bothPluginsLoad();
    void documentsAreNamedByPlace_data() { plugins_data(); }
    void documentsAreNamedByPlace();
    void matches_data();
    void matches();
    void hitsAreTheListsOwnRecords_data() { plugins_data(); }
    void hitsAreTheListsOwnRecords();
    void allTwelveMatch_data() { plugins_data(); }
    void allTwelveMatch();
    void hitsFollowTheIndexedRecords_data() { plugins_data(); }
    void hitsFollowTheIndexedRecords();
    void emptyListIndexesNothing_data() { plugins_data(); }
    void emptyListIndexesNothing();
    void quarry3KeepsListOrderQuarry4RanksByRelevance();
    void eachSaveIndexesTheListAsItIsNow_data() { plugins_data(); }
    void eachSaveIndexesTheListAsItIsNow();

private:
    void plugins_data()
    {
        QTest::addColumn<QString>("plugin");
        for (const QString &plugin : plugins)
            QTest::newRow(qPrintable(plugin)) << plugin;
    }
};

void TestQuarry::bothPluginsLoad()
{
    for (const QString &plugin : plugins)
        QVERIFY2(Searcher::pluginClass(plugin), qPrintable(plugin));
}

void TestQuarry::documentsAreNamedByPlace()
{
    QFETCH(QString, plugin);
    QuarryFixture f(plugin, texts({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    QVERIFY(f.quarry);
    QCOMPARE(f.quarry->documentNames(), (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(f.quarry->searchMax(), 3);
}

// Texts, pictures, a long text and characters that mean something to the
// query languages underneath.
static ClipList mixedClips()
{
    const QString longText = QString(990, u'x') + QStringLiteral(" early ") + QString(1000, u'y')
                           + QStringLiteral(" lateword ") + QString(3000, u'z');
    return {
        StoreFixture::record({NSStringPboardType}, {"unbelievable"}),
        StoreFixture::record({NSTIFFPboardType}, {"II*\0"}),
        StoreFixture::record({NSStringPboardType}, {longText.toUtf8()}),
        StoreFixture::record({NSStringPboardType}, {"Caf\xc3\xa9 au lait"}),
        StoreFixture::record({PNGPboardType}, {"\x89PNG"}),
        StoreFixture::record({NSStringPboardType}, {"the quick brown fox"}),
        StoreFixture::record({NSStringPboardType}, {"a quick dog, 100% sure_ok"}),
        StoreFixture::record({NSStringPboardType}, {"say \"hi\" NEAR(x) AND *"}),
        StoreFixture::record({NSStringPboardType}, {"Stra\xc3\x9f""e und Weg"}),
    };
}

void TestQuarry::matches_data()
{

    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("hits"); // in list order
    for (const QString &plugin : plugins) {
        auto row = [&](const char *name, const QString &text, const QList<int> &hits) {
            QTest::addRow("%s: %s", qPrintable(plugin), name) << plugin << text << hits;
        };
        row("inside a longer word", QStringLiteral("lie"), {0});
        row("picture clips by their label", QStringLiteral("Picture"), {1, 4});
        row("within the first 1000 characters", QStringLiteral("early"), {2});
        row("only after 1000 characters", QStringLiteral("lateword"), {});
        row("one letter", QStringLiteral("v"), {0});
        row("two letters", QStringLiteral("ui"), {5, 6});
        row("accent left out", QStringLiteral("cafe"), {3});
        row("case and accent", QStringLiteral("CAF\u00c9"), {3});
        row("every word must match", QStringLiteral("quick fox"), {5});
        row("a short and a long word", QStringLiteral("ow fox"), {5});
        row("words in any order", QStringLiteral("fox quick"), {5});
        row("LIKE wildcards are literal", QStringLiteral("0%"), {6});
        row("underscore is literal", QStringLiteral("e_o"), {6});
        row("query syntax is literal", QStringLiteral("\"hi\" NEAR(x)"), {7});
        row("a lone star", QStringLiteral("*"), {7});
        row("no such text", QStringLiteral("walrus"), {});
        // Full case folding: the sharp s is "ss", in either case.
        row("sharp s as ss", QStringLiteral("strasse"), {8});
        row("sharp s as ss, capitals", QStringLiteral("STRASSE"), {8});
        row("sharp s itself", QStringLiteral("stra\u00dfe"), {8});
        row("capital sharp s", QStringLiteral("STRA\u1e9eE"), {8});
    }
}

void TestQuarry::matches()
{
    QFETCH(QString, plugin);
    QFETCH(QString, text);
    QFETCH(QList<int>, hits);
    QuarryFixture f(plugin, mixedClips());
    QVERIFY(f.quarry);
    QList<int> found = f.hitIndexes(text);
    std::sort(found.begin(), found.end());
    QCOMPARE(found, hits);
}

void TestQuarry::hitsAreTheListsOwnRecords()
{
    QFETCH(QString, plugin);
    QuarryFixture f(plugin, texts({QStringLiteral("apple"), QStringLiteral("pear"), QStringLiteral("apple pie")}));
    const ClipList hits = f.search(QStringLiteral("apple"));
    QCOMPARE(hits.size(), 2);
    for (const ClipRecord &hit : hits)
        QVERIFY(f.store.clips().contains(hit)); // the same objects, not copies
}

void TestQuarry::allTwelveMatch()
{
    QFETCH(QString, plugin);
    QStringList strings;
    for (int i = 0; i < 12; ++i)
        strings << QStringLiteral("match number %1").arg(i);
    QuarryFixture f(plugin, texts(strings));
    QCOMPARE(f.quarry->searchMax(), 12);
    QCOMPARE(f.search(QStringLiteral("match")).size(), 12);
}

void TestQuarry::hitsFollowTheIndexedRecords()
{
    // A paste moves a clip to the newest place without a save: the places
    // that named the documents have shifted, the hits have not.
    QFETCH(QString, plugin);
    QuarryFixture f(plugin, texts({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));
    const ClipRecord alpha = f.store.clips().at(0);
    f.store.clips().move(0, 2);
    QCOMPARE(f.search(QStringLiteral("alpha")), ClipList{alpha});
    // The paste puts an equal copy in its place: the copy is answered.
    const ClipRecord copy = PlistValue(alpha).copy().dict();
    f.store.clips().replace(2, copy);
    QCOMPARE(f.search(QStringLiteral("alpha")), ClipList{copy});
    // A clip gone from the list is no hit.
    f.store.clips().removeAt(2);
    QVERIFY(f.search(QStringLiteral("alpha")).isEmpty());
}

void TestQuarry::emptyListIndexesNothing()
{
    QFETCH(QString, plugin);
    QuarryFixture f(plugin, {});
    QCOMPARE(f.quarry->searchMax(), 0);
    QVERIFY(f.quarry->documentNames().isEmpty());
    QVERIFY(f.search(QStringLiteral("anything")).isEmpty());
}

void TestQuarry::quarry3KeepsListOrderQuarry4RanksByRelevance()
{
    // The second clip is about the word; the first only mentions it among
    // many others.
    const ClipList clips = texts({QStringLiteral("one zebra among a great many other words of a long and winding text"),
                                  QStringLiteral("zebra zebra zebra")});
    QuarryFixture quarry3(QStringLiteral("Quarry3"), clips);
    QCOMPARE(quarry3.hitIndexes(QStringLiteral("zebra")), (QList<int>{0, 1}));
    QuarryFixture quarry4(QStringLiteral("Quarry4"), clips);
    QCOMPARE(quarry4.hitIndexes(QStringLiteral("zebra")), (QList<int>{1, 0}));
}

// The changes saves make to a list of twelve texts, each followed by a new
// index as at a save: every index answers for the list as it is then, in
// the order a newly made index (built alongside, from nothing) answers.
void TestQuarry::eachSaveIndexesTheListAsItIsNow()
{
    QFETCH(QString, plugin);
    auto text = [](int i) {
        return QStringLiteral("clip%1 group%2 shared %3").arg(i).arg(i % 3).arg(QString(i % 5 + 1, u'z'));
    };
    QStringList list;
    for (int i = 0; i < 12; ++i)
        list << text(i);
    const QList<std::function<void()>> saves{
        [&] { list.removeFirst(); list << text(12); },          // a capture trims the oldest
        [&] { list.replace(5, QStringLiteral("edited group1 shared")); },
        [&] { list.move(2, 11); },                              // a paste moves a clip
        [&] { list.replace(7, list.at(3)); },                   // two equal texts
        [&] {},                                                 // nothing changed
        [&] { list = list.mid(9); },                            // three left
        [&] { list.clear(); },
        [&] { for (int i = 20; i < 32; ++i) list << text(i); },
    };
    const QStringList queries{QStringLiteral("shared"), QStringLiteral("group1"), QStringLiteral("zzz"),
                              QStringLiteral("clip1"), QStringLiteral("edited"), QStringLiteral("z")};

    QuarryFixture saved(plugin, texts(list));
    QVERIFY(saved.quarry);
    for (qsizetype save = 0; save < saves.size(); ++save) {
        saves.at(save)();
        saved.store.clips() = texts(list);
        saved.quarry.reset(); // the old index goes first, as at a save
        saved.quarry.reset(Searcher::pluginClass(plugin)->create());
        saved.quarry->controller(&saved.bridge);

        QStringList names;
        for (qsizetype i = 0; i < list.size(); ++i)
            names << QString::number(i);
        QCOMPARE(saved.quarry->documentNames(), names);
        const QuarryFixture fresh(plugin, texts(list));
        for (const QString &query : queries) {
            QList<int> expected;
            for (qsizetype i = 0; i < list.size(); ++i)
                if (list.at(i).contains(query))
                    expected << int(i);
            QList<int> found = saved.hitIndexes(query);
            QCOMPARE(found, const_cast<QuarryFixture &>(fresh).hitIndexes(query));
            std::sort(found.begin(), found.end());
            QVERIFY2(found == expected, qPrintable(QStringLiteral("save %1, query %2").arg(save).arg(query)));
        }
    }
}

QTEST_MAIN(TestQuarry)
#include "tst_quarry.moc"
