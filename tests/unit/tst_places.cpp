// The XDG places of the history, the settings and the lock files, and the
// move of the files an earlier version kept under ~/Library: all of them
// move, or, when any step fails, none, with every byte still in the old
// place.
#include "FileLock.h"
#include "LegacyMove.h"
#include "Preferences.h"
#include "UserPlaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <cerrno>

namespace {

QString home() { return qEnvironmentVariable("HOME"); }

void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

const QStringList domains{QStringLiteral("Tessaline"), QStringLiteral("loginwindow")};

// What an earlier version left: the history, a kept-aside clip file, its
// lock files, two settings domains and a kept-aside settings file.
QMap<QString, QByteArray> seedOldPlaces()
{
    const QString data = UserPlaces::oldDataFolder();
    const QString config = UserPlaces::oldConfigFolder();
    const QMap<QString, QByteArray> files{
        {data + QStringLiteral("Clips.plist"), QByteArray(3 << 20, 'c')},
        {data + QStringLiteral("Clips.plist.unreadable-20250101-1"), "kept"},
        {config + QStringLiteral("Tessaline.plist"), "settings"},
        {config + QStringLiteral("Tessaline.plist.unreadable-20250101-1"), "old settings"},
        {config + QStringLiteral("loginwindow.plist"), "login"},
    };
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeFile(it.key(), it.value());
    writeFile(data + QStringLiteral("Tessaline.lock"), {});
    writeFile(config + QStringLiteral("com.example.other.plist"), "not ours");
    return files;
}

QString newPlaceOf(const QString &oldPath)
{
    const QString name = QFileInfo(oldPath).fileName();
    return oldPath.startsWith(UserPlaces::oldDataFolder()) ? UserPlaces::dataFolder() + name
                                                            : UserPlaces::configFolder() + name;
}

} // namespace

