/*
 * Tests what happens when files are damaged, of the wrong kind, too large or locked: what the user
 * had must survive, and odd files must not block the program. The tests work on real files below
 * HOME. Typically one plants a file, starts a StoreFixture or a Preferences object on it, and
 * compares the loaded state and the bytes left on disk. init() deletes the folders these classes
 * use, so a file is planted after it and before the store's own init().
 */
#include "FileLock.h"
#include "Preferences.h"
#include "PrivateFolder.h"
#include "SafeRead.h"
#include "StoreFixture.h"
#include "UnreadableFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The tests create files here and init() deletes the Library folder below it, so HOME must point
// to a folder whose contents may be lost.
QString home()
{
    return qEnvironmentVariable("HOME");
}

// POSIX calls need the name as bytes in the file system's encoding. The result has to stay alive
// while its constData() is in use.
QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// A failed check in here normally returns from this helper alone: the test is marked as failed,
// but the caller goes on. The file is closed, and so flushed, when the helper returns.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Builds a clip file without going through the store, so that records the store would drop can be
// put on disk.
QByteArray clipFileOf(const ClipList &records)
{
    auto list = std::make_shared<PlistArray>();
    for (const ClipRecord &record : records)
        list->append(PlistValue(record));
    return Plist::writeBinary(PlistValue(list));
}

// The entries kept aside beside the file, by name.
QStringList keptAside(const QString &path)
{
    // The System flag is needed to list pipes and dangling links; without it they would be left
    // out and the counts in the tests would be wrong.
    return QDir(QFileInfo(path).path())
        .entryList({QFileInfo(path).fileName() + QStringLiteral(".unreadable-*")},
                   QDir::AllEntries | QDir::System | QDir::Hidden, QDir::Name);
}

// Gives empty bytes for a file that cannot be opened as well as for an empty one; the tests count
// the kept files first, which tells the two cases apart.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The odd things that may stand where a file is expected.
enum class Odd { Folder, Pipe, LinkToZero, DanglingLink };

// The name must still be free, since mkfifo and symlink fail on a taken one.
void makeOdd(Odd kind, const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    const QByteArray name = encoded(path);
    switch (kind) {
    case Odd::Folder:
        QVERIFY(QDir().mkpath(path));
        break;
    case Odd::Pipe:
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        break;
    case Odd::LinkToZero:
        // /dev/zero has no end, so code that follows this link and reads to the end would not
        // return.
        QCOMPARE(::symlink("/dev/zero", name.constData()), 0);
        break;
    case Odd::DanglingLink:
        QCOMPARE(::symlink("/nonexistent/Clips.plist", name.constData()), 0);
        break;
    }
}

// lstat looks at the entry itself, so a link is reported as a link and a dangling one still has a
// type. 0 means that lstat failed, as it does for an absent entry.
mode_t typeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(encoded(path).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

} // namespace

// Lets the enum pass through the test data tables. The macro has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Odd)

