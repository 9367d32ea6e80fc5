// The clipboard pasteboard on a real X server (Xvfb, xcb platform), with
// xclip and a second copy of this program as the other applications.
//
//   tst_x11clipboard                       the tests
//   tst_x11clipboard --offer T=FILE ...    plays a Qt program that copies
//                                          FILE's bytes under each target T,
//                                          in order, until it loses the
//                                          clipboard
//   tst_x11clipboard --offer --primary T=FILE ...
//                                          the same for PRIMARY: a selection
//   tst_x11clipboard --select TEXT ...     selects each text in turn, 50 ms
//                                          apart (a selection dragged out),
//                                          and keeps the last

#include "ClipboardPasteboard.h"
#include "ClipboardPrimarySelection.h"
#include "PlistCodec.h"
#include "X11TypeMapping.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>

using namespace Qt::StringLiterals;
namespace M = X11TypeMapping;

namespace {

QStringList plistStrings(const QByteArray &data)
{
    const PlistReadResult read = Plist::read(data);
    QStringList strings;
    if (!read.ok() || !read.value.isArray())
        return {u"<not an array>"_s};
    for (const PlistValue &value : *read.value.array())
        strings << value.string();
    return strings;
}

int offerMain(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const bool primary = argc > 2 && qstrcmp(argv[2], "--primary") == 0;
    const QClipboard::Mode mode = primary ? QClipboard::Selection : QClipboard::Clipboard;
    auto *mime = new QMimeData;
    for (int i = primary ? 3 : 2; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const qsizetype eq = arg.indexOf(u'=');
        QFile file(arg.mid(eq + 1));
        if (eq < 0 || !file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "[-] cannot offer %s\n", argv[i]);
            return 2;
        }
        mime->setData(arg.left(eq), file.readAll());
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(mime, mode);
    QObject::connect(clipboard, &QClipboard::changed, &app, [clipboard, mode](QClipboard::Mode changed) {
        if (changed == mode && !(mode == QClipboard::Selection ? clipboard->ownsSelection()
                                                               : clipboard->ownsClipboard()))
            QCoreApplication::quit();
    });
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    std::printf("offering\n");
    std::fflush(stdout);
    return app.exec();
}

int selectMain(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList texts;
    for (int i = 2; i < argc; ++i)
        texts << QString::fromLocal8Bit(argv[i]);
    auto *timer = new QTimer(&app);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, &app, [timer, &texts] {
        QGuiApplication::clipboard()->setText(texts.takeFirst(), QClipboard::Selection);
        if (texts.isEmpty()) {
            timer->stop();
            std::printf("selected\n");
            std::fflush(stdout);
        }
    });
    timer->start();
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}

} // namespace

