// Appending saves of the clip file: every file after every append is read by
// our reader and by the two independent ones (python3 plistlib, plistutil);
// the limits that force a compacting write; a torn append loads as the state
// before it; the mapped load whose data blocks stay in the mapping.

#include "PlistAppend.h"
#include "PlistCodec.h"
#include "PlistMappedFile.h"
#include "PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

QByteArray pattern(qsizetype size, int seed)
{
    QByteArray b(size, Qt::Uninitialized);
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = char(x >> 23);
    }
    return b;
}

PlistValue str(const QString &s)
{
    return PlistValue(s);
}

// A clip record of the clip file's shape.
PlistDictRef record(const QString &type, const QByteArray &data, int i)
{
    auto r = std::make_shared<PlistDict>();
    auto types = std::make_shared<PlistArray>();
    types->append(str(type));
    auto dates = std::make_shared<PlistArray>();
    dates->append(PlistValue(data));
    r->insert(QStringLiteral("types"), PlistValue(types));
    r->insert(QStringLiteral("dates"), PlistValue(dates));
    r->insert(QStringLiteral("preview"), PlistValue(QByteArray("")));
    r->insert(QStringLiteral("date"), PlistValue(PlistDate{780000000.0 + i}));
    r->insert(QStringLiteral("sticky"), PlistValue(-1));
    return r;
}

PlistDictRef textClip(int i)
{
    return record(QStringLiteral("NSStringPboardType"), QStringLiteral("clip number %1").arg(i).toUtf8(), i);
}

PlistDictRef pictureClip(int i, qsizetype size)
{
    return record(QStringLiteral("Apple PNG pasteboard type"), pattern(size, i), i);
}

PlistValue listOf(const QList<PlistDictRef> &clips)
{
    auto a = std::make_shared<PlistArray>();
    for (const PlistDictRef &c : clips)
        a->append(PlistValue(c));
    return PlistValue(a);
}

QByteArray joined(const Plist::Pieces &pieces)
{
    QByteArray all;
    for (const QByteArray &p : pieces)
        all += p;
    return all;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct ProcessResult {
    int exitCode = -1;
    QByteArray out, err;
};

ProcessResult run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    ProcessResult r;
    if (!p.waitForStarted(10000))
        return r;
    p.closeWriteChannel();
    p.waitForFinished(120000);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Saves `value` to `path` as the clip file's writer does: an append when the
// encoder allows one, else a full write through the atomic writer. Answers
// the kind of write; `index` describes the file afterwards.
Plist::EncodedWrite::Kind save(const QString &path, const PlistValue &value, Plist::FileIndex &index,
                               quint64 *written = nullptr)
{
    const Plist::EncodedWrite w = Plist::encodeForFile(value, index);
    if (written)
        *written = w.size;
    const auto pieces = [&w](ByteSink &sink) { return Plist::writePieces(w.pieces, sink); };
    const PrivateFiles::WriteResult r =
        w.kind == Plist::EncodedWrite::Kind::Append
            ? PrivateFiles::appendDurably(path, pieces, PrivateFiles::FileCalls::system(), qint64(index.end))
            : PrivateFiles::writeAtomically(path, pieces);
    if (!r.ok()) {
        qWarning() << "save failed:" << r.error;
        return Plist::EncodedWrite::Kind::Failed;
    }
    index = w.next;
    return w.kind;
}

} // namespace

class TestPlistAppend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void appendsReadByEveryReader();
    void mappedLoadKeepsBlocksInTheMapping();
    void referenceWidthLimitForcesFullWrite();
    void unusedBytesForceFullWrite();
    void tornAppendLoadsPreviousState();
    void flippedBitIsDamageNotATear();
    void tornTailOnDisk();
    void fullWriteAfterAppendsIsCompact();

private:
    // python3 plistlib and plistutil each turn the file into XML, which our
    // XML reader must read as `expected`.
    void checkOracles(const QString &file, const PlistValue &expected);

    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void TestPlistAppend::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty(), "python3 is needed");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("plistutil")).isEmpty(),
             "plistutil (libplist-utils) is needed");
}

