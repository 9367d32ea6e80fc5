/*
 * Checks that starting a program at login is kept in two places that must agree: a list of entries
 * in the "loginwindow" preferences and a desktop entry in the autostart folder. The first tests
 * work on values alone: edits of a list passed in and returned, then the quoting of a program path
 * into an Exec line and back. The later ones go through LoginItems, which reads and writes real
 * files, and compare its answer with what storedList() and the entry file hold. These files are
 * state shared between the tests, so init() deletes them before each test.
 */
#include "DesktopEntry.h"
#include "LoginItemList.h"
#include "LoginItems.h"
#include "Preferences.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

// The login-items list (entries, matching by path, order), its mirror in
// the desktop's autostart folder, and the quoting of the program's path in
// the autostart entry's Exec line.
class TestLoginItems : public QObject
{
    Q_OBJECT

    static const QString ours;

    // A list of entries for these paths; other programs' entries carry
    // "Hide" = true and a key of their own, so that a change to them shows.
    static PlistValue listOf(const QStringList &paths)
    {
        PlistValue list = PlistValue::newArray();
        for (const QString &path : paths) {
            if (path == ours) {
                // Our own entry comes from the code under test, so the lists fed to withAutologin
                // hold entries of the shape it writes itself.
                list.array()->append(LoginItemList::entryFor(ours));
                continue;
            }
            PlistValue entry = PlistValue::newDict();
            entry.dict()->insert(QStringLiteral("Path"), PlistValue(path));
            entry.dict()->insert(QStringLiteral("Hide"), PlistValue(true));
            entry.dict()->insert(QStringLiteral("Extra"), PlistValue(7));
            list.array()->append(entry);
        }
        return list;
    }

    // The paths in list order, duplicates kept. A value that is not an array, such as a null value
    // or the string "junk", gives an empty result rather than a failure, so it can be used on each
    // row's input.
    static QStringList pathsOf(const PlistValue &list)
    {
        QStringList paths;
        if (const PlistArrayRef entries = list.array()) {
            for (const PlistValue &entry : *entries)
                paths << plistLookup(entry.dict(), QStringLiteral("Path")).string();
        }
        return paths;
    }

    // Builds a new Preferences object at each call, so a test compares against what that object
    // reads and not against state held by the LoginItems under test.
    static PlistValue storedList()
    {
        return Preferences(QStringLiteral("loginwindow")).value(LoginItemList::key());
    }

private slots:
    // QTest calls this before each test function and again before each data row. A file that is
    // not there makes remove() return false, which is ignored. The third path belongs to the
    // second copy used in twoCopiesKeepEachOthersEntry; without it a failed run could leave that
    // entry behind for the next one.
    void init()
    {
        QFile::remove(Preferences(QStringLiteral("loginwindow")).filePath());
        QFile::remove(LoginItems::autostartPath());
        QFile::remove(LoginItems::ownAutostartPath(QStringLiteral("/usr/local/bin/tessaline")));
    }

    void listEdits_data()
    {
        QTest::addColumn<PlistValue>("before");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("holdsAfter");
        const QString a = QStringLiteral("/usr/bin/alpha");
        const QString b = QStringLiteral("/usr/bin/beta");

        QTest::newRow("no list, on") << PlistValue() << true << QStringList{ours} << true;
        QTest::newRow("no list, off") << PlistValue() << false << QStringList{} << false;
        QTest::newRow("not an array counts as empty")
            << PlistValue(QStringLiteral("junk")) << true << QStringList{ours} << true;
        // Switching on moves an entry that is already there instead of adding a second one: {a,
        // ours, b} becomes {ours, a, b}, still three long.
        QTest::newRow("middle of three, on: moved to the front")
            << listOf({a, ours, b}) << true << QStringList{ours, a, b} << true;
        QTest::newRow("middle of three, off: the others keep their order")
            << listOf({a, ours, b}) << false << QStringList{a, b} << false;
        // One call removes one entry. {ours, a, ours} becomes {a, ours}, so holds() is still true
        // after switching off; secondEntryKeepsStartingAtLogin follows the same case through to
        // the files.
        QTest::newRow("two of ours, off: only the first goes")
            << listOf({ours, a, ours}) << false << QStringList{a, ours} << true;
        // The paths differ only in the "-old" at the end, so a match by prefix would wrongly
        // remove this entry.
        QTest::newRow("another folder does not match")
            << listOf({a, ours + QStringLiteral("-old")}) << false
            << QStringList{a, ours + QStringLiteral("-old")} << false;
        // Same file name, other folder: the entry counts as another program's, so ours is put in
        // front of it and it is not replaced.
        QTest::newRow("moved program, on: the stale entry stays")
            << listOf({QStringLiteral("/old/place/tessaline")}) << true
            << QStringList{ours, QStringLiteral("/old/place/tessaline")} << true;
    }

