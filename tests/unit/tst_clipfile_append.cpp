// The store's saves append to the clip file it loaded: a text captured beside
// pictures writes a few hundred bytes, not the pictures again; a torn append
// left by a crash is cut at the next start, said on stderr, and the history
// before it is loaded.

#include "FileFaults.h"
#include "PlistAppend.h"
#include "StoreFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace FileFaults;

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

QByteArray picture(qsizetype size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed * 31 + i * 7 + (i >> 9));
    return bytes;
}

QByteArray joined(const Plist::Pieces &pieces)
{
    QByteArray all;
    for (const QByteArray &p : pieces)
        all += p;
    return all;
}

// Two pictures of 1 MB and two texts, written the way the writer writes a
// whole file.
PlistValue pictureHistory()
{
    auto list = std::make_shared<PlistArray>();
    list->append(PlistValue(StoreFixture::record({QStringLiteral("Apple PNG pasteboard type")}, {picture(1 << 20, 1)}, -1)));
    list->append(PlistValue(StoreFixture::textRecord("first text")));
    list->append(PlistValue(StoreFixture::record({QStringLiteral("Apple PNG pasteboard type")}, {picture(1 << 20, 2)}, -1)));
    list->append(PlistValue(StoreFixture::textRecord("second text")));
    return PlistValue(list);
}

// python3 plistlib's view of the file: the number of records.
int recordsSeenByPython(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"),
                                        QStringLiteral("import plistlib, sys\nprint(len(plistlib.load(open(sys.argv[1], 'rb'))))"),
                                        path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    return p.readAllStandardOutput().trimmed().toInt();
}

} // namespace

class TestClipFileAppend : public QObject
{
    Q_OBJECT

private slots:
    void init() { QDir(ClipControl::supportFolderPath()).removeRecursively(); }

    void textBesidePicturesAppendsLittle()
    {
        const QString path = ClipControl::clipFilePath();
        writeFile(path, joined(Plist::encodeFull(pictureHistory()).pieces));
        StoreFixture f;
        f.store.init();
        f.store.waitForSaves();
        QCOMPARE(f.store.clips().size(), 4);

        for (const char *text : {"third text", "fourth text", "fifth text"}) {
            const qint64 before = QFileInfo(path).size();
            f.captureText(text);
            f.store.waitForSaves();
            const qint64 grown = QFileInfo(path).size() - before;
            QVERIFY2(grown > 0 && grown < 64 * 1024, qPrintable(QString::number(grown)));
        }
        const PlistValue onDisk = f.readClipFile();
        QVERIFY(onDisk.isArray());
        QCOMPARE(onDisk.array()->size(), 7);
        QCOMPARE(onDisk.array()->at(2).dict()->value(ClipKeys::dates).array()->at(0).data(), picture(1 << 20, 2));
        QCOMPARE(recordsSeenByPython(path), 7);

        // Deleting the pictures leaves more unused bytes than used ones: the
        // file is written whole, small again.
        const ClipRecord first = f.store.clips().at(0), second = f.store.clips().at(2);
        f.store.removeFromClips(first);
        f.store.removeFromClips(second);
        f.store.saveClips();
        f.store.waitForSaves();
        QVERIFY2(QFileInfo(path).size() < 4096, qPrintable(QString::number(QFileInfo(path).size())));
        QCOMPARE(f.readClipFile().array()->size(), 5);
        QCOMPARE(recordsSeenByPython(path), 5);
    }