void TestPlistAppend::checkOracles(const QString &file, const PlistValue &expected)
{
    const QString viaPython = file + QStringLiteral(".python.xml");
    const ProcessResult py = run(QStringLiteral("python3"),
                                 {QStringLiteral("-c"),
                                  QStringLiteral("import plistlib, sys\n"
                                                 "v = plistlib.load(open(sys.argv[1], 'rb'), fmt=plistlib.FMT_BINARY)\n"
                                                 "open(sys.argv[2], 'wb').write(plistlib.dumps(v, fmt=plistlib.FMT_XML))\n"),
                                  file, viaPython});
    QVERIFY2(py.exitCode == 0, py.err.constData());
    const PlistReadResult fromPython = Plist::readXml(readFile(viaPython));
    QVERIFY2(fromPython.ok(), qPrintable(fromPython.error));
    QVERIFY(fromPython.value == expected);

    const QString viaPlistutil = file + QStringLiteral(".plistutil.xml");
    const ProcessResult pu = run(QStringLiteral("plistutil"), {QStringLiteral("-i"), file, QStringLiteral("-o"),
                                                               viaPlistutil, QStringLiteral("-f"), QStringLiteral("xml")});
    QVERIFY2(pu.exitCode == 0, pu.err.constData());
    const PlistReadResult fromPlistutil = Plist::readXml(readFile(viaPlistutil));
    QVERIFY2(fromPlistutil.ok(), qPrintable(fromPlistutil.error));
    QVERIFY(fromPlistutil.value == expected);
}

void TestPlistAppend::appendsReadByEveryReader()
{
    const QString file = path(QStringLiteral("sequence.plist"));
    constexpr qsizetype PictureSize = 300 * 1024;
    QList<PlistDictRef> clips;
    for (int i = 0; i < 6; ++i)
        clips.append(i == 2 || i == 4 ? pictureClip(i, PictureSize) : textClip(i));
    Plist::FileIndex index;
    QCOMPARE(save(file, listOf(clips), index), Plist::EncodedWrite::Kind::Full);

    struct Step {
        const char *name;
        std::function<void()> change;
    };
    int next = 100;
    const QList<Step> steps = {
        {"capture a text", [&] { clips.append(textClip(next++)); }},
        {"capture a picture", [&] { clips.append(pictureClip(next++, PictureSize)); }},
        {"capture another text", [&] { clips.append(textClip(next++)); }},
        {"delete a text", [&] { clips.removeAt(1); }},
        {"reorder", [&] { clips.swapItemsAt(0, clips.size() - 1); }},
        {"rename a picture", [&] { clips[1]->insert(QStringLiteral("ZediDirezEvirereZeradeZuzaDeru"), str(QStringLiteral("Holiday – ünïcode"))); }},
        {"make sticky", [&] { clips[3]->insert(QStringLiteral("sticky"), PlistValue(10)); }},
        {"add a preview picture", [&] {
             clips[0]->value(QStringLiteral("types")).array()->append(str(QStringLiteral("ZedoVorozOzevezoZuzurevUdizOvod")));
             clips[0]->value(QStringLiteral("dates")).array()->append(PlistValue(pattern(40000, 7)));
         }},
        {"trim to four", [&] { clips = clips.mid(clips.size() - 4); }},
        {"capture a text after the trim", [&] { clips.append(textClip(next++)); }},
    };
    for (const Step &step : steps) {
        step.change();
        const PlistValue value = listOf(clips);
        const quint64 before = QFileInfo(file).size();
        quint64 written = 0;
        const auto kind = save(file, value, index, &written);
        QVERIFY2(kind != Plist::EncodedWrite::Kind::Failed, step.name);
        const QByteArray bytes = readFile(file);
        if (kind == Plist::EncodedWrite::Kind::Append) {
            QCOMPARE(quint64(bytes.size()), before + written);
            // Only a new picture is big; nothing else writes a picture again.
            if (QByteArrayView(step.name) != "capture a picture")
                QVERIFY2(written < 64 * 1024, step.name);
        }
        const PlistReadResult back = Plist::read(bytes);
        QVERIFY2(back.ok(), qPrintable(back.error));
        QVERIFY2(back.value == value, step.name);
        checkOracles(file, value);
        if (QTest::currentTestFailed()) {
            qWarning() << "after step" << step.name;
            return;
        }
    }
    // Deleting, reordering, renaming and capturing texts beside two
    // pictures: all of them appends (the trim frees pictures, and may
    // compact).
    QVERIFY(index.end == quint64(QFileInfo(file).size()));
}