class TestX11Clipboard : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QList<QProcess *> m_owners;

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Runs a command while our event loop keeps running, so that we can
    // answer the selection requests of that command.
    QByteArray runOutput(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForStarted(5000))
            return "<did not start>";
        QElapsedTimer timer;
        timer.start();
        while (process.state() != QProcess::NotRunning && timer.elapsed() < 15000)
            QTest::qWait(5);
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
            return "<timed out>";
        }
        return process.readAllStandardOutput();
    }

    QByteArray xclipOut(const QString &target)
    {
        return runOutput(u"xclip"_s, {u"-selection"_s, u"clipboard"_s, u"-o"_s, u"-t"_s, target});
    }

    // Another program takes the clipboard with the file's bytes under one
    // target; answers once it owns the selection.
    QProcess *xclipOffer(const QString &target, const QString &file, const QString &selection = u"clipboard"_s)
    {
        auto *process = new QProcess(this);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(u"xclip"_s, {u"-selection"_s, selection, u"-quiet"_s, u"-verbose"_s,
                                    u"-t"_s, target, u"-i"_s, file});
        m_owners << process;
        QByteArray said;
        QElapsedTimer timer;
        timer.start();
        while (!said.contains("Waiting for selection requests") && timer.elapsed() < 10000) {
            QTest::qWait(5);
            said += process->readAllStandardError();
        }
        if (!said.contains("Waiting for selection requests"))
            qWarning("xclip did not take the clipboard: %s", said.constData());
        process->setProperty("said", said);
        return process;
    }

    static int requestsServed(QProcess *xclip)
    {
        QByteArray said = xclip->property("said").toByteArray() + xclip->readAllStandardError();
        xclip->setProperty("said", said);
        // xclip announces each data request it waits for: one more than it
        // served.
        return int(said.count("Waiting for selection request number")) - 1;
    }

    // A second copy of this program in one of its other modes; answers
    // once it has said `ready`.
    QProcess *helper(const QStringList &arguments, const QByteArray &ready)
    {
        auto *process = new QProcess(this);
        process->start(QCoreApplication::applicationFilePath(), arguments);
        m_owners << process;
        QElapsedTimer timer;
        timer.start();
        QByteArray said;
        while (!said.contains(ready) && timer.elapsed() < 10000) {
            QTest::qWait(5);
            said += process->readAllStandardOutput();
        }
        if (!said.contains(ready))
            qWarning("the helper %s did not get ready", qPrintable(arguments.join(u' ')));
        return process;
    }

    QProcess *qtOffer(const QStringList &targetFiles)
    {
        return helper(QStringList{u"--offer"_s} + targetFiles, "offering");
    }

    static void pressFirstButton(bool down)
    {
        QProcess::execute(u"xdotool"_s, {down ? u"mousedown"_s : u"mouseup"_s, u"1"_s});
    }

    // Waits for the count to move past `before` and for a quiet moment after
    // it, so that every notification of the change has been delivered.
    static qint64 settledCount(ClipboardPasteboard &pasteboard, qint64 before)
    {
        QElapsedTimer timer;
        timer.start();
        while (pasteboard.changeCount() == before && timer.elapsed() < 5000)
            QTest::qWait(5);
        QTest::qWait(300);
        return pasteboard.changeCount();
    }

    // The count once the reads of a new pasteboard's start are through.
    static qint64 quietCount(ClipboardPasteboard &pasteboard)
    {
        QTest::qWait(500);
        return pasteboard.changeCount();
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
        QVERIFY(m_dir.isValid());
    }

    void cleanup()
    {
        for (QProcess *process : std::as_const(m_owners)) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(2000);
            }
            delete process;
        }
        m_owners.clear();
    }

    void ownWriteCountsExactlyOnce()
    {
        ClipboardPasteboard pasteboard;
        QSignalSpy changed(&pasteboard, &Pasteboard::changed);
        const qint64 before = pasteboard.changeCount();
        QCOMPARE(pasteboard.declareTypes({M::StringType, M::HtmlType}, nullptr), before + 1);
        QVERIFY(pasteboard.setData(u"grüße"_s.toUtf8(), M::StringType));
        QVERIFY(pasteboard.setData("<p>gr&uuml;&szlig;e</p>", M::HtmlType));
        QCOMPARE(pasteboard.changeCount(), before + 1);
        // The X server's notice of our new ownership comes later; it must
        // not count a second time.
        QTest::qWait(500);
        QCOMPARE(pasteboard.changeCount(), before + 1);
        QCOMPARE(changed.count(), 1);
        QVERIFY(QGuiApplication::clipboard()->ownsClipboard());
        QCOMPARE(pasteboard.types(), (QStringList{M::StringType, M::HtmlType}));

        // What other programs see.
        const QList<QByteArray> targets = xclipOut(u"TARGETS"_s).split('\n');
        const QList<QByteArray> expected = {"text/plain;charset=utf-8", "UTF8_STRING",
                                            "text/plain", "STRING", "TEXT", "text/html"};
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(targets.value(i), expected.at(i));
        QCOMPARE(xclipOut(u"UTF8_STRING"_s), u"grüße"_s.toUtf8());
        QCOMPARE(xclipOut(u"text/plain;charset=utf-8"_s), u"grüße"_s.toUtf8());
        QCOMPARE(xclipOut(u"STRING"_s), QByteArray("gr\xfc\xdf" "e"));
        QCOMPARE(xclipOut(u"text/html"_s), QByteArray("<p>gr&uuml;&szlig;e</p>"));
        // Serving those requests changed nothing.
        QCOMPARE(pasteboard.changeCount(), before + 1);

        // Several writes in a row: one each.
        for (int i = 2; i <= 4; ++i) {
            QCOMPARE(pasteboard.declareTypes({M::StringType}, nullptr), before + i);
            pasteboard.setData(QByteArray::number(i), M::StringType);
        }
        QTest::qWait(300);
        QCOMPARE(pasteboard.changeCount(), before + 4);
        QCOMPARE(xclipOut(u"UTF8_STRING"_s), QByteArray("4"));
    }

    void anotherProgramsCopyIsCountedOnce()
    {
        ClipboardPasteboard pasteboard;
        pasteboard.declareTypes({M::StringType}, nullptr);
        pasteboard.setData("ours", M::StringType);
        QTest::qWait(100);
        const qint64 before = pasteboard.changeCount();
        QProcess *xclip = xclipOffer(u"UTF8_STRING"_s, writeFile(u"a.txt"_s, "theirs"));
        QCOMPARE(settledCount(pasteboard, before), before + 1);
        QVERIFY(!QGuiApplication::clipboard()->ownsClipboard());
        QCOMPARE(pasteboard.types(), QStringList{M::StringType});
        QCOMPARE(pasteboard.dataForType(M::StringType).value(), QByteArray("theirs"));

        // A second program takes over from the first.
        const qint64 second = pasteboard.changeCount();
        xclipOffer(u"UTF8_STRING"_s, writeFile(u"b.txt"_s, "again"));
        QCOMPARE(settledCount(pasteboard, second), second + 1);
        QCOMPARE(pasteboard.dataForType(M::StringType).value(), QByteArray("again"));
        QTRY_COMPARE(xclip->state(), QProcess::NotRunning); // it lost the clipboard and ended
    }

    void ownerThatEndsLeavesAnEmptyClipboard()
    {
        ClipboardPasteboard pasteboard;
        const qint64 start = pasteboard.changeCount();
        QProcess *xclip = xclipOffer(u"UTF8_STRING"_s, writeFile(u"c.txt"_s, "short-lived"));
        const qint64 before = settledCount(pasteboard, start);
        QVERIFY(before > start);
        xclip->kill();
        xclip->waitForFinished();
        QVERIFY(settledCount(pasteboard, before) > before);
        QVERIFY(pasteboard.types().isEmpty());
    }

    void latin1StringIsReadAsUtf8()
    {
        ClipboardPasteboard pasteboard;
        const qint64 before = pasteboard.changeCount();
        xclipOffer(u"STRING"_s, writeFile(u"latin1.txt"_s, "gr\xfc\xdf" "e"));
        settledCount(pasteboard, before);
        QCOMPARE(pasteboard.types(), QStringList{M::StringType});
        QCOMPARE(pasteboard.dataForType(M::StringType).value(), u"grüße"_s.toUtf8());
    }

    // UTF8_STRING is kept as the owner sent it, also bytes that are not
    // UTF-8; xterm's HOSTNAME describes the owner and is not stored.
    void textBytesAreKeptAsSent()
    {
        ClipboardPasteboard pasteboard;
        const qint64 before = pasteboard.changeCount();
        const QByteArray bytes("ok \xff\xfe not UTF-8 \xc3", 17);
        xclipOffer(u"UTF8_STRING"_s, writeFile(u"raw.txt"_s, bytes));
        settledCount(pasteboard, before);
        QCOMPARE(pasteboard.types(), QStringList{M::StringType});
        QCOMPARE(pasteboard.dataForType(M::StringType).value(), bytes);
        QVERIFY(M::isMetaTarget(u"HOSTNAME"_s));
        QVERIFY(M::isMetaTarget(u"HOST_NAME"_s));
    }

    // A target that would take the clip past the size limit is skipped,
    // whether it comes in one piece or with INCR; what fits is kept.
    void targetPastTheSizeLimitIsSkipped()
    {
        ClipboardPasteboard pasteboard;
        pasteboard.setClipSizeLimitMB(1);
        qint64 before = pasteboard.changeCount();
        const QByteArray large = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3 * 1024 * 1024, 'p');
        xclipOffer(u"image/png"_s, writeFile(u"over.png"_s, large));
        before = settledCount(pasteboard, before);
        QVERIFY2(pasteboard.types().isEmpty(), qPrintable(pasteboard.types().join(u", ")));

        const QByteArray fits(900 * 1024, 't');
        xclipOffer(u"UTF8_STRING"_s, writeFile(u"fits.txt"_s, fits));
        settledCount(pasteboard, before);
        QCOMPARE(pasteboard.types(), QStringList{M::StringType});
        QCOMPARE(pasteboard.dataForType(M::StringType).value(), fits);
    }

    // A clipboard read before our own write but handed over after it is
    // not taken for a change: after our write, the count moves only for
    // another program's copy.
    void ownContentIsNeverReadBack()
    {
        ClipboardPasteboard pasteboard;
        qint64 before = pasteboard.changeCount();
        xclipOffer(u"UTF8_STRING"_s, writeFile(u"theirs.txt"_s, "theirs"));
        before = settledCount(pasteboard, before);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(pasteboard.declareTypes({M::StringType}, nullptr), before + 1);
            pasteboard.setData("mine " + QByteArray::number(i), M::StringType);
            before += 1;
        }
        QTest::qWait(1500);
        QCOMPARE(pasteboard.changeCount(), before);
        QCOMPARE(pasteboard.dataForType(M::StringType).value(), QByteArray("mine 4"));
    }

    void pictureAndFileListAndUrl()
    {
        ClipboardPasteboard pasteboard;
        qint64 before = pasteboard.changeCount();
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, 'p');
        xclipOffer(u"image/png"_s, writeFile(u"p.png"_s, png));
        before = settledCount(pasteboard, before);
        QCOMPARE(pasteboard.types(), QStringList{M::PngType});
        QCOMPARE(pasteboard.dataForType(M::PngType).value(), png);

        xclipOffer(u"text/uri-list"_s,
                   writeFile(u"files.uris"_s, "file:///tmp/a%20b.txt\r\nfile:///etc/hosts\r\n"));
        before = settledCount(pasteboard, before);
        QCOMPARE(pasteboard.types(), QStringList{M::FilenamesType});
        QCOMPARE(plistStrings(pasteboard.dataForType(M::FilenamesType).value()),
                 (QStringList{u"/tmp/a b.txt"_s, u"/etc/hosts"_s}));

        xclipOffer(u"text/uri-list"_s, writeFile(u"url.uris"_s, "https://example.org/x\r\n"));
        before = settledCount(pasteboard, before);
        QCOMPARE(pasteboard.types(), QStringList{M::UrlType});
        QCOMPARE(plistStrings(pasteboard.dataForType(M::UrlType).value()),
                 QStringList{u"https://example.org/x"_s});
    }

    void aQtProgramsStateInItsOrder()
    {
        ClipboardPasteboard pasteboard;
        const qint64 before = pasteboard.changeCount();
        qtOffer({u"text/html="_s + writeFile(u"h.html"_s, "<b>bold</b>"),
                 u"text/plain="_s + writeFile(u"h.txt"_s, "bold"),
                 u"application/x-vnd.tessaline-test="_s + writeFile(u"h.bin"_s, "\x01\x02")});
        settledCount(pasteboard, before);
        QCOMPARE(pasteboard.types(),
                 (QStringList{M::HtmlType, M::StringType, u"application/x-vnd.tessaline-test"_s}));
        QCOMPARE(pasteboard.dataForType(M::HtmlType).value(), QByteArray("<b>bold</b>"));
        QCOMPARE(pasteboard.dataForType(M::StringType).value(), QByteArray("bold"));
        QCOMPARE(pasteboard.dataForType(u"application/x-vnd.tessaline-test"_s).value(),
                 QByteArray("\x01\x02"));
    }

    void passwordManagersCopyCarriesTheHint()
    {
        ClipboardPasteboard pasteboard;
        const qint64 before = pasteboard.changeCount();
        qtOffer({u"text/plain="_s + writeFile(u"pw.txt"_s, "hunter2"),
                 u"x-kde-passwordManagerHint="_s + writeFile(u"pw.hint"_s, "secret")});
        settledCount(pasteboard, before);
        const QStringList types = pasteboard.types();
        QVERIFY2(types.contains(M::PasswordManagerHint), qPrintable(types.join(u", ")));
        QCOMPARE(pasteboard.dataForType(M::PasswordManagerHint).value(), QByteArray("secret"));
    }

    // The owner is asked once per target for a change, before the count
    // moves; polls read the snapshot and ask the owner nothing.
    void onePollAsksTheOwnerOncePerTarget()
    {
        ClipboardPasteboard pasteboard;
        const qint64 before = pasteboard.changeCount();
        QProcess *xclip = xclipOffer(u"UTF8_STRING"_s, writeFile(u"poll.txt"_s, "polled"));
        settledCount(pasteboard, before);
        QTest::qWait(100);
        for (int poll = 0; poll < 3; ++poll) {
            for (const QString &type : pasteboard.types())
                QCOMPARE(pasteboard.dataForType(type).value(), QByteArray("polled"));
        }
        QTest::qWait(100);
        // xclip counts the data requests it serves (TARGETS it answers
        // without counting): the text was asked for once in all.
        QCOMPARE(requestsServed(xclip), 1);
    }

    void largePictureComesInPieces()
    {
        // Far above the X server's request size: the owner sends it with
        // the INCR protocol.
        QByteArray picture(20 * 1024 * 1024, Qt::Uninitialized);
        auto *words = reinterpret_cast<quint32 *>(picture.data());
        QRandomGenerator generator(7);
        generator.fillRange(words, picture.size() / qsizetype(sizeof(quint32)));
        picture.replace(0, 8, QByteArray("\x89PNG\r\n\x1a\n", 8));
        ClipboardPasteboard pasteboard;
        const qint64 before = pasteboard.changeCount();
        xclipOffer(u"image/png"_s, writeFile(u"large.png"_s, picture));
        settledCount(pasteboard, before);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(pasteboard.types(), QStringList{M::PngType});
        const std::optional<QByteArray> data = pasteboard.dataForType(M::PngType);
        qInfo("20 MB picture read from another program in %lld ms", timer.elapsed());
        QVERIFY(data.has_value());
        QCOMPARE(data->size(), picture.size());
        QVERIFY(*data == picture);

        // And served to another program from our own clipboard.
        pasteboard.declareTypes({M::PngType}, nullptr);
        pasteboard.setData(picture, M::PngType);
        timer.restart();
        const QByteArray served = xclipOut(u"image/png"_s);
        qInfo("20 MB picture served to another program in %lld ms", timer.elapsed());
        QCOMPARE(served.size(), picture.size());
        QVERIFY(served == picture);
    }

    void fileListServedToFileManagers()
    {
        ClipboardPasteboard pasteboard;
        PlistValue paths = PlistValue::newArray();
        paths.array()->append(PlistValue(u"/tmp/a b.txt"_s));
        paths.array()->append(PlistValue(u"/tmp/c"_s));
        pasteboard.declareTypes({M::FilenamesType}, nullptr);
        pasteboard.setData(Plist::writeBinary(paths), M::FilenamesType);
        QCOMPARE(xclipOut(u"text/uri-list"_s), QByteArray("file:///tmp/a%20b.txt\r\nfile:///tmp/c\r\n"));
        QCOMPARE(xclipOut(u"x-special/gnome-copied-files"_s),
                 QByteArray("copy\nfile:///tmp/a%20b.txt\nfile:///tmp/c"));
    }

    // PRIMARY only when asked for, and then only what is selected after
    // that: not what was selected before.
    void primaryOnlyWhenAsked()
    {
        ClipboardPasteboard pasteboard;
        const qint64 start = quietCount(pasteboard);
        xclipOffer(u"UTF8_STRING"_s, writeFile(u"p0.txt"_s, "not asked for"), u"primary"_s);
        QTest::qWait(1200);
        QCOMPARE(pasteboard.changeCount(), start);

        pasteboard.setRecordsPrimary(true);
        QVERIFY(pasteboard.recordsPrimary());
        QTest::qWait(1200);
        QCOMPARE(pasteboard.changeCount(), start);

        xclipOffer(u"UTF8_STRING"_s, writeFile(u"p1.txt"_s, "asked for"), u"primary"_s);
        QCOMPARE(settledCount(pasteboard, start), start + 1);
        QCOMPARE(pasteboard.types(), QStringList{M::StringType});
        QCOMPARE(pasteboard.dataForType(M::StringType).value(), QByteArray("asked for"));

        pasteboard.setRecordsPrimary(false);
        xclipOffer(u"UTF8_STRING"_s, writeFile(u"p2.txt"_s, "off again"), u"primary"_s);
        QTest::qWait(1200);
        QCOMPARE(pasteboard.changeCount(), start + 1);
    }

    // A selection is read once it has settled: one dragged out (a new text
    // every 50 ms) counts once, with its last text, and none counts while
    // the first mouse button is down.
    void primaryCountsOnceSettled()
    {
        ClipboardPasteboard pasteboard;
        pasteboard.setRecordsPrimary(true);
        qint64 before = quietCount(pasteboard);
        QStringList steps;
        for (int i = 1; i <= 12; ++i)
            steps << u"selection of %1 words"_s.arg(i);
        helper(QStringList{u"--select"_s} + steps, "selected");
        const qint64 after = settledCount(pasteboard, before);
        QTest::qWait(700);
        QCOMPARE(pasteboard.changeCount(), after);
        QVERIFY2(after - before < steps.size(), "every step of the selection was read");
        QCOMPARE(pasteboard.dataForType(M::StringType).value(), steps.last().toUtf8());

        before = after;
        pressFirstButton(true);
        xclipOffer(u"UTF8_STRING"_s, writeFile(u"held.txt"_s, "button still down"), u"primary"_s);
        QTest::qWait(1200);
        const qint64 whileHeld = pasteboard.changeCount();
        pressFirstButton(false);
        QCOMPARE(whileHeld, before);
        QCOMPARE(settledCount(pasteboard, before), before + 1);
        QCOMPARE(pasteboard.dataForType(M::StringType).value(), QByteArray("button still down"));
    }

    // Our own PRIMARY (taken to paste into a terminal) is never read, and a
    // selection of the text shown now (the newest clip) is no change.
    void primaryOursOrAlreadyShownIsNoChange()
    {
        ClipboardPasteboard pasteboard;
        pasteboard.setRecordsPrimary(true);
        ClipboardPrimarySelection ours;
        qint64 before = quietCount(pasteboard);
        ours.offerText(u"our own paste"_s);
        QTest::qWait(1200);
        QCOMPARE(pasteboard.changeCount(), before);

        xclipOffer(u"UTF8_STRING"_s, writeFile(u"copied.txt"_s, "copied and selected"));
        before = settledCount(pasteboard, before);
        xclipOffer(u"UTF8_STRING"_s, writeFile(u"selected.txt"_s, "copied and selected"), u"primary"_s);
        QTest::qWait(1200);
        QCOMPARE(pasteboard.changeCount(), before);
    }

    void emptyDeclarationCountsOnce()
    {
        ClipboardPasteboard pasteboard;
        pasteboard.declareTypes({M::StringType}, nullptr);
        pasteboard.setData("x", M::StringType);
        QTest::qWait(100);
        const qint64 before = pasteboard.changeCount();
        QCOMPARE(pasteboard.declareTypes({}, nullptr), before + 1);
        QTest::qWait(500);
        QCOMPARE(pasteboard.changeCount(), before + 1);
        QVERIFY(pasteboard.types().isEmpty());
        const QByteArray targets = xclipOut(u"TARGETS"_s);
        QVERIFY2(!targets.contains("UTF8_STRING"), targets.constData());
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--offer") == 0)
        return offerMain(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--select") == 0)
        return selectMain(argc, argv);
    QGuiApplication app(argc, argv);
    TestX11Clipboard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11clipboard.moc"
