// The search front: which plug-in is loaded, the store's search operations
// and their selection rules, saves that search again, and the clip window
// that follows a save.

#include "AppKitVersion.h"
#include "ClipMainView.h"
#include "ClipView.h"
#include "ClipWindow.h"
#include "ClipsSearchField.h"
#include "CompositorWatch.h"
#include "MemoryFocus.h"
#include "PrefAccess.h"
#include "Preferences.h"
#include "SearchBounds.h"
#include "Searcher.h"
#include "StoreCommands.h"
#include "StoreFixture.h"

#include <QCompleter>
#include <QTest>

namespace {

// A store whose searches go through the plug-in of this desktop.
struct SearchFixture : StoreFixture {
    // The test functions share one HOME: each starts without a clip file.
    SearchFixture()
    {
        QFile::remove(ClipControl::clipFilePath());
        store.setSearcherMaker(Searcher::maker());
    }
    ~SearchFixture() { store.waitForSaves(); }

    void captureAll(const QStringList &strings)
    {
        for (const QString &text : strings)
            captureText(text.toUtf8());
    }
    QStringList shown()
    {
        QStringList result;
        for (const ClipRecord &record : store.filteredClips())
            result << QString::fromUtf8(record->value(ClipKeys::dates).array()->at(0).data());
        return result;
    }
};

// The same store behind a real clip window on the offscreen platform.
struct WindowSearchFixture : SearchFixture {
    static bool forgetSettings() { return QFile::remove(Preferences(QStringLiteral("Tessaline")).filePath()); }
    bool settingsForgotten = forgetSettings();
    PrefAccess prefs;
    MemoryFocus focus;
    FixedCompositorWatch compositor{true};
    StoreCommands commands{&store};
    ClipMainView *view = nullptr;

    WindowSearchFixture()
    {
        store.init();
        ClipWindowServices services;
        services.store = &store;
        services.commands = &commands;
        services.settings = windowSettingsOf(prefs);
        services.focus = &focus;
        services.alerts = &alerts;
        services.compositor = &compositor;
        services.terminate = [] {};
        view = ClipMainView::create(services);
        store.setWindow(view);
        view->showWindow();
        // An active window, so that focus changes within it send focus
        // events, as on a desktop.
        view->myWindow()->activateWindow();
        windowActive = QTest::qWaitForWindowActive(view->myWindow());
        view->takeKeyboardFocus();
    }
    bool windowActive = false;
    ~WindowSearchFixture()
    {
        store.setWindow(nullptr);
        delete view->myWindow();
    }

    // What the selected button shows: its title, and that it is drawn as
    // the selected one.
    QString selectedTitle() const
    {
        const ClipView::Pieces pieces = view->sub(view->pos())->pieces();
        return pieces.drawnSelected ? pieces.title : QString();
    }
    void typeSearch(const QString &text)
    {
        QTest::keyRelease(view, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(view->searchField(), text);
    }
};

} // namespace

class TestSearch : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { AppKitVersion::setNumber(AppKitVersion::platformNumber); }
    void pluginByFrameworkVersion_data();
    void pluginByFrameworkVersion();
    void emptyTextShowsTheWholeList();
    void twoHitsStandAtTheTopAndTakeTheSelection();
    void noHitsLeaveTheSelection();
    void textIsMatchedInsideWords();
    void capturesWhileSearchingShowOnlyMatches();
    void windowNarrowsAsTheUserTypes();
    void searchedTextIsBounded_data();
    void searchedTextIsBounded();
    void hugeQueriesStillFind();
    void indexIsBuiltForASearchOnly();
    void fieldSaysWhenTheTextWasCut();
    void choosingARecentSearchSearchesForIt();
    void removeAllWhileSearchingSelectsAShownClip();
    void deletingTheLastClipDrawsTheOneFromTheClipboard();
};

void TestSearch::pluginByFrameworkVersion_data()
{
    QTest::addColumn<double>("version");
    QTest::addColumn<QString>("plugin");
    QTest::newRow("799.9") << 799.9 << QStringLiteral("Quarry3");
    QTest::newRow("800.0") << 800.0 << QStringLiteral("Quarry4");
    QTest::newRow("this desktop") << AppKitVersion::platformNumber << QStringLiteral("Quarry4");
}

void TestSearch::pluginByFrameworkVersion()
{
    QFETCH(double, version);
    QFETCH(QString, plugin);
    AppKitVersion::setNumber(version);
    SearchFixture f;
    f.store.init();
    // The first clip mentions the word among many; the second is all about
    // it. Quarry3 keeps the list's order, Quarry4 ranks the second first.
    f.captureAll({QStringLiteral("one zebra among a great many other words of a long text"),
                  QStringLiteral("zebra zebra zebra")});
    auto *searcher = static_cast<Searcher *>(f.store.searcher());
    QCOMPARE(searcher->searcherName(), plugin);
    QVERIFY(searcher->searcher());
    const ClipList hits = searcher->searchFor(QStringLiteral("zebra"));
    QCOMPARE(hits.size(), 2);
    QCOMPARE(hits.first() == f.store.clips().first(), plugin == QStringLiteral("Quarry3"));
}