    void listEdits()
    {
        QFETCH(PlistValue, before);
        QFETCH(bool, on);
        QFETCH(QStringList, after);
        QFETCH(bool, holdsAfter);
        const QStringList pathsBefore = pathsOf(before);

        // The list goes in as a value and the edited one comes back; nothing is stored here, so
        // these rows need no files.
        const PlistValue edited = LoginItemList::withAutologin(before, ours, on);

        QCOMPARE(pathsOf(edited), after);
        QCOMPARE(LoginItemList::holds(edited, ours), holdsAfter);
        QCOMPARE(pathsOf(before), pathsBefore); // the given list is left alone
        // The array is dereferenced without a check, so withAutologin has to return an array in
        // each row, even for "no list, off", where it is an empty one.
        for (const PlistValue &entry : *edited.array()) {
            const PlistDictRef fields = entry.dict();
            if (fields->value(QStringLiteral("Path")).string() == ours) {
                // Our entry has exactly Path and Hide. The type is checked as well as the value,
                // because an integer 0 in place of a real boolean could also read as false.
                QCOMPARE(fields->size(), 2);
                QCOMPARE(fields->value(QStringLiteral("Hide")).type(), PlistValue::Type::Boolean);
                QCOMPARE(fields->value(QStringLiteral("Hide")).boolean(), false);
            } else {
                // Entries of other programs must be carried over whole: Hide still true and the
                // Extra key still 7. An edit that rebuilt them from their paths alone would fail
                // here.
                QCOMPARE(fields->value(QStringLiteral("Hide")).boolean(), true);
                QCOMPARE(fields->value(QStringLiteral("Extra")).integer(), qint64(7));
            }
        }
    }

    void matchingIsExact()
    {
        // Neither a difference in case nor a trailing slash is smoothed over before comparing, so
        // both of these count as other programs.
        const PlistValue list = listOf({ours.toUpper(), ours + QLatin1Char('/')});
        QVERIFY(!LoginItemList::holds(list, ours));
    }

