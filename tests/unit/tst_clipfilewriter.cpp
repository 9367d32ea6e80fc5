// The clip file is written completely or not at all, on a thread of its own:
// the atomic writer against devices that fail, the coalescing of saves, and
// what the user is told when saves fail.
#include "ClipFileWriter.h"
#include "FileFaults.h"
#include "PlistCodec.h"
#include "StoreFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileFaults;

Q_DECLARE_METATYPE(PrivateFiles::FileCalls)

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Everything in the folder, hidden files included.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

QByteArray pattern(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7 + (i >> 8));
    return bytes;
}

// A history of three texts whose clip file is about `size` bytes.
void writeHistory(qsizetype size)
{
    auto list = std::make_shared<PlistArray>();
    const qsizetype text = qMax<qsizetype>(10, (size - 250) / 3);
    for (int i = 0; i < 3; ++i) {
        QByteArray bytes(text, char('a' + i));
        list->append(PlistValue(StoreFixture::textRecord(bytes.constData())));
    }
    writeFile(ClipControl::clipFilePath(), Plist::writeBinary(PlistValue(list)));
}

QStringList textsIn(const PlistValue &file)
{
    QStringList texts;
    if (!file.isArray())
        return {QStringLiteral("not a list")};
    for (const PlistValue &record : *file.array())
        texts << QString::fromUtf8(record.dict()->value(ClipKeys::dates).array()->at(0).data());
    return texts;
}

PlistValue frozen(const PlistArrayRef &list)
{
    return PlistValue(std::make_shared<PlistArray>(*list));
}

} // namespace

