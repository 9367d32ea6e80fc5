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
    }
};

QTEST_GUILESS_MAIN(TestClipFileAppend)
#include "tst_clipfile_append.moc"