class TestPlaces : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        for (const char *places : {"/Library", "/.local", "/.config", "/elsewhere"})
            QDir(home() + QLatin1String(places)).removeRecursively();
    }

    void xdgFolders_data()
    {
        QTest::addColumn<QByteArray>("dataHome");
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("config");
        QTest::newRow("set") << QByteArray("/x/data") << QByteArray("/x/config/")
                             << QStringLiteral("/x/data/tessaline/") << QStringLiteral("/x/config/tessaline/");
        QTest::newRow("unset") << QByteArray() << QByteArray()
                               << home() + QStringLiteral("/.local/share/tessaline/")
                               << home() + QStringLiteral("/.config/tessaline/");
        // Relative paths are not to be used.
        QTest::newRow("relative") << QByteArray("data") << QByteArray("config")
                                  << home() + QStringLiteral("/.local/share/tessaline/")
                                  << home() + QStringLiteral("/.config/tessaline/");
    }

    void xdgFolders()
    {
        QFETCH(QByteArray, dataHome);
        QFETCH(QByteArray, configHome);
        const QByteArray savedData = qgetenv("XDG_DATA_HOME");
        const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", dataHome);
        qputenv("XDG_CONFIG_HOME", configHome);
        const QString data = UserPlaces::dataFolder();
        const QString config = UserPlaces::configFolder();
        qputenv("XDG_DATA_HOME", savedData);
        qputenv("XDG_CONFIG_HOME", savedConfig);
        QTEST(data, "data");
        QTEST(config, "config");
    }

    void lockFilesInTheRuntimeFolder()
    {
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        QCOMPARE(UserPlaces::lockFolder(), QString::fromLocal8Bit(saved) + QStringLiteral("/tessaline/"));
        qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(UserPlaces::lockFolder(), UserPlaces::dataFolder());
        qputenv("XDG_RUNTIME_DIR", saved);
    }

    void settingsInTheConfigFolder()
    {
        QCOMPARE(Preferences(QStringLiteral("Tessaline")).filePath(),
                 UserPlaces::configFolder() + QStringLiteral("Tessaline.plist"));
        Preferences prefs(QStringLiteral("Tessaline"));
        prefs.setValue(QStringLiteral("key"), PlistValue(true));
        QVERIFY(QFileInfo::exists(UserPlaces::configFolder() + QStringLiteral("Tessaline.plist")));
        QVERIFY(!QFileInfo::exists(home() + QStringLiteral("/Library")));
    }

    void movesEverythingOnce()
    {
        const QMap<QString, QByteArray> files = seedOldPlaces();
        const LegacyMove::Outcome outcome = LegacyMove::moveOnce(domains);
        QCOMPARE(outcome.status, LegacyMove::Outcome::Status::Moved);
        QCOMPARE(outcome.moved.size(), files.size());
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QVERIFY2(!QFileInfo::exists(it.key()), qPrintable(it.key()));
            QCOMPARE(readFile(newPlaceOf(it.key())), it.value());
        }
        // Lock files and other programs' settings stay.
        QVERIFY(QFileInfo::exists(UserPlaces::oldDataFolder() + QStringLiteral("Tessaline.lock")));
        QVERIFY(!QFileInfo::exists(UserPlaces::dataFolder() + QStringLiteral("Tessaline.lock")));
        QCOMPARE(readFile(UserPlaces::oldConfigFolder() + QStringLiteral("com.example.other.plist")),
                 QByteArray("not ours"));
        QCOMPARE(QFileInfo(UserPlaces::dataFolder()).permissions() & 0x0077, QFileDevice::Permissions());
        QCOMPARE(UserPlaces::historyFolder(QStringLiteral("Clips.plist")), UserPlaces::dataFolder());
        // Once: nothing is left to move at the next start.
        QCOMPARE(LegacyMove::moveOnce(domains).status, LegacyMove::Outcome::Status::NothingToMove);
    }

    // Across file systems each file is copied, compared, and removed from
    // the old place only when all have arrived.
    void copiesAcrossFileSystems()
    {
        const QMap<QString, QByteArray> files = seedOldPlaces();
        LegacyMove::Calls calls = LegacyMove::Calls::system();
        calls.rename = [](const QString &, const QString &) { return EXDEV; };
        const LegacyMove::Outcome outcome = LegacyMove::moveAll(LegacyMove::plan(domains), calls);
        QCOMPARE(outcome.status, LegacyMove::Outcome::Status::Moved);
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QVERIFY(!QFileInfo::exists(it.key()));
            QCOMPARE(readFile(newPlaceOf(it.key())), it.value());
            QCOMPARE(QFileInfo(newPlaceOf(it.key())).permissions() & 0x0077, QFileDevice::Permissions());
        }
    }

    // A move that fails half-way puts back what it moved: every file is in
    // its old place with its bytes, none in the new, and the program goes
    // on using the old places.
    void halfFailedMoveLosesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("failingStep");
        for (int step : {0, 2, 4}) {
            QTest::addRow("rename fails at file %d", step) << QStringLiteral("rename") << step;
            QTest::addRow("copy fails at file %d", step) << QStringLiteral("copy") << step;
            QTest::addRow("copy differs at file %d", step) << QStringLiteral("compare") << step;
        }
    }

    void halfFailedMoveLosesNothing()
    {
        QFETCH(QString, how);
        QFETCH(int, failingStep);
        const QMap<QString, QByteArray> files = seedOldPlaces();
        const LegacyMove::Calls system = LegacyMove::Calls::system();
        LegacyMove::Calls calls = system;
        int step = 0;
        calls.rename = [&](const QString &from, const QString &to) {
            // Moving back always works; forward moves count the steps.
            if (to.startsWith(home() + QStringLiteral("/Library")))
                return system.rename(from, to);
            const int current = step++;
            if (how == QLatin1String("rename"))
                return current == failingStep ? EIO : system.rename(from, to);
            // Every other second file goes across file systems.
            return current % 2 == 0 ? EXDEV : system.rename(from, to);
        };
        int copies = 0;
        calls.copy = [&](const QString &from, const QString &to) {
            const int current = step - 1;
            ++copies;
            if (how == QLatin1String("copy") && current == failingStep) {
                // Half a file landed before the failure.
                QFile partial(to);
                partial.open(QIODevice::WriteOnly);
                partial.write("half");
                return QStringLiteral("No space left on device");
            }
            return system.copy(from, to);
        };
        calls.sameContent = [&](const QString &a, const QString &b) {
            if (how == QLatin1String("compare") && step - 1 == failingStep)
                return false;
            return system.sameContent(a, b);
        };

        const LegacyMove::Outcome outcome = LegacyMove::moveAll(LegacyMove::plan(domains), calls);
        QCOMPARE(outcome.status, LegacyMove::Outcome::Status::Failed);
        QVERIFY2(outcome.message.contains(QStringLiteral("nothing was moved")), qPrintable(outcome.message));
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QCOMPARE(readFile(it.key()), it.value());
            QVERIFY2(!QFileInfo::exists(newPlaceOf(it.key())), qPrintable(newPlaceOf(it.key())));
        }
        // The history and the settings are read from where they still are.
        QCOMPARE(UserPlaces::historyFolder(QStringLiteral("Clips.plist")), UserPlaces::oldDataFolder());
        QCOMPARE(Preferences(QStringLiteral("Tessaline")).filePath(),
                 UserPlaces::oldConfigFolder() + QStringLiteral("Tessaline.plist"));
        // And the next start moves them.
        QCOMPARE(LegacyMove::moveOnce(domains).status, LegacyMove::Outcome::Status::Moved);
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            QCOMPARE(readFile(newPlaceOf(it.key())), it.value());
    }

    // A file the new place holds already is not overwritten; the others move.
    void newFileIsNotOverwritten()
    {
        seedOldPlaces();
        writeFile(UserPlaces::dataFolder() + QStringLiteral("Clips.plist"), "newer");
        QStringList skipped;
        const QList<LegacyMove::Item> items = LegacyMove::plan(domains, &skipped);
        QCOMPARE(items.size(), 4);
        QCOMPARE(skipped.size(), 1);
        QVERIFY(skipped.first().contains(QStringLiteral("Clips.plist stays where it is")));
        QCOMPARE(LegacyMove::moveAll(items).status, LegacyMove::Outcome::Status::Moved);
        QCOMPARE(readFile(UserPlaces::dataFolder() + QStringLiteral("Clips.plist")), QByteArray("newer"));
        QCOMPARE(readFile(UserPlaces::oldDataFolder() + QStringLiteral("Clips.plist")), QByteArray(3 << 20, 'c'));
    }

    // An earlier version that still runs keeps its files until it ends.
    void olderInstanceRunningPostpones()
    {
        const QMap<QString, QByteArray> files = seedOldPlaces();
        FileLock older;
        QCOMPARE(older.lock(UserPlaces::oldDataFolder() + QStringLiteral("Tessaline.lock"),
                            FileLock::Mode::Exclusive),
                 FileLock::Result::Locked);
        // flock locks of one process do not conflict through one descriptor;
        // a second descriptor (as another process has) does.
        QCOMPARE(LegacyMove::moveOnce(domains).status, LegacyMove::Outcome::Status::Postponed);
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            QCOMPARE(readFile(it.key()), it.value());
        older.unlock();
        QCOMPARE(LegacyMove::moveOnce(domains).status, LegacyMove::Outcome::Status::Moved);
    }
};

QTEST_GUILESS_MAIN(TestPlaces)
#include "tst_places.moc"