    // Two layers of escaping add up in the file. Inside the double quotes of an Exec argument, a
    // backslash goes before a double quote, backtick, dollar or backslash; then the string rule of
    // desktop files doubles each backslash. So a"b first becomes a\"b and is stored as a\\"b,
    // while a single backslash ends up as four. The C++ literals double them once more.
    void execQuoting_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("execLine"); // as it stands in the file
        QTest::newRow("plain") << QStringLiteral("/usr/bin/tessaline")
                               << QStringLiteral("Exec=/usr/bin/tessaline");
        QTest::newRow("space") << QStringLiteral("/opt/My Apps/tessaline")
                               << QStringLiteral("Exec=\"/opt/My Apps/tessaline\"");
        QTest::newRow("double quote") << QStringLiteral("/opt/a\"b/tessaline")
                                      << QStringLiteral("Exec=\"/opt/a\\\\\"b/tessaline\"");
        QTest::newRow("dollar and backtick") << QStringLiteral("/opt/$x`y`/tessaline")
                                             << QStringLiteral("Exec=\"/opt/\\\\$x\\\\`y\\\\`/tessaline\"");
        QTest::newRow("backslash") << QStringLiteral("/opt/a\\b/tessaline")
                                   << QStringLiteral("Exec=\"/opt/a\\\\\\\\b/tessaline\"");
        // A percent sign starts a field code in Exec, so a literal one is doubled. It does not
        // call for quotes by itself.
        QTest::newRow("percent") << QStringLiteral("/opt/100%/tessaline")
                                 << QStringLiteral("Exec=/opt/100%%/tessaline");
        QTest::newRow("single quote and tilde") << QStringLiteral("/opt/it's~/tessaline")
                                                << QStringLiteral("Exec=\"/opt/it's~/tessaline\"");
        // A real line break would end the Exec line, so it is stored as a backslash and the letter
        // n. This is the file's layer alone, hence one backslash and not two.
        QTest::newRow("newline") << QStringLiteral("/opt/two\nlines/tessaline")
                                 << QStringLiteral("Exec=\"/opt/two\\nlines/tessaline\"");
    }

    void execQuoting()
    {
        QFETCH(QString, program);
        QFETCH(QString, execLine);
        const QByteArray entry = DesktopEntry::applicationEntry(QStringLiteral("Tessaline"), program);
        // Compares whole lines, so an Exec line with anything before or after the expected text
        // fails; the full entry is printed in that case.
        QVERIFY2(QString::fromUtf8(entry).split(QLatin1Char('\n')).contains(execLine),
                 entry.constData());
        // The way back undoes both layers: valueOf takes off the file's escaping, programOfExec
        // the quoting, and the path must come out as it went in.
        QCOMPARE(DesktopEntry::programOfExec(DesktopEntry::valueOf(entry, QStringLiteral("Exec"))),
                 program);
    }

    void malformedExecRunsNothing()
    {
        // An unclosed quote or a field code inside the program's own path gives an empty string,
        // which equals no real path. A field code standing as a later argument, such as %U, is
        // dropped with the other arguments and the program is still found.
        QCOMPARE(DesktopEntry::programOfExec(QStringLiteral("\"/opt/unclosed")), QString());
        QCOMPARE(DesktopEntry::programOfExec(QStringLiteral("/opt/%f")), QString());
        QCOMPARE(DesktopEntry::programOfExec(QStringLiteral("/usr/bin/tessaline %U")),
                 QStringLiteral("/usr/bin/tessaline"));
    }

    void onWritesListAndAutostartEntry()
    {
        LoginItems items(ours);
        QVERIFY(!items.isAutologin());

        QVERIFY(items.setAutologin(true));

        QCOMPARE(pathsOf(storedList()), QStringList{ours});
        QFile entry(LoginItems::autostartPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray text = entry.readAll();
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        QCOMPARE(DesktopEntry::valueOf(text, QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(DesktopEntry::programOfExec(DesktopEntry::valueOf(text, QStringLiteral("Exec"))), ours);
        // Masks out the read and write bits for other users; an empty set means neither is
        // granted.
        QCOMPARE(QFileInfo(entry).permissions() & (QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        QVERIFY(items.isAutologin());
        // Only a fresh reader sees what reached the disk.
        QVERIFY(LoginItems(ours).isAutologin());
    }

    void bothHalvesAreNeeded()
    {
        LoginItems items(ours);
        QVERIFY(items.setAutologin(true));

        // The entry gone (the user removed it in the session's settings):
        // the program does not start at login, whatever the list says.
        QVERIFY(QFile::remove(LoginItems::autostartPath()));
        QVERIFY(!items.isAutologin());

        // The entry present but running another program.
        QVERIFY(items.setAutologin(true));
        QFile entry(LoginItems::autostartPath());
        QVERIFY(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Same file and same program name, but Exec leads to another folder. The list still holds
        // our path, as the last check shows, so the false answer can come only from comparing the
        // program in Exec.
        entry.write("[Desktop Entry]\nType=Application\nExec=/elsewhere/tessaline\n");
        entry.close();
        QVERIFY(!items.isAutologin());
        QVERIFY(LoginItemList::holds(storedList(), ours));
    }

    // Two installed copies, each switched on and off in turn: neither
    // removes or takes over the other's entry.
    void twoCopiesKeepEachOthersEntry()
    {
        LoginItems first(ours);
        LoginItems second(QStringLiteral("/usr/local/bin/tessaline"));
        QVERIFY(first.setAutologin(true));
        QVERIFY(second.setAutologin(true));
        QVERIFY(first.isAutologin());
        QVERIFY(second.isAutologin());

        // The copies are switched off in both orders, second first and then first first, since
        // each order could remove the wrong file. A new LoginItems object is asked about the copy
        // that should have stayed.
        QVERIFY(second.setAutologin(false));
        QVERIFY(LoginItems(ours).isAutologin());
        QVERIFY(!second.isAutologin());
        QVERIFY(second.setAutologin(true));
        QVERIFY(first.setAutologin(false));
        QVERIFY(!first.isAutologin());
        QVERIFY(LoginItems(QStringLiteral("/usr/local/bin/tessaline")).isAutologin());
        QVERIFY(second.setAutologin(false));
        // With both copies off, neither the common autostart file nor the one named for the second
        // copy may be left over.
        QVERIFY(!QFile::exists(LoginItems::autostartPath()));
        QVERIFY(!QFile::exists(LoginItems::ownAutostartPath(QStringLiteral("/usr/local/bin/tessaline"))));
    }

    // Two keys can disable an entry that is still in the folder, with opposite senses: Hidden=true
    // and X-GNOME-Autostart-enabled=false both mean off. The other two rows make sure that the
    // mere presence of a key does not count as off.
    void switchedOffEntryDoesNotCount_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("counts");
        QTest::newRow("Hidden=true") << QByteArray("Hidden=true") << false;
        QTest::newRow("Hidden=false") << QByteArray("Hidden=false") << true;
        QTest::newRow("GNOME switch off") << QByteArray("X-GNOME-Autostart-enabled=false") << false;
        QTest::newRow("GNOME switch on") << QByteArray("X-GNOME-Autostart-enabled=true") << true;
    }

    void switchedOffEntryDoesNotCount()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, counts);
        LoginItems items(ours);
        QVERIFY(items.setAutologin(true));
        QFile entry(LoginItems::autostartPath());
        QVERIFY(entry.open(QIODevice::Append));
        // The entry is added to, not replaced, so its Exec line still names our program and the
        // row's line alone decides. Closing flushes it to disk before isAutologin() reads the
        // file.
        entry.write(line + '\n');
        entry.close();
        QCOMPARE(items.isAutologin(), counts);
        // Turning it on again writes a fresh entry.
        QVERIFY(items.setAutologin(true));
        QVERIFY(items.isAutologin());
    }

    void offRemovesAutostartEntry()
    {
        LoginItems items(ours);
        QVERIFY(items.setAutologin(true));
        QVERIFY(items.setAutologin(false));
        QVERIFY(!QFile::exists(LoginItems::autostartPath()));
        QVERIFY(!items.isAutologin());
        QCOMPARE(pathsOf(storedList()), QStringList{});
    }

    void secondEntryKeepsStartingAtLogin()
    {
        Preferences loginWindow(QStringLiteral("loginwindow"));
        loginWindow.setValue(LoginItemList::key(), listOf({QStringLiteral("/usr/bin/alpha"), ours}));
        LoginItems items(ours);
        // The entry already in the list moves to the front: {alpha, ours} is stored as {ours,
        // alpha}. The list with two of ours is written directly further down.
        QVERIFY(items.setAutologin(true)); // now two of ours
        QCOMPARE(pathsOf(storedList()), (QStringList{ours, QStringLiteral("/usr/bin/alpha")}));
        loginWindow.setValue(LoginItemList::key(), listOf({ours, QStringLiteral("/usr/bin/alpha"), ours}));

        // Takes out the first of ours and leaves {alpha, ours}. Since the list still holds our
        // path, the autostart file has to stay too, or the two halves would disagree.
        QVERIFY(items.setAutologin(false));

        QCOMPARE(pathsOf(storedList()), (QStringList{QStringLiteral("/usr/bin/alpha"), ours}));
        QVERIFY(QFile::exists(LoginItems::autostartPath()));
        QVERIFY(items.isAutologin());
    }
};

// The space forces quotes in Exec, so the tests that go through files also depend on quoting and
// unquoting being exact inverses.
const QString TestLoginItems::ours = QStringLiteral("/opt/My Apps/tessaline");

// Runs with a QCoreApplication, so no display is needed. The moc output has to be included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestLoginItems)
#include "tst_loginitems.moc"
