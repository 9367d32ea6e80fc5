#include "StoreFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

namespace {
void writeClipFile(const QByteArray &bytes)
{
    QDir().mkpath(ClipControl::supportFolderPath());
    QFile file(ClipControl::clipFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void writeClipFile(const ClipList &records)
{
    auto list = std::make_shared<PlistArray>();
    for (const ClipRecord &record : records)
        list->append(PlistValue(record));
    writeClipFile(Plist::writeBinary(PlistValue(list)));
}

QList<int> stickies(ClipControl &store)
{
    QList<int> result;
    for (const ClipRecord &record : store.clips())
        result << (record->contains(QStringLiteral("sticky"))
                       ? int(record->value(QStringLiteral("sticky")).integer())
                       : -99);
    return result;
}
} // namespace

class TestClipControl : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        for (const char *places : {"/Library", "/.local/share/tessaline", "/.config/tessaline"})
            QDir(qEnvironmentVariable("HOME") + QLatin1String(places)).removeRecursively();
    }

    void takesEveryTypeWithData()
    {
        StoreFixture f;
        f.pasteboard.copyFromOtherApplication(
            {{QStringLiteral("A"), "a"}, {QStringLiteral("B"), ""}, {QStringLiteral("C"), "c"},
             {QStringLiteral("D"), QByteArray()}});
        ClipRecord d = std::make_shared<PlistDict>();
        QVERIFY(f.store.saveToDict(d));
        QCOMPARE(d->value(QStringLiteral("types")),
                 PlistValue(std::make_shared<PlistArray>(
                     PlistArray{PlistValue(QStringLiteral("A")), PlistValue(QStringLiteral("C"))})));
        QCOMPARE(d->value(QStringLiteral("dates")).array()->at(1).data(), QByteArray("c"));
        QCOMPARE(d->value(QStringLiteral("preview")).type(), PlistValue::Type::Data);
    }

    void emptyPasteboardGivesNoClip_data()
    {
        QTest::addColumn<QList<MemoryPasteboard::Entry>>("entries");
        QTest::newRow("no types") << QList<MemoryPasteboard::Entry>{};
        QTest::newRow("only empty data")
            << QList<MemoryPasteboard::Entry>{{QStringLiteral("A"), ""}, {QStringLiteral("B"), QByteArray()}};
    }
    void emptyPasteboardGivesNoClip()
    {
        QFETCH(QList<MemoryPasteboard::Entry>, entries);
        StoreFixture f;
        f.pasteboard.copyFromOtherApplication(entries);
        ClipRecord d = std::make_shared<PlistDict>();
        d->insert(QStringLiteral("mark"), PlistValue(1));
        QVERIFY(!f.store.saveToDict(d));
        QCOMPARE(d->size(), 1);
    }

    void loadingDropsCorruptClips()
    {
        auto mismatched = StoreFixture::record({QStringLiteral("A"), QStringLiteral("B")}, {"a"});
        auto emptyData = StoreFixture::record({QStringLiteral("A"), QStringLiteral("B")}, {"a", ""});
        auto noTypes = StoreFixture::record({}, {});
        auto sound = StoreFixture::textRecord("sound");
        writeClipFile(ClipList{mismatched, emptyData, noTypes, sound});
        StoreFixture f;
        f.store.init();
        QCOMPARE(f.texts(), QStringList{QStringLiteral("sound")});
        QVERIFY(f.alerts.shown.isEmpty());
        // The cleaned list is written back at once.
        QCOMPARE(f.readClipFile().array()->size(), 1);
    }

    void oldStickyValuesConverted_data()
    {
        QTest::addColumn<QList<int>>("before"); // -2: no "sticky" key
        QTest::addColumn<QList<int>>("after");  // -99: no "sticky" key
        QTest::newRow("old flags") << QList<int>{1, 1, 0} << QList<int>{10, 10, -1};
        QTest::newRow("two digits, current format") << QList<int>{0, 1} << QList<int>{0, 1};
        QTest::newRow("no values, two clips") << QList<int>{-2, -2} << QList<int>{-1, -1};
        QTest::newRow("no value, one clip") << QList<int>{-2} << QList<int>{-99};
        QTest::newRow("digits and plain") << QList<int>{3, -1, 10, 1} << QList<int>{3, -1, 10, 1};
    }
    void oldStickyValuesConverted()
    {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        ClipList records;
        for (int sticky : before)
            records << StoreFixture::record({NSStringPboardType}, {"x"}, sticky);
        writeClipFile(records);
        StoreFixture f;
        f.store.init();
        QCOMPARE(stickies(f.store), after);
    }

