// Searching without a usable plug-in: this program's resource folder holds
// no Quarry3 and a Quarry4 of another interface version. Every search finds
// nothing; clearing the search shows every clip again.

#include "AppKitVersion.h"
#include "Searcher.h"
#include "StoreFixture.h"

#include <QTest>

class TestSearchRefusal : public QObject
{
    Q_OBJECT
private slots:
    void noHitsWithoutAPlugin_data()
    {
        QTest::addColumn<double>("version");
        QTest::newRow("Quarry3 missing") << 799.9;
        QTest::newRow("Quarry4 of another version") << 800.0;
    }
    void noHitsWithoutAPlugin()
    {
        QFETCH(double, version);
        AppKitVersion::setNumber(version);
        StoreFixture f;
        f.store.setSearcherMaker(Searcher::maker());
        f.store.init();
        f.captureText("apple");
        f.captureText("pear");
        auto *searcher = static_cast<Searcher *>(f.store.searcher());
        QVERIFY(searcher);
        QVERIFY(!searcher->searcher());
        f.store.searchFor(QStringLiteral("apple"));
        QCOMPARE(f.store.count(), 0);
        f.captureText("apple pie"); // a save searches again: still nothing
        QCOMPARE(f.store.count(), 0);
        f.store.searchFor(QString());
        QCOMPARE(f.store.count(), 3);
    }
};

QTEST_GUILESS_MAIN(TestSearchRefusal)
#include "tst_search_refusal.moc"
