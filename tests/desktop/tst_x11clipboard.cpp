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

#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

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

// Something like a 4K screen: a gradient, flat blocks and a band of noise.
// Its BMP takes the conversion thread a good part of a second to make.
const QImage &screenPicture()
{
    static const QImage picture = [] {
        QImage image(3840, 2160, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb(x * 255 / image.width(), y * 255 / image.height(), 160);
        }
        QRandomGenerator random(42);
        for (int i = 0; i < 40; ++i) {
            const QRect block(random.bounded(3000), random.bounded(1600), random.bounded(100, 800),
                              random.bounded(100, 500));
            const QRgb colour = qRgb(random.bounded(256), random.bounded(256), random.bounded(256));
            for (int y = block.top(); y <= block.bottom(); ++y)
                std::fill_n(reinterpret_cast<QRgb *>(image.scanLine(y)) + block.left(), block.width(), colour);
        }
        for (int y = 700; y < 900; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = 0xff000000u | (random.generate() & 0xffffffu);
        }
        return image;
    }();
    return picture;
}

const QByteArray &screenPng()
{
    static const QByteArray png = [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        screenPicture().save(&buffer, "PNG");
        return bytes;
    }();
    return png;
}

// A program that pastes from the CLIPBOARD, on an X connection of its own:
// asks for targets one after the other, each into a property of its own,
// notes the order in which the answers begin, and reads each answer whole
// (INCR included). The test's event loop keeps running meanwhile, so that
// the pasteboard under test can answer.
class RawReader
{
public:
    RawReader() : m_connection(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, 0, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        m_clipboard = intern("CLIPBOARD");
        m_incr = intern("INCR");
    }
    ~RawReader() { xcb_disconnect(m_connection); }

    void ask(const QString &target)
    {
        Request request;
        request.name = target;
        request.target = intern(target.toLatin1().constData());
        request.property = intern(QByteArray("RAW_READER_" + QByteArray::number(m_requests.size())).constData());
        xcb_convert_selection(m_connection, m_window, m_clipboard, request.target, request.property,
                              XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        m_requests.append(request);
    }

    // Runs the event loop until every request (or the one for `target`)
    // is answered in full.
    bool waitForAnswers(int milliseconds, const QString &target = {})
    {
        const auto done = [&] {
            return std::all_of(m_requests.cbegin(), m_requests.cend(), [&](const Request &r) {
                return r.done || (!target.isEmpty() && r.name != target);
            });
        };
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < milliseconds) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                handle(*event);
                std::free(event);
            }
            if (!done())
                QTest::qWait(1);
        }
        return done();
    }

    QStringList answerOrder; // the targets, in the order their answers began
    QStringList refused;
    QHash<QString, QByteArray> bytes;