    void tornAppendIsCutAtStart()
    {
        // The file as a save left it, then an append that a crash cut short.
        const QString path = ClipControl::clipFilePath();
        const Plist::EncodedWrite saved = Plist::encodeFull(pictureHistory());
        const QByteArray valid = joined(saved.pieces);
        PlistValue more = pictureHistory();
        more.array()->append(PlistValue(StoreFixture::textRecord("never saved")));
        const Plist::EncodedWrite torn = Plist::encodeForFile(more, Plist::indexFile(valid, quint64(valid.size())));
        QCOMPARE(torn.kind, Plist::EncodedWrite::Kind::Append);
        const QByteArray tail = joined(torn.pieces);
        writeFile(path, valid + tail.left(tail.size() - 40));

        StoreFixture f;
        StderrCapture err;
        f.store.init();
        f.store.waitForSaves();
        QCOMPARE(f.store.clips().size(), 4);
        QVERIFY(f.alerts.shown.isEmpty()); // no welcome: the history was there
        const QByteArray said = err.text();
        QVERIFY2(said.contains("[-] ") && said.contains("torn"), said.constData());
        // The torn bytes are gone: the file is the saved one, and the start's
        // save appended after it.
        const QByteArray now = readFile(path);
        QVERIFY(now.startsWith(valid));
        QVERIFY(!now.mid(valid.size()).contains(tail.left(64)));
        QCOMPARE(f.readClipFile().array()->size(), 4);
        QCOMPARE(recordsSeenByPython(path), 4);
        // ... but kept beside the file before the cut.
        const QStringList kept = QDir(ClipControl::supportFolderPath()).entryList({QStringLiteral("Clips.plist.torn-*")});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(readFile(ClipControl::supportFolderPath() + kept.first()), tail.left(tail.size() - 40));
    }