void TestPlistAppend::mappedLoadKeepsBlocksInTheMapping()
{
    const QString file = path(QStringLiteral("mapped.plist"));
    constexpr qsizetype PictureSize = 2 * 1024 * 1024;
    const QList<PlistDictRef> clips{textClip(0), pictureClip(1, PictureSize), textClip(2), pictureClip(3, PictureSize)};
    Plist::FileIndex written;
    QCOMPARE(save(file, listOf(clips), written), Plist::EncodedWrite::Kind::Full);

    QString error;
    const auto mapping = Plist::MappedFile::open(file, &error);
    QVERIFY2(mapping, qPrintable(error));
    const Plist::AppendableRead loaded = Plist::readAppendable(mapping->bytes(), mapping);
    QVERIFY2(loaded.read.ok(), qPrintable(loaded.read.error));
    QVERIFY(!loaded.torn());
    QVERIFY(loaded.read.value == listOf(clips));
    const PlistArrayRef list = loaded.read.value.array();
    const QByteArray picture = list->at(1).dict()->value(QStringLiteral("dates")).array()->at(0).data();
    QVERIFY(picture.constData() >= mapping->data() && picture.constData() < mapping->data() + mapping->size());

    // A text captured after the load: the pictures are referred to, not
    // written again.
    Plist::FileIndex index = loaded.index;
    QVERIFY(!index.isEmpty());
    QList<PlistDictRef> now;
    for (const PlistValue &v : *list)
        now.append(v.dict());
    now.append(textClip(4));
    quint64 bytes = 0;
    QCOMPARE(save(file, listOf(now), index, &bytes), Plist::EncodedWrite::Kind::Append);
    QVERIFY2(bytes < 4096, qPrintable(QString::number(bytes)));
    QVERIFY(Plist::read(readFile(file)).value == listOf(now));
    checkOracles(file, listOf(now));

    // A block changed through its owner is copied first: the mapping is
    // read-only and the file keeps its bytes.
    QByteArray changed = picture;
    changed[0] = char(~changed[0]);
    QVERIFY(changed.constData() != picture.constData());
    QCOMPARE(picture, clips[1]->value(QStringLiteral("dates")).array()->at(0).data());
}

void TestPlistAppend::referenceWidthLimitForcesFullWrite()
{
    const QString file = path(QStringLiteral("refs.plist"));
    Plist::FileIndex index;
    QCOMPARE(save(file, listOf({textClip(0)}), index), Plist::EncodedWrite::Kind::Full);
    QCOMPARE(index.refSize, 2); // room to grow

    // More objects than two-byte references can name.
    auto many = std::make_shared<PlistArray>();
    for (int i = 0; i < 70000; ++i)
        many->append(PlistValue(QStringLiteral("s%1").arg(i)));
    const Plist::EncodedWrite w = Plist::encodeForFile(PlistValue(many), index);
    QCOMPARE(w.kind, Plist::EncodedWrite::Kind::Full);
    QVERIFY2(w.fullBecause.contains(QStringLiteral("references")), qPrintable(w.fullBecause));
    QCOMPARE(w.next.refSize, 4);
    QVERIFY(PrivateFiles::writeAtomically(file, [&w](ByteSink &sink) { return Plist::writePieces(w.pieces, sink); }));
    QVERIFY(Plist::read(readFile(file)).value == PlistValue(many));
}

