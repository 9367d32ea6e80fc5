#include "PlistCodec.h"
#include "PlistValue.h"
#include "Preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The settings file of one domain: every setter reaches the disk before it
// returns, so a process killed right after a change has stored it; a value
// equal to the stored one writes nothing.
class TestSettingsFile : public QObject
{
    Q_OBJECT

    static const QString domain;

    // What a reader of its own finds in the file now.
    static PlistValue onDisk(const QString &key)
    {
        Preferences fresh(domain);
        return fresh.value(key);
    }

    static PlistValue strings(const QStringList &items)
    {
        PlistValue array = PlistValue::newArray();
        for (const QString &item : items)
            array.array()->append(PlistValue(item));
        return array;
    }

    // Runs the change in a child process that is killed with SIGKILL the
    // moment the setter returns: no destructor, no exit handler, no later
    // write can help it.
    template <typename Change>
    static void changeThenKill(Change change)
    {
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            Preferences prefs(domain);
            change(prefs);
            ::raise(SIGKILL);
            ::_exit(0); // not reached
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGKILL);
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static qint64 stamp()
    {
        struct stat info {};
        if (::stat(QFile::encodeName(Preferences(domain).filePath()).constData(), &info) != 0)
            return -1;
        return qint64(info.st_ino);
    }

private slots:
    void init()
    {
        for (const char *places : {"/Library", "/.local/share/tessaline", "/.config/tessaline"})
            QDir(qEnvironmentVariable("HOME") + QLatin1String(places)).removeRecursively();
    }

    void everySetterSurvivesAKill_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<PlistValue>("value");
        QTest::newRow("window frame") << QStringLiteral("WindowPos")
                                      << PlistValue(QStringLiteral("40 60 700 300 0 0 1280 1024 "));
        QTest::newRow("recent searches")
            << QStringLiteral("recentSearches")
            << strings({QStringLiteral("invoice"), QStringLiteral("tracking number")});
        QTest::newRow("boolean") << QStringLiteral("hideSplash") << PlistValue(true);
        QTest::newRow("integer") << QStringLiteral("ScreenNum") << PlistValue(2);
    }
    void everySetterSurvivesAKill()
    {
        QFETCH(QString, key);
        QFETCH(PlistValue, value);
        changeThenKill([&](Preferences &prefs) { prefs.setValue(key, value); });
        QCOMPARE(onDisk(key), value);
    }

    void removingSurvivesAKill()
    {
        Preferences prefs(domain);
        prefs.setValue(QStringLiteral("WindowPos"), PlistValue(QStringLiteral("1 2 3 4 ")));
        prefs.setValue(QStringLiteral("hideSplash"), PlistValue(true));
        changeThenKill([](Preferences &child) { child.remove(QStringLiteral("WindowPos")); });
        QVERIFY(onDisk(QStringLiteral("WindowPos")).isNone());
        QCOMPARE(onDisk(QStringLiteral("hideSplash")), PlistValue(true));
    }

    void anUnchangedValueWritesNothing()
    {
        Preferences prefs(domain);
        const PlistValue recents = strings({QStringLiteral("one"), QStringLiteral("two")});
        prefs.setValue(QStringLiteral("recentSearches"), recents);
        const qint64 written = stamp();
        QVERIFY(written >= 0);
        // Each write replaces the file (a new inode); none may happen here.
        prefs.setValue(QStringLiteral("recentSearches"),
                       strings({QStringLiteral("one"), QStringLiteral("two")}));
        prefs.remove(QStringLiteral("never stored"));
        QVERIFY(prefs.synchronize());
        QCOMPARE(stamp(), written);
        prefs.setValue(QStringLiteral("recentSearches"), strings({QStringLiteral("two")}));
        QVERIFY(stamp() != written);
    }

    // A settings file with one bit flipped, at every byte: whatever the
    // reader makes of it, the first write over it never loses the bytes as
    // they were. They are kept aside (moved when unreadable, copied when
    // they read but not back to the same bytes), unless they read back
    // exactly, as a sound file does.
    void damagedFileIsKeptBeforeTheFirstWrite()
    {
        PlistValue settings = PlistValue::newDict();
        settings.dict()->insert(QStringLiteral("hideSplash"), PlistValue(true));
        settings.dict()->insert(QStringLiteral("ScreenNum"), PlistValue(2));
        settings.dict()->insert(QStringLiteral("openKey"), strings({QStringLiteral("768"), QStringLiteral("9"), QStringLiteral("v")}));
        settings.dict()->insert(QStringLiteral("bgColor"), PlistValue(QByteArray("\x01\x02colour\x00\xff", 10)));
        settings.dict()->insert(QStringLiteral("recentSearches"), strings({QStringLiteral("caf\u00e9"), QStringLiteral("x")}));
        const QByteArray sound = Plist::writeBinary(settings);
        const QString path = Preferences(domain).filePath();
        const QString folder = QFileInfo(path).path();
        // Our own file reads back as it is: nothing is copied for it.
        QVERIFY(QDir().mkpath(folder));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(sound);
        }
        Preferences(domain).setValue(QStringLiteral("ScreenNum"), PlistValue(3));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
        for (qsizetype offset = 0; offset < sound.size(); ++offset) {
            for (int bit : {0, 7}) {
                QDir(folder).removeRecursively();
                QVERIFY(QDir().mkpath(folder));
                QByteArray damaged = sound;
                damaged[offset] = char(damaged.at(offset) ^ (1 << bit));
                {
                    QFile file(path);
                    QVERIFY(file.open(QIODevice::WriteOnly));
                    file.write(damaged);
                }
                Preferences prefs(domain);
                prefs.value(QStringLiteral("hideSplash"));
                const bool readsBack = [&] {
                    const PlistReadResult r = Plist::read(damaged);
                    return r.ok() && r.value.isDict() && Plist::writeBinary(r.value) == damaged;
                }();
                prefs.setValue(QStringLiteral("ScreenNum"), PlistValue(7));
                const QString where = QStringLiteral("bit %1 of byte %2").arg(bit).arg(offset);
                QVERIFY2(Plist::read(readFile(path)).ok(), qPrintable(where));
                bool kept = readsBack;
                for (const QString &name : QDir(folder).entryList(QDir::Files))
                    kept = kept || (name != QFileInfo(path).fileName() && readFile(folder + QLatin1Char('/') + name) == damaged);
                QVERIFY2(kept, qPrintable(where));
            }
        }
    }

    void anotherProcessesChangeIsKept()
    {
        // Two writers of one domain (two processes): each write starts from
        // what the other one stored.
        Preferences first(domain);
        first.setValue(QStringLiteral("hideSplash"), PlistValue(true));
        changeThenKill([](Preferences &other) {
            other.setValue(QStringLiteral("ScreenNum"), PlistValue(1));
        });
        first.setValue(QStringLiteral("dateAs24h"), PlistValue(false));
        QCOMPARE(onDisk(QStringLiteral("ScreenNum")), PlistValue(1));
        QCOMPARE(onDisk(QStringLiteral("hideSplash")), PlistValue(true));
        QCOMPARE(onDisk(QStringLiteral("dateAs24h")), PlistValue(false));
    }
};

const QString TestSettingsFile::domain = QStringLiteral("Tessaline");

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settings_file.moc"