class TestClipFileWriter : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        for (const char *places : {"/Library", "/.local/share/tessaline", "/.config/tessaline"})
            QDir(qEnvironmentVariable("HOME") + QLatin1String(places)).removeRecursively();
        QDir(folder()).removeRecursively();
        QVERIFY(QDir().mkpath(folder()));
    }

    void atomicWriteReplacesPrivately()
    {
        writeFile(file(), "old");
        QVERIFY(QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        const QByteArray bytes = pattern(100000, 'n');
        const PrivateFiles::WriteResult result = PrivateFiles::writeAtomically(file(), bytes);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(readFile(file()), bytes);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(file()).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0600u);
        QCOMPARE(folderEntries(folder()), QStringList{QStringLiteral("Clips.plist")});
    }

    void failedWriteLeavesTheOldFile_data()
    {
        QTest::addColumn<PrivateFiles::FileCalls>("device");
        QTest::addColumn<QString>("reason");
        const QString full = qt_error_string(ENOSPC);
        const QString io = qt_error_string(EIO);
        QTest::newRow("disk full at once") << failingAfter(0) << full;
        QTest::newRow("disk full after 1 byte") << failingAfter(1) << full;
        QTest::newRow("disk full midway") << failingAfter(30000) << full;
        QTest::newRow("disk full at the last byte") << failingAfter(59999) << full;
        QTest::newRow("I/O error") << failingAfter(4096, EIO) << io;
        QTest::newRow("bytes lost silently") << losingAfter(30000) << QStringLiteral("holds 30000 bytes");
        QTest::newRow("sync fails") << failingSync() << io;
    }
    void failedWriteLeavesTheOldFile()
    {
        QFETCH(PrivateFiles::FileCalls, device);
        QFETCH(QString, reason);
        const QByteArray old = pattern(5000, 'o');
        writeFile(file(), old);
        const QByteArray bytes = pattern(60000, 'n');
        // Streamed in pieces, as the clip-file encoder does.
        const PrivateFiles::WriteResult result = PrivateFiles::writeAtomically(
            file(),
            [&](ByteSink &sink) {
                for (qsizetype at = 0; at < bytes.size(); at += 4000)
                    if (!sink.write(bytes.constData() + at, qMin<qsizetype>(4000, bytes.size() - at)))
                        return false;
                return true;
            },
            device);
        QVERIFY(!result.ok());
        QVERIFY2(result.error.contains(reason), qPrintable(result.error));
        QCOMPARE(readFile(file()), old);
        QCOMPARE(folderEntries(folder()), QStringList{QStringLiteral("Clips.plist")});
    }

    void shortWritesStillWriteEverything()
    {
        const QByteArray bytes = pattern(20000, 's');
        const PrivateFiles::WriteResult result = PrivateFiles::writeAtomically(
            file(), [&](ByteSink &sink) { return sink.write(bytes); }, writingShort(7));
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(readFile(file()), bytes);
    }

    void contentThatCannotBeMadeLeavesTheOldFile()
    {
        writeFile(file(), "old");
        const PrivateFiles::WriteResult result = PrivateFiles::writeAtomically(file(), [](ByteSink &sink) {
            sink.write("partial");
            return false;
        });
        QVERIFY(!result.ok());
        QCOMPARE(readFile(file()), QByteArray("old"));
        QCOMPARE(folderEntries(folder()), QStringList{QStringLiteral("Clips.plist")});
    }

    void missingFolderIsReported()
    {
        const QString path = folder() + QStringLiteral("/not/there/Clips.plist");
        const PrivateFiles::WriteResult result = PrivateFiles::writeAtomically(path, QByteArray("x"));
        QVERIFY(!result.ok());
        QVERIFY2(result.error.contains(folder() + QStringLiteral("/not/there")), qPrintable(result.error));
        QVERIFY2(result.error.contains(qt_error_string(ENOENT)), qPrintable(result.error));
    }

    void appendAddsAtTheEnd()
    {
        const QByteArray old = pattern(5000, 'o');
        writeFile(file(), old);
        const QByteArray more = pattern(70000, 'a');
        PrivateFiles::WriteResult result = PrivateFiles::appendDurably(
            file(), [&](ByteSink &sink) { return sink.write(more); }, writingShort(1000), old.size());
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(readFile(file()), old + more);
        // A file that is not the length the caller knows is left alone.
        result = PrivateFiles::appendDurably(
            file(), [&](ByteSink &sink) { return sink.write(more); }, PrivateFiles::FileCalls::system(),
            old.size());
        QVERIFY(!result.ok());
        QCOMPARE(readFile(file()), old + more);
    }

    // A failed append cuts the file back: it holds what it held before.
    void failedAppendLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<PrivateFiles::FileCalls>("device");
        QTest::addColumn<QString>("reason");
        const QString full = qt_error_string(ENOSPC);
        QTest::newRow("disk full at once") << failingAfter(5000) << full;
        QTest::newRow("disk full midway") << failingAfter(5000 + 30000) << full;
        QTest::newRow("I/O error") << failingAfter(5000 + 4096, EIO) << qt_error_string(EIO);
        QTest::newRow("bytes lost silently") << losingAfter(5000 + 30000) << QStringLiteral("holds 35000 bytes");
        QTest::newRow("sync fails") << failingSync() << qt_error_string(EIO);
    }
    void failedAppendLeavesTheFileAsItWas()
    {
        QFETCH(PrivateFiles::FileCalls, device);
        QFETCH(QString, reason);
        const QByteArray old = pattern(5000, 'o');
        writeFile(file(), old);
        const QByteArray more = pattern(60000, 'a');
        const PrivateFiles::WriteResult result = PrivateFiles::appendDurably(
            file(), [&](ByteSink &sink) { return sink.write(more); }, device);
        QVERIFY(!result.ok());
        QVERIFY2(result.error.contains(reason), qPrintable(result.error));
        QCOMPARE(readFile(file()), old);
    }

    // A run killed mid-write leaves its temporary file; the next run's first
    // save removes it, but never the file of a write still in progress.
    void killedWritesLeaveNothingBehind()
    {
        const QString folder = ClipControl::supportFolderPath();
        QVERIFY(QDir().mkpath(folder));
        const QString stale = folder + QStringLiteral(".Clips.plist.new-AbC123");
        const QString fresh = folder + QStringLiteral(".Clips.plist.new-XyZ789");
        writeFile(stale, pattern(1000, 's'));
        writeFile(fresh, pattern(1000, 'f'));
        const struct timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(stale).constData(), hourAgo, 0), 0);
        StoreFixture f;
        f.store.init();
        f.store.waitForSaves();
        QVERIFY(!QFileInfo::exists(stale));
        QVERIFY(QFileInfo::exists(fresh));
        QVERIFY(f.readClipFile().isArray());
    }

    // Saves handed over while a write is running replace each other: the
    // running write and one more, and the last state is the one on disk.
    void burstOfSavesCoalesces()
    {
        StoreFixture f;
        f.store.init();
        f.store.waitForSaves();
        auto gate = std::make_shared<Gate>();
        f.store.fileWriter().setFileCalls(Gate::calls(gate));
        const int before = f.store.fileWriter().writesStarted();

        f.captureText("copy 0");
        QVERIFY(gate->entered.tryAcquire(1, 10000)); // the first write is under way
        QStringList copies{QStringLiteral("copy 0")};
        for (int i = 1; i < 200; ++i) {
            const QByteArray text = "copy " + QByteArray::number(i);
            f.captureText(text);
            copies << QString::fromUtf8(text);
        }
        gate->released.release();
        f.store.waitForSaves();

        QCOMPARE(f.store.fileWriter().writesStarted() - before, 2);
        QCOMPARE(textsIn(f.readClipFile()), copies.mid(copies.size() - 12));
        QCOMPARE(f.alerts.shown.size(), 1); // the welcome of a first start, nothing more
    }

    // The writer reads its own copy of the list: changes made on the main
    // thread after the save, even inside a record, are not in that file.
    void snapshotIsTakenAtTheSave()
    {
        StoreFixture f;
        f.store.init();
        f.captureText("kept as saved");
        f.store.waitForSaves();
        auto gate = std::make_shared<Gate>();
        f.store.fileWriter().setFileCalls(Gate::calls(gate));
        f.store.saveClips();
        QVERIFY(gate->entered.tryAcquire(1, 10000));
        const ClipRecord record = f.store.clips().last();
        record->value(ClipKeys::types).array()->append(PlistValue(QStringLiteral("later type")));
        record->value(ClipKeys::dates).array()->append(PlistValue(QByteArray("later data")));
        record->insert(ClipKeys::sticky, PlistValue(10));
        gate->released.release();
        f.store.waitForSaves();

        const PlistDictRef saved = f.readClipFile().array()->last().dict();
        QCOMPARE(saved->value(ClipKeys::types).array()->size(), 1);
        QCOMPARE(saved->value(ClipKeys::sticky).integer(), -1);
        // The next save takes the changes.
        f.store.saveClips();
        QCOMPARE(f.readClipFile().array()->last().dict()->value(ClipKeys::types).array()->size(), 2);
    }

    // A snapshot still waiting behind a running write is the list as it was
    // at its save: changes made meanwhile on the main thread, even inside a
    // record, wait for the next save (the writer encodes it only later).
    void waitingSnapshotIsTheListAtItsSave()
    {
        StoreFixture f;
        f.store.init();
        f.captureText("kept as saved");
        f.store.waitForSaves();
        auto gate = std::make_shared<Gate>();
        f.store.fileWriter().setFileCalls(Gate::calls(gate));
        f.store.saveClips();
        QVERIFY(gate->entered.tryAcquire(1, 10000)); // the first write is under way
        f.store.saveClips();                         // this one waits, not yet encoded
        const ClipRecord record = f.store.clips().last();
        record->value(ClipKeys::types).array()->append(PlistValue(QStringLiteral("later type")));
        record->value(ClipKeys::dates).array()->append(PlistValue(QByteArray("later data")));
        record->insert(ClipKeys::sticky, PlistValue(10));
        gate->released.release();
        f.store.waitForSaves();

        const PlistDictRef saved = f.readClipFile().array()->last().dict();
        QCOMPARE(saved->value(ClipKeys::types).array()->size(), 1);
        QCOMPARE(saved->value(ClipKeys::sticky).integer(), -1);
    }

    // Between two saves the clip file is changed behind the writer's back.
    // The second save appends only to the very file its first save left,
    // whole and not shared with another name; otherwise it writes the whole
    // file anew. Either way the file then holds exactly the second list, and
    // a file kept under another name keeps what it held.
    void fileChangedBetweenSaves_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("appended"); // the file grew in place
        QTest::newRow("untouched") << QStringLiteral("none") << true;
        QTest::newRow("replaced by a file of the same length") << QStringLiteral("replaced") << false;
        QTest::newRow("moved aside") << QStringLiteral("moved") << false;
        QTest::newRow("truncated") << QStringLiteral("truncated") << false;
        QTest::newRow("hard-linked") << QStringLiteral("linked") << false;
    }
    void fileChangedBetweenSaves()
    {
        QFETCH(QString, change);
        QFETCH(bool, appended);
        auto list = std::make_shared<PlistArray>();
        for (const char *text : {"first text", "second text", "third text"})
            list->append(PlistValue(StoreFixture::textRecord(text)));
        const PlistValue firstList(std::make_shared<PlistArray>(*list));
        list->append(PlistValue(StoreFixture::textRecord("fourth text")));
        const PlistValue secondList(list);

        ClipFileWriter writer;
        writer.save(file(), firstList);
        writer.waitForWrites();
        const QByteArray firstBytes = readFile(file());
        QCOMPARE(Plist::read(firstBytes).value, firstList);
        const QByteArray path = QFile::encodeName(file());
        const QString other = file() + QStringLiteral(".other");
        const QByteArray otherPath = QFile::encodeName(other);

        QByteArray otherExpected; // what the other name must still hold
        if (change == QLatin1String("replaced")) {
            // Same length, another text: only the inode tells it apart.
            QByteArray changed = firstBytes;
            const qsizetype at = changed.indexOf("first text");
            QVERIFY(at >= 0);
            changed[at] = 'F';
            writeFile(other, changed);
            QCOMPARE(::rename(otherPath.constData(), path.constData()), 0);
        } else if (change == QLatin1String("moved")) {
            QCOMPARE(::rename(path.constData(), otherPath.constData()), 0);
            otherExpected = firstBytes;
        } else if (change == QLatin1String("truncated")) {
            QCOMPARE(::truncate(path.constData(), firstBytes.size() / 2), 0);
        } else if (change == QLatin1String("linked")) {
            QCOMPARE(::link(path.constData(), otherPath.constData()), 0);
            otherExpected = firstBytes;
        }
        struct stat before {};
        QCOMPARE(::stat(path.constData(), &before) == 0, change != QLatin1String("moved"));

        writer.save(file(), secondList);
        writer.waitForWrites();
        if (change == QLatin1String("replaced") || change == QLatin1String("moved")
            || change == QLatin1String("truncated")) {
            // Another program's file: the writer writes nothing over it and
            // waits for the store, which keeps that file aside and then
            // lets it write the list anew.
            QVERIFY(writer.waitsForStore());
            writer.forgetFile();
            writer.save(file(), secondList);
            writer.waitForWrites();
        }
        const QByteArray secondBytes = readFile(file());
        QCOMPARE(Plist::read(secondBytes).value, secondList);
        struct stat after {};
        QCOMPARE(::stat(path.constData(), &after), 0);
        QCOMPARE(after.st_ino == before.st_ino && secondBytes.startsWith(firstBytes), appended);
        if (!otherExpected.isNull())
            QCOMPARE(readFile(other), otherExpected);
    }

    // While saves fail the history stays in memory and the old file on disk;
    // the user hears of it once, and a save that works again writes it all.
    void failedSavesAreRetriedAndToldOnce_data()
    {
        QTest::addColumn<qsizetype>("historySize");
        QTest::newRow("0.3 KB") << qsizetype(300);
        QTest::newRow("8 KB") << qsizetype(8 * 1024);
        QTest::newRow("15 KB") << qsizetype(15 * 1024);
        QTest::newRow("40 KB") << qsizetype(40 * 1024);
    }
    void failedSavesAreRetriedAndToldOnce()
    {
        QFETCH(qsizetype, historySize);
        writeHistory(historySize);
        const QString path = ClipControl::clipFilePath();
        QVERIFY(qAbs(QFileInfo(path).size() - historySize) < historySize / 4 + 100);
        StoreFixture f;
        StderrCapture err;
        f.store.init();
        f.store.waitForSaves();
        // The start's save appends to the loaded file.
        const QByteArray onDisk = readFile(path);

        f.store.fileWriter().setFileCalls(failingAfter(onDisk.size() / 2));
        for (const char *text : {"fails 1", "fails 2", "fails 3"}) {
            f.captureText(text);
            f.store.waitForSaves();
            QCOMPARE(readFile(path), onDisk);
        }
        QCOMPARE(f.store.clips().size(), 6);
        QCOMPARE(temporaryFilesIn(ClipControl::supportFolderPath()), QStringList());
        QCOMPARE(f.alerts.shown.size(), 1);
        const MemoryAlerts::Shown alert = f.alerts.shown.first();
        QCOMPARE(alert.style, Alerts::Style::Warning);
        QCOMPARE(alert.title, QStringLiteral("Tessaline can't save the clipboard history"));
        QVERIFY2(alert.message.contains(path), qPrintable(alert.message));
        QVERIFY2(alert.message.contains(qt_error_string(ENOSPC)), qPrintable(alert.message));
        QCOMPARE(alert.buttons, QStringList{QStringLiteral("OK")});

        f.store.fileWriter().setFileCalls(PrivateFiles::FileCalls::system());
        f.captureText("works again");
        const QStringList texts = textsIn(f.readClipFile());
        QCOMPARE(texts.size(), 7);
        QCOMPARE(texts.mid(3), (QStringList{QStringLiteral("fails 1"), QStringLiteral("fails 2"),
                                            QStringLiteral("fails 3"), QStringLiteral("works again")}));
        QCOMPARE(f.alerts.shown.size(), 1);

        const QList<QByteArray> lines = err.text().split('\n');
        QList<QByteArray> told;
        for (const QByteArray &line : lines)
            if (line.startsWith("[-] ") && line.contains(path.toUtf8()))
                told << line;
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(qt_error_string(ENOSPC).toUtf8()), told.first().constData());

        // A new run of failures is told again, once.
        f.store.fileWriter().setFileCalls(failingAfter(10));
        f.captureText("fails again 1");
        f.store.waitForSaves();
        f.captureText("fails again 2");
        f.store.waitForSaves();
        QCOMPARE(f.alerts.shown.size(), 2);
    }

    // The end of the store (the end of the program) writes what was handed
    // over last, and a failure then goes to stderr only.
    void theLastSaveIsWrittenAtTheEnd()
    {
        {
            StoreFixture f;
            f.store.init();
            for (int i = 0; i < 20; ++i)
                f.captureText("last " + QByteArray::number(i));
        }
        StoreFixture f;
        f.store.init();
        QCOMPARE(f.texts().last(), QStringLiteral("last 19"));
        f.store.waitForSaves();

        f.store.fileWriter().setFileCalls(failingAfter(0));
        f.captureText("not saved");
        StderrCapture err;
        f.store.finishSaves();
        QVERIFY(f.alerts.shown.isEmpty());
        QVERIFY(err.text().contains("[-] can't save the clip history"));
    }

    // What another program may do to the file between two saves. The writer
    // appends only onto the very file its last save left; anything else is
    // the other program's, and the next save writes nothing over or onto
    // it. A second name (a hard link) makes the save write a new file, so
    // that the other name keeps its bytes.
    void betweenTwoSaves_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("othersFile"); // the save must leave the path alone
        QTest::newRow("replaced by a rename") << QStringLiteral("replace") << true;
        QTest::newRow("moved aside") << QStringLiteral("move") << true;
        QTest::newRow("truncated") << QStringLiteral("truncate") << true;
        QTest::newRow("cut to half") << QStringLiteral("half") << true;
        QTest::newRow("rewritten in place") << QStringLiteral("rewrite") << true;
        QTest::newRow("junk appended") << QStringLiteral("append") << true;
        QTest::newRow("hard-linked") << QStringLiteral("link") << false;
    }
    void betweenTwoSaves()
    {
        QFETCH(QString, change);
        QFETCH(bool, othersFile);
        QVERIFY(QDir().mkpath(folder()));
        const QString other = file() + QStringLiteral(".other");
        ClipFileWriter writer;
        QSignalSpy changed(&writer, &ClipFileWriter::changedByOthers);
        QSignalSpy written(&writer, &ClipFileWriter::written);
        auto list = std::make_shared<PlistArray>();
        // Blocks long enough to be appended by reference, not copied again.
        for (char c : {'a', 'b', 'c'})
            list->append(PlistValue(StoreFixture::record({NSStringPboardType}, {pattern(4000, c)})));
        writer.save(file(), frozen(list));
        writer.waitForWrites();
        const QByteArray first = readFile(file());
        QVERIFY(Plist::read(first).ok());

        QByteArray theirs;
        const QByteArray path = QFile::encodeName(file());
        if (change == QLatin1String("replace")) {
            theirs = pattern(3000, 'x');
            writeFile(other, theirs);
            QCOMPARE(::rename(QFile::encodeName(other).constData(), path.constData()), 0);
        } else if (change == QLatin1String("move")) {
            theirs = first;
            QCOMPARE(::rename(path.constData(), QFile::encodeName(other).constData()), 0);
        } else if (change == QLatin1String("truncate")) {
            QCOMPARE(::truncate(path.constData(), 0), 0);
        } else if (change == QLatin1String("half")) {
            QCOMPARE(::truncate(path.constData(), first.size() / 2), 0);
            theirs = first.left(first.size() / 2);
        } else if (change == QLatin1String("rewrite")) {
            theirs = pattern(first.size(), 'r');
            QFile f(file());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QCOMPARE(f.write(theirs), theirs.size());
        } else if (change == QLatin1String("append")) {
            theirs = first + pattern(100, 'j');
            QFile f(file());
            QVERIFY(f.open(QIODevice::Append));
            QCOMPARE(f.write(pattern(100, 'j')), 100);
        } else if (change == QLatin1String("link")) {
            theirs = first;
            QCOMPARE(::link(path.constData(), QFile::encodeName(other).constData()), 0);
        }

        list->append(PlistValue(StoreFixture::textRecord("one more")));
        writer.save(file(), frozen(list));
        writer.waitForWrites();
        QCoreApplication::sendPostedEvents(&writer, QEvent::MetaCall);
        if (othersFile) {
            QCOMPARE(changed.size(), 1);
            // Nothing written over or onto their file.
            if (change == QLatin1String("move"))
                QVERIFY(!QFileInfo::exists(file()));
            else
                QCOMPARE(readFile(file()), theirs);
            // Saves wait for the store until it has kept their file aside.
            writer.save(file(), frozen(list));
            writer.waitForWrites();
            QCOMPARE(change == QLatin1String("move") ? QFileInfo::exists(file()) : readFile(file()) != theirs,
                     false);
            QVERIFY(::rename(path.constData(), QFile::encodeName(other + QStringLiteral(".kept")).constData()) == 0
                    || change == QLatin1String("move"));
            writer.forgetFile();
            writer.save(file(), frozen(list));
            writer.waitForWrites();
        } else {
            QCOMPARE(changed.size(), 0);
        }
        QCoreApplication::sendPostedEvents(&writer, QEvent::MetaCall);
        for (const QList<QVariant> &outcome : written)
            QVERIFY2(outcome.at(1).toString().isEmpty(), qPrintable(outcome.at(1).toString()));
        const PlistReadResult now = Plist::read(readFile(file()));
        QVERIFY(now.ok());
        QCOMPARE(now.value.array()->size(), 4);
        if (change == QLatin1String("link")) {
            // The other name still holds the first save, on its own inode.
            QCOMPARE(readFile(other), first);
            QVERIFY(!PrivateFiles::FileStamp::atPath(file()).sameFile(PrivateFiles::FileStamp::atPath(other)));
        }
        if (change == QLatin1String("move"))
            QCOMPARE(readFile(other), theirs);
    }

private:
    static QString folder() { return qEnvironmentVariable("HOME") + QStringLiteral("/writer"); }
    static QString file() { return folder() + QStringLiteral("/Clips.plist"); }
};

QTEST_GUILESS_MAIN(TestClipFileWriter)
#include "tst_clipfilewriter.moc"