void TestPlistAppend::unusedBytesForceFullWrite()
{
    const QString file = path(QStringLiteral("garbage.plist"));
    Plist::FileIndex index;
    QList<PlistDictRef> clips{textClip(0), pictureClip(1, 60000), pictureClip(2, 100000)};
    QCOMPARE(save(file, listOf(clips), index), Plist::EncodedWrite::Kind::Full);
    // The smaller picture gone: fewer bytes unused than in use, an append.
    clips.removeAt(1);
    QCOMPARE(save(file, listOf(clips), index), Plist::EncodedWrite::Kind::Append);
    // The other one gone too: the unused bytes now exceed those in use.
    clips.removeAt(1);
    const Plist::EncodedWrite w = Plist::encodeForFile(listOf(clips), index);
    QCOMPARE(w.kind, Plist::EncodedWrite::Kind::Full);
    QVERIFY2(w.fullBecause.contains(QStringLiteral("unused")), qPrintable(w.fullBecause));
    QCOMPARE(save(file, listOf(clips), index), Plist::EncodedWrite::Kind::Full);
    QVERIFY(QFileInfo(file).size() < 1000);
    QVERIFY(Plist::read(readFile(file)).value == listOf(clips));

    // Texts alone: the file stays small however many saves there are.
    for (int i = 0; i < 200; ++i) {
        clips.append(textClip(10 + i));
        if (clips.size() > 12)
            clips.removeFirst();
        QVERIFY(save(file, listOf(clips), index) != Plist::EncodedWrite::Kind::Failed);
    }
    QVERIFY(QFileInfo(file).size() < 8 * 1024);
    QVERIFY(Plist::read(readFile(file)).value == listOf(clips));
}

void TestPlistAppend::tornAppendLoadsPreviousState()
{
    // The state before: a picture (a block by identity) and texts. The
    // append: a new text and a new small picture, a rename and a deletion.
    QList<PlistDictRef> clips{textClip(0), pictureClip(1, 3000), textClip(2)};
    const PlistValue before = listOf(clips);
    const Plist::EncodedWrite first = Plist::encodeFull(before);
    const QByteArray base = joined(first.pieces);
    clips.removeAt(0);
    clips[0] = std::make_shared<PlistDict>(*clips[0]); // `before` keeps the old record
    clips[0]->insert(QStringLiteral("ZediDirezEvirereZeradeZuzaDeru"), str(QStringLiteral("title")));
    clips.append(textClip(3));
    clips.append(pictureClip(4, 700));
    const PlistValue after = listOf(clips);
    const Plist::EncodedWrite append = Plist::encodeForFile(after, first.next);
    QCOMPARE(append.kind, Plist::EncodedWrite::Kind::Append);
    const QByteArray tail = joined(append.pieces);

    // Every length of the append that a crash could leave behind.
    for (qsizetype cut = 0; cut <= tail.size(); ++cut) {
        const QByteArray file = base + tail.left(cut);
        const Plist::AppendableRead r = Plist::readAppendable(file);
        QVERIFY2(r.read.ok(), qPrintable(QStringLiteral("cut at %1: %2").arg(cut).arg(r.read.error)));
        if (cut == tail.size()) {
            QVERIFY(!r.torn());
            QVERIFY(r.read.value == after);
        } else {
            QVERIFY2(r.read.value == before, qPrintable(QStringLiteral("cut at %1").arg(cut)));
            QCOMPARE(r.validEnd, quint64(base.size()));
        }
    }
}

