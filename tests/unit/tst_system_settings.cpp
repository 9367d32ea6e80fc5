/*
 * Runs the application object's settings accessors and compares what they write with what a second
 * settings object reads from the file. init() deletes the settings file ahead of each test, so a
 * test starts from the defaults although one application object serves them all. main() makes that
 * object before the tests run, because app() dereferences the instance without a check. main()
 * sets no HOME, so the run has to be given one whose settings file may be deleted.
 */
#include "DesktopEntry.h"
#include "LoginItems.h"
#include "Preferences.h"
#include "VuvuRozuzUva.h"

#include <QFile>
#include <QTest>

#include <cstdlib>

// The application object's accessors of starting at login, the update check
// and the mouse button, on a HOME of the test's own. The application object
// is made but not started.
class TestSystemSettings : public QObject
{
    Q_OBJECT

    static VuvuRozuzUva &app() { return *VuvuRozuzUva::instance(); }

    // Makes a new Preferences object per call, so the answer does not come from the object the
    // application writes through. The name has to lead to the same file as app().defaults(), or
    // the isNone() checks would prove nothing.
    static PlistValue onDisk(const QString &key)
    {
        return Preferences(QStringLiteral("Tessaline")).value(key);
    }

private slots:
    void init()
    {
        const QString file = app().defaults().filePath();
        // QFile::remove() answers false for a missing file, so absence is tested first and counts
        // as success.
        QVERIFY(!QFile::exists(file) || QFile::remove(file));
    }

    void updateCheckSetsTheInterval()
    {
        QVERIFY(!app().settings().checkForUpdates());
        QCOMPARE(app().settings().updateCheckInterval(), 0);
        QVERIFY(onDisk(QStringLiteral("updateCheck")).isNone());

        // One setter writes two keys: the flag and the interval, 3600.
        app().settings().checkForUpdates(true);
        QCOMPARE(onDisk(QStringLiteral("updateCheck")).boolean(), true);
        QCOMPARE(onDisk(QStringLiteral("updateCheckInterval")).integer(), qint64(3600));
        QCOMPARE(app().settings().updateCheckInterval(), 3600);

        app().settings().checkForUpdates(false);
        // Off is stored as an explicit false. The type check tells that from a missing key; the
        // interval's key, by contrast, is removed and then reads as 0.
        QCOMPARE(onDisk(QStringLiteral("updateCheck")).type(), PlistValue::Type::Boolean);
        QCOMPARE(onDisk(QStringLiteral("updateCheck")).boolean(), false);
        QVERIFY(onDisk(QStringLiteral("updateCheckInterval")).isNone());
        QCOMPARE(app().settings().updateCheckInterval(), 0);
    }

    void updateServerIsEmptyUntilSet()
    {
        QCOMPARE(app().settings().updateServer(), QString());
        QVERIFY(onDisk(QStringLiteral("updateServer")).isNone());
        app().settings().updateServer(QStringLiteral("https://updates.invalid"));
        QCOMPARE(onDisk(QStringLiteral("updateServer")).string(), QStringLiteral("https://updates.invalid"));
        QCOMPARE(app().settings().updateServer(), QStringLiteral("https://updates.invalid"));
    }

    void mouseButtonIsOffUntilSet()
    {
        QCOMPARE(app().settings().mouseButton(), 0);
        QVERIFY(onDisk(QStringLiteral("mouseButton")).isNone());
        app().settings().mouseButton(8);
        QCOMPARE(onDisk(QStringLiteral("mouseButton")).integer(), qint64(8));
        QCOMPARE(app().settings().mouseButton(), 8);
        // Written past the setter, as the text "8" instead of the integer: the accessor does not
        // convert it and answers 0, as for an unset button.
        app().defaults().setValue(QStringLiteral("mouseButton"), PlistValue(QStringLiteral("8")));
        QCOMPARE(app().settings().mouseButton(), 0);
    }

    void autologinNamesThisProgram()
    {
        QVERIFY(!app().isAutologin());
        app().setAutologin(true);
        QVERIFY(app().isAutologin());
        QFile entry(LoginItems::autostartPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        // The running program is this test, so the entry's Exec line has to lead back to the
        // test's own path.
        QCOMPARE(DesktopEntry::programOfExec(DesktopEntry::valueOf(entry.readAll(), QStringLiteral("Exec"))),
                 QCoreApplication::applicationFilePath());
        app().setAutologin(false);
        QVERIFY(!app().isAutologin());
        QVERIFY(!QFile::exists(LoginItems::autostartPath()));
    }
};

int main(int argc, char **argv)
{
    // Settings only: the mouse button's setter must not take a button on
    // whatever display the test was started from.
    ::unsetenv("DISPLAY");
    VuvuRozuzUva app(argc, argv);
    TestSystemSettings test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_system_settings.moc"
