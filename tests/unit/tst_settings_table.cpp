/*
 * Checks that PrefAccess, SettingsTable and the settings file on disk agree about each key. Before
 * each test the file is deleted and the class-wide keys of HotKey are reset, so a test starts as a
 * fresh user and stores what it needs itself. Results are then looked at from three sides: the
 * getter's return value, a separate Preferences reader that sees what reached the disk, and signal
 * spies that count notifications. The write-through test forks a child that sets values and dies
 * at once, and the parent reads back what it left.
 */
#include "ColorArchive.h"
#include "HotKey.h"
#include "PrefAccess.h"
#include "SettingsTable.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// The settings object on a HOME of the test's own: each key's default and
// first-read rule, the write-through of every setter (checked by killing the
// writer), and the signals through which the window and the status item
// learn of a change.
class TestSettingsTable : public QObject
{
    Q_OBJECT

    static PlistValue onDisk(const QString &key)
    {
        // A new Preferences object for each call, so the answer comes from the stored file and not
        // from values that the PrefAccess under test may hold in memory.
        Preferences fresh(QStringLiteral("Tessaline"));
        return fresh.value(key);
    }

    static void removeSettingsFile()
    {
        const QString file = Preferences(QStringLiteral("Tessaline")).filePath();
        // A missing file counts as success, since a test may run before anything was stored.
        QVERIFY(!QFile::exists(file) || QFile::remove(file));
    }

    // What each getter yields, as a value of the file's forms.
    static std::function<PlistValue(PrefAccess &)> getterOf(const QString &key)
    {
        // Built once, on the first call. A key without an entry yields an empty std::function, and
        // calling that throws std::bad_function_call, so a new row in defaultAndFirstRead_data
        // needs an entry here too. Hot keys and the colour are turned into their stored forms, so
        // that one QCOMPARE on PlistValue serves all rows.
        static const QMap<QString, std::function<PlistValue(PrefAccess &)>> getters{
            {QStringLiteral("placeClipsOnTop"), [](PrefAccess &p) { return PlistValue(p.placeClipsOnTop()); }},
            {QStringLiteral("hideSplash"), [](PrefAccess &p) { return PlistValue(p.hideSplash()); }},
            {QStringLiteral("openKey"), [](PrefAccess &p) { return p.openHotKey()->asArray(); }},
            {QStringLiteral("quitKey"), [](PrefAccess &p) { return p.quitHotKey()->asArray(); }},
            {QStringLiteral("PureDvorak"), [](PrefAccess &p) { return PlistValue(p.dvorak()); }},
            {QStringLiteral("bgColor"), [](PrefAccess &p) { return PlistValue(ColorArchive::archived(p.bgColor())); }},
            {QStringLiteral("showStatusItem"), [](PrefAccess &p) { return PlistValue(p.showStatusItem()); }},
            {QStringLiteral("allwaysPastePlain"), [](PrefAccess &p) { return PlistValue(p.allwaysPastePlain()); }},
            {QStringLiteral("autoHide"), [](PrefAccess &p) { return PlistValue(p.autoHide()); }},
            {QStringLiteral("createPreview"), [](PrefAccess &p) { return PlistValue(p.createPreview()); }},
            {QStringLiteral("dateAs24h"), [](PrefAccess &p) { return PlistValue(p.dateAs24h()); }},
            {QStringLiteral("checkForDuplicates"), [](PrefAccess &p) { return PlistValue(p.checkForDuplicates()); }},
            {QStringLiteral("recordPrimarySelection"),
             [](PrefAccess &p) { return PlistValue(p.recordPrimarySelection()); }},
            {QStringLiteral("updateCheck"), [](PrefAccess &p) { return PlistValue(p.checkForUpdates()); }},
            {QStringLiteral("mouseButton"), [](PrefAccess &p) { return PlistValue(p.mouseButton()); }},
            {QStringLiteral("updateServer"), [](PrefAccess &p) { return PlistValue(p.updateServer()); }},
            {QStringLiteral("ScreenNum"), [](PrefAccess &p) { return PlistValue(p.screenNum()); }},
            {QStringLiteral("WindowPos"), [](PrefAccess &p) { return PlistValue(p.windowPos()); }},
            {QStringLiteral("supportAddress"), [](PrefAccess &p) { return PlistValue(p.supportAddress()); }},
            {QStringLiteral("clipSizeLimitMB"), [](PrefAccess &p) { return PlistValue(p.clipSizeLimitMB()); }},
            {QStringLiteral("splashDelayMs"), [](PrefAccess &p) { return PlistValue(p.splashDelayMs()); }},
        };
        return getters.value(key);
    }

    static PlistValue bools(bool b) { return PlistValue(b); }

private slots:
    void initTestCase()
    {
        HotKey::Services keys;
        HotKey::setServices(keys); // no stored quit key: the standard one
    }