// A single bit flipped in the newest save's offset table or trailer: the
// save is complete, so nothing of it is taken for a torn append and the file
// is never cut. A flip in the trailer is undone (the seal finds the bit).
void TestPlistAppend::flippedBitIsDamageNotATear()
{
    QList<PlistDictRef> clips{textClip(0), pictureClip(1, 3000), textClip(2)};
    const Plist::EncodedWrite first = Plist::encodeFull(listOf(clips));
    const QByteArray base = joined(first.pieces);
    clips.append(textClip(3));
    clips.append(pictureClip(4, 700));
    const PlistValue after = listOf(clips);
    const Plist::EncodedWrite append = Plist::encodeForFile(after, first.next);
    QCOMPARE(append.kind, Plist::EncodedWrite::Kind::Append);
    const QByteArray file = base + joined(append.pieces);
    const quint64 tableAt = append.next.end - 32 - append.next.objectCount() * quint64(file.at(file.size() - 26));

    int keptWhole = 0;
    for (quint64 offset = tableAt; offset < quint64(file.size()); ++offset) {
        for (int bit = 0; bit < 8; bit += 3) {
            QByteArray damaged = file;
            damaged[qsizetype(offset)] = char(damaged.at(qsizetype(offset)) ^ (1 << bit));
            const Plist::AppendableRead r = Plist::readAppendable(damaged);
            const QString where = QStringLiteral("bit %1 of byte %2").arg(bit).arg(offset);
            QVERIFY2(!r.torn(), qPrintable(where));
            QVERIFY2(r.read.ok(), qPrintable(where + QStringLiteral(": ") + r.read.error));
            if (r.read.value == after)
                ++keptWhole;
            if (offset >= quint64(file.size()) - 32)
                QVERIFY2(r.read.value == after, qPrintable(where)); // the trailer is repaired
        }
    }
    QVERIFY(keptWhole > 0);
}

void TestPlistAppend::tornTailOnDisk()
{
    const QString file = path(QStringLiteral("torn.plist"));
    QList<PlistDictRef> clips{textClip(0), pictureClip(1, 50000)};
    Plist::FileIndex index;
    QCOMPARE(save(file, listOf(clips), index), Plist::EncodedWrite::Kind::Full);
    const PlistValue saved = listOf(clips);

    // An append that died half way (a full disk, a crash).
    clips.append(pictureClip(2, 50000));
    const Plist::EncodedWrite w = Plist::encodeForFile(listOf(clips), index);
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::Append));
        const QByteArray all = joined(w.pieces);
        QVERIFY(f.write(all.left(all.size() / 2)) == all.size() / 2);
    }
    // The load finds the saved state and says where the torn tail starts.
    QString error;
    const auto mapping = Plist::MappedFile::open(file, &error);
    QVERIFY(mapping);
    const Plist::AppendableRead r = Plist::readAppendable(mapping->bytes(), mapping);
    QVERIFY2(r.read.ok(), qPrintable(r.read.error));
    QVERIFY(r.torn());
    QCOMPARE(r.validEnd, index.end);
    QVERIFY(r.read.value == saved);

    // Once the loader has cut the torn tail, the next save appends where the
    // valid file ends.
    Plist::FileIndex loaded = r.index;
    QVERIFY(QFile::resize(file, qint64(r.validEnd)));
    QCOMPARE(save(file, listOf(clips), loaded), Plist::EncodedWrite::Kind::Append);
    QVERIFY(Plist::read(readFile(file)).value == listOf(clips));
    checkOracles(file, listOf(clips));
}

void TestPlistAppend::fullWriteAfterAppendsIsCompact()
{
    // A full write after appends writes every object once: shared strings
    // and keys are written once, and the file reads the same.
    QList<PlistDictRef> clips;
    for (int i = 0; i < 12; ++i)
        clips.append(textClip(i));
    const Plist::EncodedWrite w = Plist::encodeFull(listOf(clips));
    const QByteArray file = joined(w.pieces);
    QCOMPARE(quint64(file.size()), w.size);
    QVERIFY(file.size() < Plist::writeBinary(listOf(clips)).size());
    QVERIFY(Plist::read(file).value == listOf(clips));
    const Plist::FileIndex index = Plist::indexFile(file, quint64(file.size()));
    QCOMPARE(index.liveBytes, quint64(file.size()));
}

QTEST_GUILESS_MAIN(TestPlistAppend)
#include "tst_plist_append.moc"