void TestSearch::emptyTextShowsTheWholeList()
{
    SearchFixture f;
    f.store.init();
    f.captureAll({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    f.store.pos(10);
    f.store.searchFor(QString());
    QCOMPARE(f.store.filteredClips(), f.store.clips());
    QCOMPARE(f.store.pos(), 10);
}

void TestSearch::twoHitsStandAtTheTopAndTakeTheSelection()
{
    SearchFixture f;
    f.store.init();
    for (int i = 0; i < 12; ++i)
        f.captureText(QByteArray(i == 4 || i == 8 ? "needle " : "hay ") + QByteArray::number(i));
    f.store.pos(3);
    f.store.searchFor(QStringLiteral("needle"));
    QCOMPARE(f.store.count(), 2);
    QCOMPARE(f.shown(), (QStringList{QStringLiteral("needle 4"), QStringLiteral("needle 8")}));
    QVERIFY(f.store.clipAtIndex(10) && f.store.clipAtIndex(11) && !f.store.clipAtIndex(9));
    QCOMPARE(f.store.pos(), 10);
}

void TestSearch::noHitsLeaveTheSelection()
{
    SearchFixture f;
    f.store.init();
    f.captureAll({QStringLiteral("a"), QStringLiteral("b")});
    f.store.pos(10);
    f.store.searchFor(QStringLiteral("walrus"));
    QCOMPARE(f.store.count(), 0);
    QCOMPARE(f.store.pos(), 10);
    f.store.searchFor(QString());
    QCOMPARE(f.store.count(), 2);
}

void TestSearch::textIsMatchedInsideWords()
{
    // The user's text is wrapped in stars: "ebr" is inside "zebra".
    SearchFixture f;
    f.store.init();
    f.captureAll({QStringLiteral("zebra"), QStringLiteral("lion")});
    f.store.searchFor(QStringLiteral("ebr"));
    QCOMPARE(f.shown(), QStringList{QStringLiteral("zebra")});
}

void TestSearch::capturesWhileSearchingShowOnlyMatches()
{
    SearchFixture f;
    f.store.init();
    f.captureAll({QStringLiteral("apple"), QStringLiteral("pear")});
    f.store.searchFor(QStringLiteral("apple"));
    QCOMPARE(f.shown(), QStringList{QStringLiteral("apple")});
    f.captureText("apple pie"); // each save builds a new index and searches again
    QCOMPARE(f.shown(), (QStringList{QStringLiteral("apple"), QStringLiteral("apple pie")}));
    f.captureText("plum");
    QCOMPARE(f.shown(), (QStringList{QStringLiteral("apple"), QStringLiteral("apple pie")}));
    QCOMPARE(f.store.clips().size(), 4);
}

void TestSearch::searchedTextIsBounded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("searched");
    QTest::addColumn<bool>("cut");
    const QString words16 = QStringLiteral("a b c d e f g h i j k l m n o p");
    QTest::newRow("short") << QStringLiteral("apple pie") << QStringLiteral("apple pie") << false;
    QTest::newRow("16 words") << words16 << words16 << false;
    QTest::newRow("17 words") << words16 + QStringLiteral(" q") << words16 + u' ' << true;
    QTest::newRow("200 characters") << QString(200, u'x') << QString(200, u'x') << false;
    QTest::newRow("201 characters") << QString(201, u'x') << QString(200, u'x') << true;
    // A character outside the basic plane is never cut in two.
    QTest::newRow("cut before a pair") << QString(199, u'x') + QStringLiteral("\U0001F600")
                                       << QString(199, u'x') << true;
    QTest::newRow("blanks are no words") << QStringLiteral("   a   ") << QStringLiteral("   a   ") << false;
}

void TestSearch::searchedTextIsBounded()
{
    QFETCH(QString, text);
    QFETCH(QString, searched);
    QFETCH(bool, cut);
    const SearchBounds::Bounded bounded = SearchBounds::bounded(text);
    QCOMPARE(bounded.text, searched);
    QCOMPARE(bounded.cut, cut);
}

void TestSearch::hugeQueriesStillFind()
{
    // A whole page pasted into the field, and thousands of short words
    // (more than the index's query can hold): the beginning is searched.
    SearchFixture f;
    f.store.init();
    f.captureAll({QStringLiteral("apple pie"), QStringLiteral("pear")});
    f.store.searchFor(QStringLiteral("apple pie ").repeated(3277).left(32767));
    QCOMPARE(f.shown(), QStringList{QStringLiteral("apple pie")});
    f.store.searchFor(QStringLiteral("ap ").repeated(2000));
    QCOMPARE(f.shown(), QStringList{QStringLiteral("apple pie")});
    QCOMPARE(f.store.searchText(), QStringLiteral("ap ").repeated(2000));
}

void TestSearch::indexIsBuiltForASearchOnly()
{
    // Start and every save leave the index unbuilt until someone searches.
    SearchFixture f;
    f.store.init();
    f.captureAll({QStringLiteral("apple pie"), QStringLiteral("pear")});
    QVERIFY(!f.store.hasSearcher());
    f.store.searchFor(QStringLiteral("pie"));
    QVERIFY(f.store.hasSearcher());
    QCOMPARE(f.shown(), QStringList{QStringLiteral("apple pie")});
    // A copy while searching: the save searches again over the new list.
    f.captureText("cherry pie");
    QCOMPARE(f.shown(), (QStringList{QStringLiteral("apple pie"), QStringLiteral("cherry pie")}));
    f.store.searchFor(QString());
    f.captureText("plum");
    QVERIFY(!f.store.hasSearcher());
}

void TestSearch::fieldSaysWhenTheTextWasCut()
{
    WindowSearchFixture f;
    f.captureAll({QStringLiteral("apple pie"), QStringLiteral("pear")});
    f.typeSearch(QStringLiteral("apple"));
    QVERIFY(!f.view->searchField()->showsCutNotice());
    // A paste of many words at once.
    f.view->searchField()->insert(QStringLiteral(" pie").repeated(20));
    QVERIFY(f.view->searchField()->showsCutNotice());
    QVERIFY(f.view->searchField()->toolTip().contains(QStringLiteral("16 words")));
    QCOMPARE(f.shown(), QStringList{QStringLiteral("apple pie")});
    f.view->searchField()->clear();
    QVERIFY(!f.view->searchField()->showsCutNotice());
}

void TestSearch::windowNarrowsAsTheUserTypes()
{
    WindowSearchFixture f;
    f.captureAll({QStringLiteral("Café crème"), QStringLiteral("tea"), QStringLiteral("cafeteria")});
    f.typeSearch(QStringLiteral("caf"));
    QCOMPARE(f.store.count(), 2);
    QVERIFY(!f.selectedTitle().isEmpty());
    QTest::keyClicks(f.view->searchField(), QStringLiteral("e cr"));
    QCOMPARE(f.shown(), QStringList{QStringLiteral("Café crème")});
    QCOMPARE(f.selectedTitle(), QStringLiteral("Café crème"));
    QVERIFY(!f.view->sub(10)->pieces().title.size());
    // Escape: the whole list again, the field empty, and the window has
    // the keyboard.
    QTest::keyClick(f.view->searchField(), Qt::Key_Escape);
    QCOMPARE(f.store.count(), 3);
    QVERIFY(!f.view->isSearching());
    QCOMPARE(f.view->searchField()->text(), QString());
}

void TestSearch::choosingARecentSearchSearchesForIt()
{
    WindowSearchFixture f;
    QVERIFY(f.windowActive);
    f.captureAll({QStringLiteral("needle"), QStringLiteral("nest"), QStringLiteral("hay")});
    f.typeSearch(QStringLiteral("needle"));
    QTest::keyClick(f.view->searchField(), Qt::Key_Return);
    QCOMPARE(f.view->searchField()->recentSearches(), QStringList{QStringLiteral("needle")});
    // The field has lost the keyboard since; the list still searches.
    f.view->closing();
    f.typeSearch(QStringLiteral("ne"));
    QCOMPARE(f.store.count(), 2);
    QCompleter *recents = f.view->searchField()->completer();
    QVERIFY(recents);
    emit recents->highlighted(QStringLiteral("needle"));
    QCOMPARE(f.shown(), QStringList{QStringLiteral("needle")});
    f.typeSearch(QString());
    emit recents->activated(QStringLiteral("needle"));
    QCOMPARE(f.store.searchText(), QStringLiteral("needle"));
}

void TestSearch::removeAllWhileSearchingSelectsAShownClip()
{
    WindowSearchFixture f;
    f.captureAll({QStringLiteral("sticky note"), QStringLiteral("note two"), QStringLiteral("other"),
                  QStringLiteral("note three")});
    f.store.clips().first()->insert(ClipKeys::sticky, PlistValue(10));
    f.typeSearch(QStringLiteral("note"));
    QTest::keyClick(f.view->searchField(), Qt::Key_Return);
    QCOMPARE(f.store.count(), 3);
    f.view->selectClipAt(9);
    QVERIFY(!f.selectedTitle().isEmpty());
    // Shift+Delete: only the sticky clip stays. Position 9 shows nothing
    // now; the selection goes to the clip that is shown, drawn selected.
    QTest::keyClick(f.view, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(f.shown(), QStringList{QStringLiteral("sticky note")});
    QCOMPARE(f.view->pos(), 11);
    QCOMPARE(f.selectedTitle(), QStringLiteral("sticky note"));
}

void TestSearch::deletingTheLastClipDrawsTheOneFromTheClipboard()
{
    WindowSearchFixture f;
    f.captureText("only clip");
    f.copyText("from the clipboard"); // not yet seen by the watcher
    QCOMPARE(f.selectedTitle(), QStringLiteral("only clip"));
    QTest::keyClick(f.view, Qt::Key_Delete);
    QCOMPARE(f.shown(), QStringList{QStringLiteral("from the clipboard")});
    QCOMPARE(f.view->pos(), 11);
    QCOMPARE(f.selectedTitle(), QStringLiteral("from the clipboard"));
}

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