private:
    struct Request {
        QString name;
        xcb_atom_t target = XCB_NONE;
        xcb_atom_t property = XCB_NONE;
        bool answered = false;
        bool incremental = false;
        bool done = false;
    };

    xcb_atom_t intern(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, false, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_NONE);
        std::free(reply);
        return atom;
    }

    // Reads and deletes the property (the deletion asks an INCR owner for
    // the next piece).
    std::pair<xcb_atom_t, QByteArray> take(xcb_atom_t property)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, true, m_window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                             std::numeric_limits<uint32_t>::max() / 4),
            nullptr);
        if (!reply)
            return {XCB_NONE, {}};
        const std::pair<xcb_atom_t, QByteArray> result{
            reply->type, QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                                    xcb_get_property_value_length(reply))};
        std::free(reply);
        xcb_flush(m_connection);
        return result;
    }

    void handle(const xcb_generic_event_t &event)
    {
        const uint8_t type = event.response_type & 0x7f;
        if (type == XCB_SELECTION_NOTIFY) {
            const auto &notify = reinterpret_cast<const xcb_selection_notify_event_t &>(event);
            for (Request &request : m_requests) {
                if (request.answered || notify.requestor != m_window || notify.target != request.target)
                    continue;
                request.answered = true;
                answerOrder << request.name;
                if (notify.property == XCB_NONE) {
                    refused << request.name;
                    request.done = true;
                    return;
                }
                const auto [kind, value] = take(request.property);
                if (kind == m_incr) {
                    request.incremental = true;
                } else {
                    bytes.insert(request.name, value);
                    request.done = true;
                }
                return;
            }
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto &notify = reinterpret_cast<const xcb_property_notify_event_t &>(event);
            if (notify.window != m_window || notify.state != XCB_PROPERTY_NEW_VALUE)
                return;
            for (Request &request : m_requests) {
                if (!request.incremental || request.done || notify.atom != request.property)
                    continue;
                const QByteArray piece = take(request.property).second;
                if (piece.isEmpty())
                    request.done = true;
                else
                    bytes[request.name] += piece;
                return;
            }
        }
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_window = XCB_NONE;
    xcb_atom_t m_clipboard = XCB_NONE;
    xcb_atom_t m_incr = XCB_NONE;
    QList<Request> m_requests;
};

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

    // The BMP of a 4K picture is made from its PNG on the conversion thread
    // and is not made yet when a reader asks for it at once: it is answered
    // once made, from the answer thread, and the event loop goes on
    // meanwhile, answering the request that came after it first. Before,
    // the event loop waited inside Qt's answer until the BMP was made.
    void encodingBeingMadeIsAnsweredWhenMade()
    {
        ClipboardPasteboard pasteboard;
        QSignalSpy served(&pasteboard, &Pasteboard::dataServed);
        pasteboard.declareTypes({M::PngType}, nullptr);
        pasteboard.setData(screenPng(), M::PngType);
        RawReader reader;
        reader.ask(u"image/bmp"_s);
        reader.ask(u"TARGETS"_s);
        QVERIFY(reader.waitForAnswers(60000));
        QCOMPARE(reader.answerOrder, (QStringList{u"TARGETS"_s, u"image/bmp"_s}));
        QVERIFY(reader.refused.isEmpty());
        const QByteArray bmp = reader.bytes.value(u"image/bmp"_s);
        QVERIFY2(bmp.startsWith("BM"), bmp.left(16).toHex().constData());
        const QImage back = QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32);
        QCOMPARE(back.size(), screenPicture().size());
        QVERIFY(back == screenPicture());
        // The fetch of the BMP is the fetch of the picture, told when it
        // was answered (the paste engine waits for it between clips).
        QTRY_VERIFY(served.contains(QVariantList{M::PngType}));

        // Made once, answered again at once (and this time small enough
        // encodings in one piece).
        RawReader again;
        for (const QString &target : {u"image/jpeg"_s, u"image/bmp"_s, u"image/png"_s})
            again.ask(target);
        QVERIFY(again.waitForAnswers(60000));
        QVERIFY(again.refused.isEmpty());
        QCOMPARE(again.bytes.value(u"image/bmp"_s), bmp);
        QCOMPARE(again.bytes.value(u"image/png"_s), screenPng());
        const QImage jpeg = QImage::fromData(again.bytes.value(u"image/jpeg"_s), "JPEG");
        QCOMPARE(jpeg.size(), screenPicture().size());
    }

    // A request for a picture's encoding that waits is refused when the
    // picture is no longer ours by the time it is made (or at quit); never
    // answered with what came after it.
    void heldRequestIsRefusedWhenTheContentGoes_data()
    {
        QTest::addColumn<QString>("after");
        QTest::newRow("a newer clip") << u"newer clip"_s;
        QTest::newRow("another program's copy") << u"other copy"_s;
        QTest::newRow("the pasteboard goes (quit)") << u"quit"_s;
    }
    void heldRequestIsRefusedWhenTheContentGoes()
    {
        QFETCH(QString, after);
        auto pasteboard = std::make_unique<ClipboardPasteboard>();
        pasteboard->declareTypes({M::PngType}, nullptr);
        pasteboard->setData(screenPng(), M::PngType);
        RawReader reader;
        reader.ask(u"image/bmp"_s);
        // TARGETS is asked after the BMP: once it is answered, the BMP's
        // request has come and is waiting.
        reader.ask(u"TARGETS"_s);
        QVERIFY(reader.waitForAnswers(10000, u"TARGETS"_s));
        if (after == u"newer clip"_s) {
            pasteboard->declareTypes({M::StringType}, nullptr);
            pasteboard->setData("newer", M::StringType);
        } else if (after == u"other copy"_s) {
            xclipOffer(u"UTF8_STRING"_s, writeFile(u"other.txt"_s, "theirs"));
        } else {
            pasteboard.reset();
        }
        QVERIFY2(reader.waitForAnswers(30000), qPrintable(u"answered: "_s + reader.answerOrder.join(u", ")));
        QCOMPARE(reader.refused, QStringList{u"image/bmp"_s});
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