class TestLoading : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row, so copies kept in one row
    // are not counted in the next. Entries put directly into home() are not removed.
    void init()
    {
        QDir(home() + QStringLiteral("/Library")).removeRecursively();
        QDir(ClipControl::supportFolderPath()).removeRecursively();
        QDir(QFileInfo(Preferences(QStringLiteral("Tessaline")).filePath()).path()).removeRecursively();
    }

    // --- reading only regular files

    void oddFilesAreUnreadable_data()
    {
        QTest::addColumn<Odd>("kind");
        QTest::newRow("folder") << Odd::Folder;
        QTest::newRow("named pipe without a writer") << Odd::Pipe;
        QTest::newRow("link to /dev/zero") << Odd::LinkToZero;
        QTest::newRow("link to nothing") << Odd::DanglingLink;
    }
    void oddFilesAreUnreadable()
    {
        QFETCH(Odd, kind);
        const QString path = home() + QStringLiteral("/Library/odd");
        makeOdd(kind, path);
        // Returns at once (a blocking open of the pipe would hang the test).
        const SafeRead::Contents contents = SafeRead::readRegularFile(path, 1024);
        // A dangling link counts as unreadable and not as missing: an entry occupies the name and
        // has to go aside before a new file can take its place.
        QCOMPARE(contents.status, SafeRead::Status::Unreadable);
        QVERIFY(!contents.error.isEmpty());
        QVERIFY(contents.bytes().isEmpty());
    }

    void sizeIsJudgedBeforeReading()
    {
        // A sparse gigabyte: refused from its size, without reading it.
        const QString path = home() + QStringLiteral("/big");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Growing the file by resize writes no data, so the test stays cheap. The sizes are
        // shifted as qint64, because the limit of 1 << 31 used further down does not fit an int.
        QVERIFY(file.resize(qint64(1) << 30));
        file.close();
        const SafeRead::Contents refused = SafeRead::readRegularFile(path, 1024 * 1024);
        QCOMPARE(refused.status, SafeRead::Status::Unreadable);
        // The message has to name the real size: 1 << 30 is 1073741824 bytes.
        QVERIFY2(refused.error.contains(QStringLiteral("1073741824")), qPrintable(refused.error));

        // Allowed in size, it is mapped, not copied, and the codec sees at
        // once that zeros are no property list.
        const SafeRead::Contents mapped = SafeRead::readRegularFile(path, qint64(1) << 31);
        QCOMPARE(mapped.status, SafeRead::Status::Read);
        QCOMPARE(mapped.bytes().size(), qint64(1) << 30);
        QVERIFY(!Plist::read(mapped.bytes()).ok());
    }

    void smallAndLargeFilesReadWhole_data()
    {
        QTest::addColumn<int>("size");
        // An empty file is read with success and no bytes, a different result from the missing
        // file at the end of the test.
        QTest::newRow("empty") << 0;
        QTest::newRow("small") << 100;
        // This is 3145735 bytes, not a multiple of the page size, so the result must have the
        // file's exact length and not that of whole pages.
        QTest::newRow("mapped") << 3 * 1024 * 1024 + 7;
    }
    void smallAndLargeFilesReadWhole()
    {
        QFETCH(int, size);
        QByteArray bytes(size, Qt::Uninitialized);
        // i * 7 modulo 256 passes through 256 different values before it repeats, so bytes shifted
        // by a few places would show.
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 7);
        const QString path = home() + QStringLiteral("/file");
        writeFile(path, bytes);
        const SafeRead::Contents contents = SafeRead::readRegularFile(path, 16 * 1024 * 1024);
        QCOMPARE(contents.status, SafeRead::Status::Read);
        QCOMPARE(contents.bytes(), bytes);
        QCOMPARE(SafeRead::readRegularFile(home() + QStringLiteral("/none"), 10).status,
                 SafeRead::Status::Missing);
    }

    // --- the clip file: nothing the user had is destroyed

    void unreadableNamesNeverCollide()
    {
        // Three unreadable starts within the same second: three kept files.
        const QList<QByteArray> damaged{"bplist00 first", "bplist00 second", "bplist00 third"};
        for (const QByteArray &bytes : damaged) {
            writeFile(ClipControl::clipFilePath(), bytes);
            // The fixture lives for one pass of the loop, so each pass is a separate start of the
            // store on a newly damaged file.
            StoreFixture f;
            f.store.init();
            QCOMPARE(f.alerts.shown.size(), 1); // greeted, as at a first start
            QVERIFY(f.readClipFile().isArray());
        }
        const QStringList kept = keptAside(ClipControl::clipFilePath());
        QCOMPARE(kept.size(), damaged.size());
        QStringList contents;
        for (const QString &name : kept)
            contents << QString::fromLatin1(contentsOf(ClipControl::supportFolderPath() + name));
        // The order of the names need not be the order of the starts, so the contents are sorted
        // before they are compared.
        contents.sort();
        QCOMPARE(contents, (QStringList{QStringLiteral("bplist00 first"), QStringLiteral("bplist00 second"),
                                        QStringLiteral("bplist00 third")}));
        // After the date and time comes a number, which separates copies made within the same
        // second.
        for (const QString &name : kept)
            QVERIFY2(QRegularExpression(QStringLiteral("^Clips\\.plist\\.unreadable-\\d{8}-\\d{6}-\\d+$"))
                         .match(name)
                         .hasMatch(),
                     qPrintable(name));
    }

    void nameTakenByAnythingIsSkipped()
    {
        const QString path = home() + QStringLiteral("/file");
        writeFile(path, "mine");
        // The first name is taken by a folder, the second by a dangling link.
        const QString folder = UnreadableFiles::nameFor(path, 1);
        const QString link = UnreadableFiles::nameFor(path, 2);
        QVERIFY(QDir().mkpath(folder));
        // A check that follows links would call this name free, so the search for a name has to
        // look at the entry itself.
        QCOMPARE(::symlink("/nonexistent", encoded(link).constData()), 0);
        const QString aside = UnreadableFiles::keepAside(path, UnreadableFiles::How::Move);
        QVERIFY(aside != folder && aside != link);
        QCOMPARE(contentsOf(aside), QByteArray("mine"));
        QCOMPARE(typeOf(folder), mode_t(S_IFDIR));
        QCOMPARE(typeOf(link), mode_t(S_IFLNK));
        QVERIFY(!QFileInfo::exists(path));
    }

    void recordsDroppedAtLoadAreKept_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("loaded");
        QTest::addColumn<bool>("copyKept");
        const ClipRecord sound = StoreFixture::textRecord("sound");
        // Two types but one piece of data: the arrays do not match, so the record is dropped at
        // load.
        const ClipRecord noData = StoreFixture::record({QStringLiteral("A"), QStringLiteral("B")}, {"a"});
        const ClipRecord emptyData = StoreFixture::record({QStringLiteral("A")}, {""});
        QTest::newRow("all usable") << clipFileOf({sound, StoreFixture::textRecord("two")})
                                    << QStringList{QStringLiteral("sound"), QStringLiteral("two")} << false;
        QTest::newRow("mismatched arrays") << clipFileOf({noData, sound}) << QStringList{QStringLiteral("sound")}
                                           << true;
        // The single record has a type but no data. The list loads empty, yet the file itself was
        // readable, so it is cleaned and not treated as damaged.
        QTest::newRow("nothing usable") << clipFileOf({emptyData}) << QStringList{} << true;
        // Built by hand, because clipFileOf() takes records and this list needs an entry of
        // another type.
        auto list = std::make_shared<PlistArray>();
        list->append(PlistValue(QStringLiteral("not a record")));
        list->append(PlistValue(sound));
        QTest::newRow("entry that is no record") << Plist::writeBinary(PlistValue(list))
                                                 << QStringList{QStringLiteral("sound")} << true;
    }
    void recordsDroppedAtLoadAreKept()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, loaded);
        QFETCH(bool, copyKept);
        writeFile(ClipControl::clipFilePath(), file);
        StoreFixture f;
        f.store.init();
        QCOMPARE(f.texts(), loaded);
        QVERIFY(f.alerts.shown.isEmpty()); // the file was read: no greeting
        // The cleaned list replaced the file...
        QCOMPARE(f.readClipFile().array()->size(), loaded.size());
        // ...and the bytes as they were are kept beside it.
        const QStringList kept = keptAside(ClipControl::clipFilePath());
        // A copy is expected just when something was dropped. The count is checked first because a
        // mismatch ends the test, which keeps first() off an empty list.
        QCOMPARE(kept.size(), copyKept ? 1 : 0);
        if (copyKept)
            QCOMPARE(contentsOf(ClipControl::supportFolderPath() + kept.first()), file);
    }

    void oddClipFilesGoAsideWhole_data()
    {
        QTest::addColumn<Odd>("kind");
        QTest::newRow("folder") << Odd::Folder;
        QTest::newRow("named pipe") << Odd::Pipe;
        QTest::newRow("link to /dev/zero") << Odd::LinkToZero;
        QTest::newRow("link to nothing") << Odd::DanglingLink;
    }
    void oddClipFilesGoAsideWhole()
    {
        QFETCH(Odd, kind);
        makeOdd(kind, ClipControl::clipFilePath());
        // Taken before the store starts, since init() puts a regular file at this path.
        const mode_t type = typeOf(ClipControl::clipFilePath());
        StoreFixture f;
        f.store.init();
        QCOMPARE(f.alerts.shown.size(), 1);
        // Moved aside as it was (a link stays a link: nothing is written
        // through it), and a clip file of our own took its place.
        const QStringList kept = keptAside(ClipControl::clipFilePath());
        QCOMPARE(kept.size(), 1);
        QCOMPARE(typeOf(ClipControl::supportFolderPath() + kept.first()), type);
        QVERIFY(f.readClipFile().isArray());
        QCOMPARE(typeOf(ClipControl::clipFilePath()), mode_t(S_IFREG));
    }

    void clipFileLargerThanTwelveClipsIsNotRead()
    {
        const QByteArray sound = clipFileOf({StoreFixture::textRecord("kept")});
        writeFile(ClipControl::clipFilePath(), sound);
        QFile file(ClipControl::clipFilePath());
        // ReadWrite keeps the sound list at the start of the file, where WriteOnly would truncate
        // it. The file is then one byte over the limit for 1 MB clips, so its size is what gets it
        // refused.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(ClipControl::largestClipFile(1) + 1)); // sparse
        file.close();
        StoreFixture f;
        // The limit has to be set before init(), which uses it to judge the file.
        f.store.setClipSizeLimitMB(1);
        f.store.init();
        QVERIFY(f.store.clips().isEmpty());
        const QStringList kept = keptAside(ClipControl::clipFilePath());
        QCOMPARE(kept.size(), 1);
        QCOMPARE(QFileInfo(ClipControl::supportFolderPath() + kept.first()).size(),
                 ClipControl::largestClipFile(1) + 1);
    }

    void fileThatCannotBeKeptIsNeverWritten()
    {
        if (::geteuid() == 0)
            QSKIP("root may write into a read-only folder; this needs an ordinary user");
        const QByteArray damaged = clipFileOf({StoreFixture::record({QStringLiteral("A")}, {""}),
                                               StoreFixture::textRecord("sound")});
        writeFile(ClipControl::clipFilePath(), damaged);
        // Without write permission on the folder, nothing can be copied or moved aside within it,
        // although the clip file itself stays writable for its owner.
        QVERIFY(QFile::setPermissions(ClipControl::supportFolderPath(),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        StoreFixture f;
        f.store.init();
        f.captureText("later");
        // Permission comes back before the checks: a failed check leaves the test at once, and a
        // read-only folder would keep the next init() from clearing it.
        QVERIFY(QFile::setPermissions(ClipControl::supportFolderPath(), QFileDevice::ReadOwner
                                      | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // The store goes on in memory with the sound record and the later capture. The file stays
        // untouched, because its dropped record exists nowhere else.
        QVERIFY(!f.store.mayWriteClipFile());
        QCOMPARE(f.texts(), (QStringList{QStringLiteral("sound"), QStringLiteral("later")}));
        QCOMPARE(contentsOf(ClipControl::clipFilePath()), damaged);
    }

    void withoutRecordingNothingIsWrittenOrCaptured()
    {
        // One record is unusable, so a recording store would copy the file aside and rewrite it.
        // With recording off, neither may happen.
        const QByteArray file = clipFileOf({StoreFixture::record({QStringLiteral("A")}, {""}),
                                            StoreFixture::textRecord("theirs")});
        writeFile(ClipControl::clipFilePath(), file);
        StoreFixture f;
        f.store.setRecording(false);
        f.store.init();
        QCOMPARE(f.texts(), QStringList{QStringLiteral("theirs")});
        f.copyText("copied meanwhile");
        // qWait runs the event loop, so a watcher timer would get its chance to fire; a plain
        // sleep would prove nothing.
        QTest::qWait(700); // more than a watcher tick
        QCOMPARE(f.texts(), QStringList{QStringLiteral("theirs")});
        // Clearing the list is a change that would normally be saved, so it shows that the file is
        // left alone even then.
        f.store.removeAll();
        QCOMPARE(contentsOf(ClipControl::clipFilePath()), file);
        QVERIFY(keptAside(ClipControl::clipFilePath()).isEmpty());
    }

    // --- settings files

    void unreadableSettingsAreKeptBeforeDefaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("garbage") << QByteArray("\x01\x02 not settings");
        // The first 20 bytes keep the header but lose the 32-byte trailer that ends a binary
        // property list, so the file looks right at its start and still cannot be read.
        QTest::newRow("cut binary") << Plist::writeBinary(PlistValue(std::make_shared<PlistDict>(
                                           PlistDict{{QStringLiteral("hideSplash"), PlistValue(true)}})))
                                           .left(20);
        // A valid property list, but settings need a dictionary at the root.
        QTest::newRow("a list, not a dictionary") << Plist::writeBinary(PlistValue::newArray());
        QTest::newRow("empty") << QByteArray("");
    }
    void unreadableSettingsAreKeptBeforeDefaults()
    {
        QFETCH(QByteArray, bytes);
        // The object exists before the damaged file is written, so the file is read by a later
        // call and not by the constructor.
        Preferences prefs(QStringLiteral("Tessaline"));
        writeFile(prefs.filePath(), bytes);
        QVERIFY(!prefs.contains(QStringLiteral("hideSplash")));
        prefs.setValue(QStringLiteral("hideSplash"), PlistValue(false));
        QVERIFY(prefs.synchronize());
        const QStringList kept = keptAside(prefs.filePath());
        QCOMPARE(kept.size(), 1);
        QCOMPARE(contentsOf(QFileInfo(prefs.filePath()).path() + QLatin1Char('/') + kept.first()), bytes);
        // A second object reads the file again, which shows that the new value reached the disk.
        QCOMPARE(Preferences(QStringLiteral("Tessaline")).value(QStringLiteral("hideSplash")), PlistValue(false));
    }

    void settingsPipeDoesNotBlock()
    {
        Preferences prefs(QStringLiteral("Tessaline"));
        makeOdd(Odd::Pipe, prefs.filePath());
        // Opening a pipe for reading normally waits for a writer. The query alone is enough to
        // move the pipe aside; nothing has been set or synchronized.
        QVERIFY(prefs.value(QStringLiteral("hideSplash")).isNone());
        QCOMPARE(keptAside(prefs.filePath()).size(), 1);
    }

    // --- folders and locks

    void loosePrivateFoldersAreTightened()
    {
        const QString folder = home() + QStringLiteral("/loose");
        QVERIFY(QDir().mkpath(folder));
        // mkpath is subject to the umask, so the loose mode is set explicitly.
        QCOMPARE(::chmod(encoded(folder).constData(), 0777), 0);
        QVERIFY(PrivateFolder::tighten(folder));
        struct stat info {};
        QCOMPARE(::stat(encoded(folder).constData(), &info), 0);
        // The mask 07777 takes in the set-id and sticky bits, which have to be off as well.
        QCOMPARE(info.st_mode & 07777, 0700u);
    }

    void foldersOfOthersAreLeftAlone()
    {
        if (::geteuid() != 0)
            QSKIP("making a folder of another owner needs root");
        const QString shared = home() + QStringLiteral("/shared");
        QVERIFY(QDir().mkpath(shared));
        QCOMPARE(::chmod(encoded(shared).constData(), 0777), 0);
        // Root could change the mode of this folder whoever owns it, so a failing chmod would not
        // protect it: tighten() has to refuse by owner. The call goes through a link, and the mode
        // is then read from the folder behind it.
        QCOMPARE(::chown(encoded(shared).constData(), 65534, 65534), 0);
        const QString link = home() + QStringLiteral("/linked");
        QCOMPARE(::symlink(encoded(shared).constData(), encoded(link).constData()), 0);
        QVERIFY(!PrivateFolder::tighten(link));
        struct stat info {};
        QCOMPARE(::stat(encoded(shared).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0777u);
    }

    void oneExclusiveHolder()
    {
        const QString path = home() + QStringLiteral("/test.lock");
        FileLock first;
        QCOMPARE(first.lock(path, FileLock::Mode::Exclusive), FileLock::Result::Locked);
        // flock locks belong to the open file: a second open in this process
        // conflicts like another process would.
        FileLock second;
        // A refused lock leaves the object usable: second and reader both try again further down.
        QCOMPARE(second.lock(path, FileLock::Mode::Exclusive, 50), FileLock::Result::Busy);
        FileLock reader;
        QCOMPARE(reader.lock(path, FileLock::Mode::Shared, 50), FileLock::Result::Busy);
        first.unlock();
        QCOMPARE(reader.lock(path, FileLock::Mode::Shared), FileLock::Result::Locked);
        FileLock anotherReader;
        QCOMPARE(anotherReader.lock(path, FileLock::Mode::Shared), FileLock::Result::Locked);
        // Shared locks exist side by side, but two readers hold the file now, so an exclusive
        // request is still refused.
        QCOMPARE(second.lock(path, FileLock::Mode::Exclusive), FileLock::Result::Busy);
        // With Create::Never an absent lock file gives Failed and not Busy, and the attempt must
        // not leave a file behind.
        QCOMPARE(FileLock().lock(home() + QStringLiteral("/absent.lock"), FileLock::Mode::Shared, 0,
                                 FileLock::Create::Never),
                 FileLock::Result::Failed);
        QVERIFY(!QFileInfo::exists(home() + QStringLiteral("/absent.lock")));
    }
};

QTEST_GUILESS_MAIN(TestLoading)
#include "tst_loading.moc"