    // Old files wrote the flag as a boolean or a real as well; the values
    // here are the XML elements of each record's "sticky".
    void oldStickyFlagsOfEveryNumberKindConverted_data()
    {
        QTest::addColumn<QList<QByteArray>>("before");
        QTest::addColumn<QList<int>>("after");
        QTest::newRow("booleans") << QList<QByteArray>{"<true/>", "<true/>", "<false/>"}
                                  << QList<int>{10, 10, -1};
        QTest::newRow("reals") << QList<QByteArray>{"<real>1.0</real>", "<real>1</real>", "<real>0.0</real>"}
                               << QList<int>{10, 10, -1};
        QTest::newRow("mixed kinds") << QList<QByteArray>{"<true/>", "<integer>1</integer>", "<real>0</real>"}
                                     << QList<int>{10, 10, -1};
        QTest::newRow("two falses") << QList<QByteArray>{"<false/>", "<false/>", "<integer>4</integer>"}
                                    << QList<int>{-1, -1, 10};
        QTest::newRow("one of each: digits") << QList<QByteArray>{"<true/>", "<false/>"}
                                             << QList<int>{1, 0};
        QTest::newRow("a half is neither") << QList<QByteArray>{"<real>0.5</real>", "<real>0.5</real>"}
                                           << QList<int>{0, 0};
    }
    void oldStickyFlagsOfEveryNumberKindConverted()
    {
        QFETCH(QList<QByteArray>, before);
        QFETCH(QList<int>, after);
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>";
        for (const QByteArray &sticky : before)
            xml += "<dict><key>types</key><array><string>NSStringPboardType</string></array>"
                   "<key>dates</key><array><data>eA==</data></array>"
                   "<key>preview</key><data></data><key>sticky</key>"
                 + sticky + "</dict>";
        writeClipFile(xml + "</array></plist>");
        StoreFixture f;
        f.store.init();
        QCOMPARE(stickies(f.store), after);
    }