    void init()
    {
        // The file goes first, then the keys held by the HotKey class. Those outlive any single
        // PrefAccess, so without the reset a quit key read in one test would still be in force in
        // the next.
        removeSettingsFile();
        HotKey::resetClassKeys();
    }

    // A fresh user: what each getter yields, and whether that read stored it.
    void defaultAndFirstRead_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<PlistValue>("yields");
        QTest::addColumn<bool>("written");
        // The key doubles as the row's tag, so a failure names the setting.
        const auto row = [](const char *key, const PlistValue &yields, bool written) {
            QTest::newRow(key) << QString::fromLatin1(key) << yields << written;
        };
        row("placeClipsOnTop", bools(false), false);
        row("hideSplash", bools(false), false);
        row("openKey", HotKey::standardOpenKey()->asArray(), true);
        row("quitKey", HotKey::standardQuitKey()->asArray(), false);
        row("PureDvorak", bools(false), false);
        // The default is black at alpha 0.3, compared in archived form because that is what the
        // file holds.
        row("bgColor", PlistValue(ColorArchive::archived(QColor::fromRgbF(0, 0, 0, 0.3f))), true);
        row("showStatusItem", bools(true), true);
        row("allwaysPastePlain", bools(false), true);
        row("autoHide", bools(true), true);
        row("createPreview", bools(true), true);
        row("dateAs24h", bools(true), true);
        row("checkForDuplicates", bools(true), true);
        row("recordPrimarySelection", bools(false), false);
        row("updateCheck", bools(false), false);
        row("mouseButton", PlistValue(0), false);
        row("updateServer", PlistValue(QString()), false);
        row("ScreenNum", PlistValue(0), false);
        row("WindowPos", PlistValue(QString()), false);
        row("supportAddress", PlistValue(QString()), false);
        row("clipSizeLimitMB", PlistValue(256), false);
        row("splashDelayMs", PlistValue(5000), false);
    }

    void defaultAndFirstRead()
    {
        QFETCH(QString, key);
        QFETCH(PlistValue, yields);
        QFETCH(bool, written);
        const SettingsTable::Setting *row = SettingsTable::find(key);
        QVERIFY(row);
        // The expected column is checked against the table's own rule first, so a row that changes
        // its FirstRead there has to be changed in the data above as well.
        QCOMPARE(row->firstRead == SettingsTable::FirstRead::Written, written);
        PrefAccess prefs;
        // The spy has to exist before the getter runs: for a Written row the read itself stores
        // the default and emits the one signal counted below.
        QSignalSpy changes(&prefs, &PrefAccess::settingChanged);
        QCOMPARE(getterOf(key)(prefs), yields);
        if (written) {
            QCOMPARE(onDisk(key), yields);
            QCOMPARE(changes.count(), 1);
        } else {
            QVERIFY(onDisk(key).isNone());
            QCOMPARE(changes.count(), 0);
        }
    }

    // Every key a getter reads is in the table, with a form its default has.
    void everyDefaultHasItsForm()
    {
        for (const SettingsTable::Setting &row : SettingsTable::all()) {
            // Rows without a fallback have no value to check and are passed over.
            if (!row.fallback.isNone())
                QVERIFY2(SettingsTable::hasForm(row, row.fallback), qPrintable(row.key));
        }
    }

    // A value of another form reads as absent: a stored string does not turn
    // the status item off.
    void valueOfAnotherFormReadsAsAbsent()
    {
        // Stored through Preferences directly, which takes the string under a key whose setting is
        // a boolean, and before the PrefAccess that reads it is created.
        Preferences(QStringLiteral("Tessaline")).setValue(QStringLiteral("showStatusItem"),
                                                           PlistValue(QStringLiteral("no")));
        PrefAccess prefs;
        QVERIFY(prefs.showStatusItem());
        // The first read also replaced the string "no" on disk with the default, true, just as it
        // would for an absent key.
        QCOMPARE(onDisk(QStringLiteral("showStatusItem")), PlistValue(true));
    }

    // Each setter has stored its value when it returns: a child process runs
    // the setters and is killed with SIGKILL at once.
    void settersWriteThroughBeforeAKill()
    {
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Created in the child, so the values set here reach the parent through the file
            // alone.
            PrefAccess prefs;
            prefs.windowPos(QStringLiteral("{{10, 20}, {300, 400}}"));
            prefs.recentSearches({QStringLiteral("beta"), QStringLiteral("alpha")});
            prefs.screenNum(1);
            prefs.bgColor(QColor::fromRgbF(1, 0, 0, 1));
            // Comes after bgColor because it changes the alpha of the colour stored there: red at
            // alpha 1 becomes red at 0.5, which the parent checks.
            prefs.opacity(0.5);
            prefs.mouseButton(8);
            prefs.updateServer(QStringLiteral("https://example.invalid"));
            prefs.hideSplash(true);
            ::kill(::getpid(), SIGKILL);
            ::_exit(3);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // Had the kill not ended the child, it would have left with exit code 3 and WIFSIGNALED
        // would be false.
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        PrefAccess prefs;
        QCOMPARE(prefs.windowPos(), QStringLiteral("{{10, 20}, {300, 400}}"));
        QCOMPARE(prefs.recentSearches(), (QStringList{QStringLiteral("beta"), QStringLiteral("alpha")}));
        QCOMPARE(prefs.screenNum(), 1);
        const QColor color = prefs.bgColor();
        QCOMPARE(color.redF(), 1.0f);
        // QColor keeps 0.5 as 32768 of 65535, about 0.500008, hence the tolerance; a red of 1 is
        // 65535 of 65535 and compares exactly.
        QVERIFY(qAbs(color.alphaF() - 0.5f) < 0.001f); // 16 bits a component
        QCOMPARE(prefs.mouseButton(), 8);
        QCOMPARE(prefs.updateServer(), QStringLiteral("https://example.invalid"));
        QVERIFY(prefs.hideSplash());
    }

    // opacity: after a red store: red at half alpha, and the window told
    // twice, once for each store.
    void opacityRepaintsForEachStore()
    {
        PrefAccess prefs;
        QSignalSpy repaints(&prefs, &PrefAccess::bgColorChanged);
        prefs.bgColor(QColor::fromRgbF(1, 0, 0, 1));
        prefs.opacity(0.5);
        QCOMPARE(repaints.count(), 2);
        // The second signal's argument already carries the new alpha, so a receiver can paint from
        // it without reading the setting again.
        QCOMPARE(repaints.at(1).at(0).value<QColor>(), QColor::fromRgbF(1, 0, 0, 0.5f));
        QCOMPARE(prefs.bgColor(), QColor::fromRgbF(1, 0, 0, 0.5f));
    }

    // The status item is shown or removed before the choice is stored.
    void statusItemBeforeStore()
    {
        PrefAccess prefs;
        // Puts a true on disk for the slot to find. The connection is made afterwards, so this
        // store does not run the slot.
        prefs.showStatusItem(true);
        PlistValue storedWhenTold;
        // Emitter and receiver share a thread, so the slot runs inside the setter and sees the
        // file as it is at that moment: still true, while false is on its way.
        connect(&prefs, &PrefAccess::statusItemShown, this,
                [&] { storedWhenTold = onDisk(QStringLiteral("showStatusItem")); });
        prefs.showStatusItem(false);
        QCOMPARE(storedWhenTold, PlistValue(true));
        QCOMPARE(onDisk(QStringLiteral("showStatusItem")), PlistValue(false));
    }

    void dateFormatFollows24h()
    {
        PrefAccess prefs;
        QSignalSpy changed(&prefs, &PrefAccess::localeDictionaryChanged);
        const QString key = QStringLiteral("NSTimeDateFormatString");
        QCOMPARE(prefs.localeDictionary().value(key), QStringLiteral("%d.%m %y - %H:%M:%S"));
        const qsizetype before = changed.count(); // the first read stored the default
        prefs.dateAs24h(false);
        // Counted from the baseline, so the signal from storing the default does not matter:
        // changing true to false must add exactly one.
        QCOMPARE(changed.count(), before + 1);
        QCOMPARE(prefs.localeDictionary().value(key), QStringLiteral("%d.%m %y - %I:%M:%S%p"));
    }

    // The quit key stored during a run counts from the next start.
    void quitKeyIsReadOncePerRun()
    {
        PrefAccess prefs;
        HotKey::Services keys;
        // Gives HotKey a way to the stored key, which the empty services set in initTestCase lack.
        keys.quitHotKeyArray = [&prefs] { return prefs.quitHotKeyArray(); };
        HotKey::setServices(keys);
        // This read fixes the key for the run, so the store that follows changes the file but not
        // what the getter returns.
        const PlistValue first = prefs.quitHotKey()->asArray();
        prefs.quitHotKey(HotKey(0x0100, 11, 'b'));
        QCOMPARE(prefs.quitHotKey()->asArray(), first);
        HotKey::resetClassKeys(); // a new run
        QCOMPARE(prefs.quitHotKey()->asArray(), HotKey(0x0100, 11, 'b').asArray());
        // The callback holds prefs by reference and the services are class-wide, so it is dropped
        // before prefs goes out of scope.
        HotKey::setServices(HotKey::Services());
    }
};

// A QCoreApplication is enough here: QColor works without a display and no window is created.
QTEST_GUILESS_MAIN(TestSettingsTable)
#include "tst_settings_table.moc"