    // What is kept aside, or linked by anyone, never changes: the copy kept
    // when a record was dropped at load, and a backup made of hard links
    // (cp -al, rsnapshot), through three saves.
    void keptCopiesStayAsTheyWere_data()
    {
        QTest::addColumn<bool>("backup");
        QTest::newRow("kept aside at load") << false;
        QTest::newRow("hard-linked backup") << true;
    }
    void keptCopiesStayAsTheyWere()
    {
        QFETCH(bool, backup);
        const QString path = ClipControl::clipFilePath();
        PlistValue history = pictureHistory();
        if (!backup) // a record that cannot be pasted: dropped at load
            history.array()->append(PlistValue(StoreFixture::record({QStringLiteral("A"), QStringLiteral("B")}, {QByteArray("a")})));
        writeFile(path, joined(Plist::encodeFull(history).pieces));
        StoreFixture f;
        f.store.init();
        f.captureText("first");
        f.store.waitForSaves();
        QString kept;
        if (backup) {
            kept = path + QStringLiteral(".backup");
            QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()), 0);
        } else {
            const QStringList found = QDir(ClipControl::supportFolderPath()).entryList({QStringLiteral("Clips.plist.unreadable-*")});
            QCOMPARE(found.size(), 1);
            kept = ClipControl::supportFolderPath() + found.first();
            QCOMPARE(PrivateFiles::FileStamp::atPath(kept).links, quint64(1));
        }
        const QByteArray before = readFile(kept);
        for (const char *text : {"second", "third", "fourth"}) {
            f.captureText(text);
            f.store.waitForSaves();
            QCOMPARE(readFile(kept), before);
        }
        QCOMPARE(f.readClipFile().array()->size(), 8);
        QCOMPARE(recordsSeenByPython(path), 8);
        QCOMPARE(PrivateFiles::FileStamp::atPath(path).links, quint64(1));
        QVERIFY(!PrivateFiles::FileStamp::atPath(path).sameFile(PrivateFiles::FileStamp::atPath(kept)));
    }

    // Another program changes the clip file while the store runs with
    // pictures whose data blocks are views of the mapped file. The store
    // stays alive, keeps every clip whose bytes are still the ones it
    // loaded (and those it captured itself), writes a new file, keeps the
    // other program's file aside as it was, and tells once what is gone.
    void anotherProgramChangesTheFile_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("loses"); // the loaded clips' bytes are gone
        QTest::newRow("emptied") << QStringLiteral("truncate") << true;
        QTest::newRow("cut to half") << QStringLiteral("half") << true;
        QTest::newRow("rewritten in place") << QStringLiteral("rewrite") << true;
        QTest::newRow("renamed over") << QStringLiteral("rename") << false;
        QTest::newRow("junk appended") << QStringLiteral("append") << false;
    }
    void anotherProgramChangesTheFile()
    {
        QFETCH(QString, change);
        QFETCH(bool, loses);
        const QString path = ClipControl::clipFilePath();
        const PlistValue history = pictureHistory();
        writeFile(path, joined(Plist::encodeFull(history).pieces));
        StoreFixture f;
        f.store.init();
        f.captureText("captured before");
        f.store.waitForSaves();
        QCOMPARE(f.store.clips().size(), 5);
        const QByteArray ours = readFile(path);

        QByteArray theirs;
        if (change == QLatin1String("truncate")) {
            QVERIFY(QFile::resize(path, 0));
        } else if (change == QLatin1String("half")) {
            QVERIFY(QFile::resize(path, ours.size() / 2));
            theirs = ours.left(ours.size() / 2);
        } else if (change == QLatin1String("rewrite")) {
            theirs = picture(ours.size(), 9);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QCOMPARE(file.write(theirs), theirs.size());
        } else if (change == QLatin1String("rename")) {
            theirs = Plist::writeBinary(PlistValue(std::make_shared<PlistArray>()));
            writeFile(path + QStringLiteral(".new"), theirs);
            QVERIFY(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                             QFile::encodeName(path).constData()) == 0);
        } else if (change == QLatin1String("append")) {
            theirs = ours + picture(5000, 3);
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            QCOMPARE(file.write(picture(5000, 3)), 5000);
        }

        StderrCapture err;
        f.captureText("captured after");
        f.store.waitForSaves();
        f.store.waitForSaves();

        // Every clip still held reads the bytes it was captured with.
        QStringList texts;
        int pictures = 0;
        for (const ClipRecord &record : f.store.clips()) {
            const QByteArray data = record->value(ClipKeys::dates).array()->at(0).data();
            if (data.size() == (1 << 20)) {
                QVERIFY(data == picture(1 << 20, 1) || data == picture(1 << 20, 2));
                ++pictures;
            } else {
                texts << QString::fromUtf8(data);
            }
        }
        QVERIFY(texts.contains(QStringLiteral("captured before")));
        QVERIFY(texts.contains(QStringLiteral("captured after")));
        if (!loses) {
            QCOMPARE(pictures, 2);
            QCOMPARE(texts.size(), 4);
        }
        const int lost = 6 - int(f.store.clips().size());
        QCOMPARE(lost > 0, loses);

        // The history is in a new file that strict readers read.
        const PlistValue onDisk = f.readClipFile();
        QVERIFY(onDisk.isArray());
        QCOMPARE(onDisk.array()->size(), f.store.clips().size());
        QCOMPARE(recordsSeenByPython(path), int(f.store.clips().size()));

        // Their file is kept as it was.
        const QStringList kept = QDir(ClipControl::supportFolderPath()).entryList({QStringLiteral("Clips.plist.changed-*")});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(readFile(ClipControl::supportFolderPath() + kept.first()), theirs);

        // Said once on stderr; an alert only when something is gone.
        QVERIFY2(err.text().contains("[-] the clip file"), err.text().constData());
        QCOMPARE(err.text().count("that were only in the clip file are gone"), loses ? 1 : 0);
        // The alert comes from the event loop, after the watcher's turn.
        QTRY_COMPARE(f.alerts.shown.size(), loses ? 1 : 0);
        QTest::qWait(50);
        QCOMPARE(f.alerts.shown.size(), loses ? 1 : 0);
        if (loses)
            QCOMPARE(f.alerts.shown.first().title, QStringLiteral("Clips were lost"));

        // The next copies append to the new file as usual.
        f.captureText("and one more");
        f.store.waitForSaves();
        QCOMPARE(f.readClipFile().array()->size(), f.store.clips().size());
        QCOMPARE(QDir(ClipControl::supportFolderPath()).entryList({QStringLiteral("Clips.plist.changed-*")}).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestClipFileAppend)
#include "tst_clipfile_append.moc"