    void xmlClipFileLoadsTheSameList()
    {
        writeClipFile(QByteArrayLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><dict>"
            "<key>types</key><array><string>NSStringPboardType</string></array>"
            "<key>dates</key><array><data>aGVsbG8=</data></array>"
            "<key>preview</key><data></data><key>sticky</key><integer>4</integer>"
            "</dict></array></plist>"));
        StoreFixture f;
        f.store.init();
        QCOMPARE(f.texts(), QStringList{QStringLiteral("hello")});
        QCOMPARE(f.store.stickyIndexAtIndex(11), 4);
        QVERIFY(f.readClipFile().isArray());
        QFile written(ClipControl::clipFilePath());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.read(8), QByteArray("bplist00"));
    }

    void firstStartGreetsAndWritesPrivately()
    {
        StoreFixture f;
        f.store.init();
        QCOMPARE(f.alerts.shown.size(), 1);
        QCOMPARE(f.alerts.shown.first().title, QStringLiteral("Welcome to Tessaline"));
        QCOMPARE(f.alerts.shown.first().message,
                 QStringLiteral("To activate Tessaline hit Ctrl+Shift+V\n"
                                "To Quit Tessaline hit Ctrl+Alt+Shift+V"));
        QCOMPARE(f.alerts.shown.first().buttons, QStringList{QStringLiteral("OK")});
        f.store.waitForSaves();
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(ClipControl::clipFilePath()).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0600u);
        QCOMPARE(::stat(QFile::encodeName(ClipControl::supportFolderPath()).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0700u);
    }

    void welcomeNamesTheKeysTheUserSet()
    {
        StoreFixture f;
        f.settings.openKeyText = QStringLiteral("Super+F5");
        f.settings.quitKeyText = QStringLiteral("Ctrl+Alt+Q");
        f.store.init();
        QCOMPARE(f.alerts.shown.size(), 1);
        QCOMPARE(f.alerts.shown.first().message,
                 QStringLiteral("To activate Tessaline hit Super+F5\nTo Quit Tessaline hit Ctrl+Alt+Q"));
    }

    void unreadableClipFileIsKeptAside()
    {
        writeClipFile(QByteArrayLiteral("bplist00 this is not a property list"));
        StoreFixture f;
        f.store.init();
        QCOMPARE(f.alerts.shown.size(), 1); // greeted as the first start is
        const QStringList aside = QDir(ClipControl::supportFolderPath())
                                      .entryList({QStringLiteral("Clips.plist.unreadable-*")});
        QCOMPARE(aside.size(), 1);
        QFile kept(ClipControl::supportFolderPath() + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("bplist00 this is not a property list"));
        QVERIFY(f.readClipFile().isArray());
    }

    void duplicateTestByPosition_data()
    {
        QTest::addColumn<ClipRecord>("a");
        QTest::addColumn<ClipRecord>("b");
        QTest::addColumn<bool>("equal");
        const QString preview = ZedoVorozOzevezoZuzurevUdizOvod;
        QTest::newRow("same text") << StoreFixture::textRecord("x") << StoreFixture::textRecord("x") << true;
        QTest::newRow("other text") << StoreFixture::textRecord("x") << StoreFixture::textRecord("y") << false;
        QTest::newRow("differs only in preview")
            << StoreFixture::record({NSStringPboardType, preview}, {"x", "p1"})
            << StoreFixture::record({NSStringPboardType, preview}, {"x", "p2"}) << true;
        QTest::newRow("differs only in styl")
            << StoreFixture::record({StylFlavorType, NSStringPboardType}, {"s1", "x"})
            << StoreFixture::record({StylFlavorType, NSStringPboardType}, {"s2", "x"}) << true;
        QTest::newRow("three types against two")
            << StoreFixture::record({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {"a", "b", "c"})
            << StoreFixture::record({QStringLiteral("A"), QStringLiteral("B")}, {"a", "b"}) << false;
        QTest::newRow("b longer: extra entries do not matter")
            << StoreFixture::record({QStringLiteral("A")}, {"a"})
            << StoreFixture::record({QStringLiteral("A"), QStringLiteral("B")}, {"a", "b"}) << true;
        QTest::newRow("by position, not by type name")
            << StoreFixture::record({QStringLiteral("A")}, {"a"})
            << StoreFixture::record({QStringLiteral("Z")}, {"a"}) << true;
    }
    void duplicateTestByPosition()
    {
        QFETCH(ClipRecord, a);
        QFETCH(ClipRecord, b);
        QFETCH(bool, equal);
        StoreFixture f;
        f.store.init();
        QCOMPARE(f.store.isEqualDict(a, b), equal);
        f.settings.duplicates = false;
        QVERIFY(!f.store.isEqualDict(a, b));
    }

    void watcherCapturesWhatIsThereAtStart()
    {
        StoreFixture f;
        f.copyText("on the clipboard before start");
        f.store.init();
        f.store.observerMethod();
        QCOMPARE(f.texts(), QStringList{QStringLiteral("on the clipboard before start")});
        const ClipRecord newest = f.store.clips().last();
        QCOMPARE(newest->value(QStringLiteral("sticky")).integer(), -1);
        QCOMPARE(newest->value(QStringLiteral("date")).type(), PlistValue::Type::Date);
        QCOMPARE(f.selection.pos(), 11);
        QCOMPARE(f.readClipFile().array()->size(), 1);
    }

    void duplicatesKeptOnceWhenChecking_data()
    {
        QTest::addColumn<bool>("checking");
        QTest::addColumn<int>("clips");
        QTest::newRow("checking") << true << 1;
        QTest::newRow("not checking") << false << 2;
    }
    void duplicatesKeptOnceWhenChecking()
    {
        QFETCH(bool, checking);
        QFETCH(int, clips);
        StoreFixture f;
        f.settings.duplicates = checking;
        f.store.init();
        f.captureText("same");
        f.captureText("same");
        QCOMPARE(f.store.clips().size(), clips);
    }

    void trimsToTwelveKeepingStickyClips()
    {
        StoreFixture f;
        f.store.init();
        for (int i = 0; i < 13; ++i)
            f.captureText(QByteArray::number(i));
        QCOMPARE(f.store.clips().size(), 12);
        QCOMPARE(f.texts().first(), QStringLiteral("1"));

        // The oldest clip is sticky: the oldest non-sticky one goes instead.
        f.store.toggleIsStickyAtIndex(0);
        f.captureText("13");
        QCOMPARE(f.texts().first(), QStringLiteral("1"));
        QCOMPARE(f.texts().at(1), QStringLiteral("3"));
        QCOMPARE(f.texts().last(), QStringLiteral("13"));
    }

    void allStickyListStaysUnchanged()
    {
        StoreFixture f;
        f.store.init();
        for (int i = 0; i < 12; ++i)
            f.captureText(QByteArray::number(i));
        for (int p = 0; p < 12; ++p)
            f.store.toggleIsStickyAtIndex(p);
        const QStringList before = f.texts();
        f.captureText("new");
        QCOMPARE(f.texts(), before);
    }

    void ignoredStatesAreNeverCaptured_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::newRow("text expander clipping") << IgnoredClippingType;
        QTest::newRow("password manager") << PasswordManagerHintType;
    }
    void ignoredStatesAreNeverCaptured()
    {
        QFETCH(QString, marker);
        StoreFixture f;
        f.store.init();
        f.pasteboard.copyFromOtherApplication({{NSStringPboardType, "secret"}, {marker, "secret"}});
        f.store.observerMethod();
        QVERIFY(f.store.clips().isEmpty());
        // Not even when the empty list asks for the current clipboard.
        f.store.ifEmptyClipsGetTheCurrent();
        if (marker == PasswordManagerHintType)
            QVERIFY(f.store.clips().isEmpty());
    }

    void ownWritesAreNotCapturedAgain_data()
    {
        // With duplicate checking on, a recapture would be dropped as a
        // duplicate anyway; off, only the change-count step keeps it out.
        QTest::addColumn<bool>("checkForDuplicates");
        QTest::newRow("duplicates checked") << true;
        QTest::newRow("duplicates kept") << false;
    }

    void ownWritesAreNotCapturedAgain()
    {
        QFETCH(bool, checkForDuplicates);
        StoreFixture f;
        f.settings.duplicates = checkForDuplicates;
        f.store.init();
        f.captureText("a");
        f.captureText("b");
        f.store.loadFromDict(f.store.clips().first());
        QCOMPARE(f.pasteboard.types(), QStringList{NSStringPboardType});
        f.store.observerMethod();
        QCOMPARE(f.store.clips().size(), 2);

        // The drag pasteboard is another pasteboard: the next copy is captured.
        MemoryPasteboard drag;
        f.store.loadFromDict(f.store.clips().first(), drag);
        f.captureText("c");
        QCOMPARE(f.store.clips().size(), 3);
    }

    void changeNotificationPollsAtOnce()
    {
        StoreFixture f;
        f.store.init();
        f.copyText("gone soon");
        QTRY_COMPARE_WITH_TIMEOUT(f.store.clips().size(), 1, 200); // well before the 0.5 s tick
    }

    void recordWithMoreTypesThanDataDeclaresAll()
    {
        StoreFixture f;
        f.store.init();
        const ClipRecord d = StoreFixture::record({QStringLiteral("A"), QStringLiteral("B")}, {"a"});
        f.store.loadFromDict(d);
        QCOMPARE(f.pasteboard.types(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        QCOMPARE(f.pasteboard.dataForType(QStringLiteral("A")).value_or(QByteArray()), QByteArray("a"));
        QVERIFY(!f.pasteboard.dataForType(QStringLiteral("B")));
    }

    void positionArithmetic()
    {
        StoreFixture f;
        f.store.init();
        for (const char *text : {"1", "2", "3", "4", "5"})
            f.captureText(text);
        QCOMPARE(f.store.count(), 5);
        QCOMPARE(f.store.correctIndexForClipIndex(7), 0);
        QVERIFY(!f.store.clipAtIndex(3));
        QVERIFY(!f.store.clipAtIndex(6));
        QCOMPARE(f.store.clipAtIndex(7), f.store.clips().first());
        QCOMPARE(f.store.clipAtIndex(11), f.store.clips().last());
        f.store.pos(3); // shows no clip: refused
        QCOMPARE(f.store.pos(), 11);
        QVERIFY(!f.store.isStickyAtIndex(3));
        QCOMPARE(f.store.stickyIndexAtIndex(3), -1);
    }

    void removeCurrentMovesSelection()
    {
        StoreFixture f;
        f.store.init();
        for (const char *text : {"1", "2", "3", "4", "5"})
            f.captureText(text);
        f.store.pos(7);
        f.store.removeCurrent();
        QCOMPARE(f.texts(), (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                         QStringLiteral("5")}));
        QCOMPARE(f.store.pos(), 8);
        QCOMPARE(f.readClipFile().array()->size(), 4);
    }

    void removingTheOnlyClipTakesTheClipboard()
    {
        StoreFixture f;
        f.store.init();
        f.captureText("only");
        f.copyText("current");
        f.store.removeCurrent();
        QCOMPARE(f.texts(), QStringList{QStringLiteral("current")});
        QVERIFY(!f.store.clips().first()->contains(QStringLiteral("sticky")));
        QCOMPARE(f.store.stickyIndexAtIndex(11), -1);
        QVERIFY(!f.store.isStickyAtIndex(11));
    }

    void removeAllKeepsStickyClipsInOrder()
    {
        StoreFixture f;
        f.store.init();
        for (int i = 0; i < 12; ++i)
            f.captureText(QByteArray::number(i));
        for (int p : {2, 5, 9})
            f.store.toggleIsStickyAtIndex(p);
        f.store.removeAll();
        QCOMPARE(f.texts(), (QStringList{QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("9")}));
        for (int p : {9, 10, 11})
            QVERIFY(f.store.isStickyAtIndex(p));
    }

    void removeAllWithoutStickyClipsEmptiesTheList()
    {
        StoreFixture f;
        f.store.init();
        for (const char *text : {"1", "2", "3", "4", "5"})
            f.captureText(text);
        f.store.removeAll();
        QVERIFY(f.store.clips().isEmpty());
        QCOMPARE(f.store.count(), 0);
    }

    void toggleDropsTheDigit()
    {
        StoreFixture f;
        writeClipFile(ClipList{StoreFixture::textRecord("a", 4)});
        f.store.init();
        f.store.toggleIsStickyAtIndex(11);
        QCOMPARE(f.store.stickyIndexAtIndex(11), -1);
        f.store.toggleIsStickyAtIndex(11);
        QCOMPARE(f.store.stickyIndexAtIndex(11), 10);
        QCOMPARE(f.readClipFile().array()->at(0).dict()->value(QStringLiteral("sticky")).integer(), 10);
    }

    void exchangeWhileFiltered()
    {
        StoreFixture f;
        f.store.init();
        for (const char *text : {"a", "b", "c", "d", "e"})
            f.captureText(text);
        const ClipList all = f.store.clips();
        // A search shows b and d only.
        f.store.setFilteredClips({all.at(1), all.at(3)});
        f.store.exchangeClipsAt(10, 11);
        QCOMPARE(f.texts(), (QStringList{QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("c"),
                                         QStringLiteral("b"), QStringLiteral("e")}));
        QCOMPARE(QString::fromUtf8(f.readClipFile().array()->at(1).dict()
                                       ->value(QStringLiteral("dates")).array()->at(0).data()),
                 QStringLiteral("d"));
    }

    void savesRunTheCurrentSearchAgain()
    {
        StoreFixture f;
        f.store.init();
        f.captureText("a");
        f.store.searchFor(QStringLiteral("no index loaded"));
        QCOMPARE(f.store.count(), 0);
        f.captureText("b"); // a capture while the search is shown
        QCOMPARE(f.store.clips().size(), 2);
        QCOMPARE(f.store.count(), 0);
        f.store.searchFor(QString());
        QCOMPARE(f.store.count(), 2);
    }

    void historySurvivesARestart()
    {
        {
            StoreFixture f;
            f.store.init();
            f.captureText("kept");
            f.store.toggleIsStickyAtIndex(11);
        }
        StoreFixture f;
        f.store.init();
        QCOMPARE(f.texts(), QStringList{QStringLiteral("kept")});
        QCOMPARE(f.store.stickyIndexAtIndex(11), 10);
        QCOMPARE(f.alerts.shown.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestClipControl)
#include "tst_clipcontrol.moc"
