/*
 * These tests drive the preview pane from three sides: the pipeline that renders clips on another
 * thread, the pane that asks for renders and shows them, and the text of the info line beneath it.
 * A request carries a deep snapshot of the selected clip, the render thread draws from that
 * snapshot alone, and the finished image waits until a paint pass takes it. Word of a finished
 * render reaches the pane through the event loop, so the tests hold waiting for the pipeline apart
 * from processing events. The pane tests put a real pane in a bare window and let a recording host
 * stand in for the clip window. The drawing and text tests call their functions directly and
 * compare pixels or strings.
 */
#include "ClipDescriptions.h"
#include "ClipInfoLine.h"
#include "ClipPreview.h"
#include "ClipSnapshot.h"
#include "PdfFixture.h"
#include "PlistCodec.h"
#include "PreviewPaneHost.h"
#include "PreviewRenderPipeline.h"
#include "PreviewImages.h"
#include "StoreFixture.h"
#include "TypeCatalogue.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QSemaphore>
#include <QTest>
#include <QTextDocument>

#include <atomic>

namespace {

// A controller over a record, answering as the on-screen snapshot does.
std::shared_ptr<const ClipSnapshot> snapshotOf(const QStringList &types, const QList<QByteArray> &data,
                                               const std::optional<QDateTime> &date = std::nullopt)
{
    // The date must go in before the snapshot is made, because ofRecord copies the record and a
    // key added later would not reach the copy. A caller that leaves the date out gets a clip
    // whose info line has no "Copied:" part.
    const ClipRecord record = makeClipRecord(types, data);
    if (date)
        record->insert(ClipKeys::date, PlistValue(PlistDate::fromDateTime(*date)));
    return ClipSnapshot::ofRecord(record, nullptr);
}

// A plain green picture, encoded; the tests care only that its size can be read back. PNG is built
// into Qt, while TIFF and JPEG come from image format plug-ins that must be installed where the
// tests run.
QByteArray pictureData(int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

// The clip window as the pane sees it, recording the pane's commands.
class RecordingHost : public PreviewPaneHost
{
public:
    explicit RecordingHost(ClipControl *clips) : m_store(clips) {}
    // With an empty store the pane is told that there is no preview to draw, so the pane tests
    // capture a clip before they wait for content.
    bool drawPreview() const override { return m_store->count() != 0; }
    ClipControl *store() const override { return m_store; }
    QString timeDateFormat() const override { return ClipInfoLine::format24h; }
    // Each command becomes a word in the list. The click test compares the whole list, so a
    // command sent twice fails as surely as a wrong one.
    void pasteCurrentPlain(bool plain) override { commands << QString::fromLatin1(plain ? "paste plain" : "paste"); }
    void pasteCurrentType(int typeIndex) override { commands << QStringLiteral("type %1").arg(typeIndex); }
    void reportUnknown() override { commands << QStringLiteral("report"); }
    // The mouse calls leave no trace in commands, which keeps that list to what a click finally
    // asks for.
    void mouseDown(QMouseEvent *, QWidget *) override {}
    void mouseDragged(QMouseEvent *, QWidget *) override {}
    void mouseUp(QMouseEvent *, QWidget *) override {}
    bool isDraggingWindow() const override { return false; }

    QStringList commands;

private:
    // Not owned. The tests declare the fixture, then the host, then the window, so that
    // destruction in reverse order removes the pane first and the store last.
    ClipControl *m_store;
};

// The tolerance holds for each channel by itself, alpha included, and its limit still passes: with
// 16, a red of 100 matches 116 but not 117.
bool sameColour(QRgb a, QRgb b, int tolerance = 2)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance && qAbs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

} // namespace

// Each test builds its own store, host and window; what they share is the process, with its time
// zone and its loaded images.
class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    // The dates in the info line rows are local times, and the expected texts spell out their
    // clock time. A fixed zone keeps the result the same on every machine, and initTestCase runs
    // before the other slots.
    void initTestCase() { qputenv("TZ", "Europe/Berlin"); }

    // --- render flags

    void burstOfRequestsGivesOneRenderThenExactlyOneMore()
    {
        // The two semaphores hold the render still at a known point: started tells the test that
        // the draw function has been entered, release lets it return. Without them the later
        // requests could arrive before or after the first render, and the counts would depend on
        // timing.
        QSemaphore started;
        QSemaphore release;
        // Written on the render thread and read by the test, hence atomic.
        std::atomic<int> lastDrawn = 0;
        PreviewRenderPipeline pipeline([&](const RenderRequest &request) {
            started.release();
            release.acquire();
            lastDrawn = int(request.rect.width());
            return QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        });
        QSignalSpy finished(&pipeline, &PreviewRenderPipeline::renderFinished);

        // The width serves as the request's number: 1, 2 and 3 can be told apart by what the draw
        // function stores.
        pipeline.startNewDrawThread({QRectF(0, 0, 1, 1), nullptr});
        started.acquire();
        QVERIFY(pipeline.isRendering());
        // Two display passes while the render runs: coalesced into one.
        pipeline.startNewDrawThread({QRectF(0, 0, 2, 1), nullptr});
        // This request takes the place of the one with width 2, which is never drawn.
        pipeline.startNewDrawThread({QRectF(0, 0, 3, 1), nullptr});
        QVERIFY(pipeline.isRedrawPending());
        release.release();
        // The one further render draws the newest request.
        started.acquire();
        // The second render is still held inside the draw function here, so the flag must have
        // been cleared before drawing began. A request arriving now would have to set it again to
        // get a render of its own.
        QVERIFY(!pipeline.isRedrawPending());
        release.release();
        pipeline.waitUntilIdle();

        // Three requests, two renders: width 1, then width 3.
        QCOMPARE(pipeline.rendersDrawn(), 2);
        QCOMPARE(lastDrawn.load(), 3);
        QVERIFY(!pipeline.isRendering());
        // QTRY_COMPARE runs the event loop until the signal has come. Two renders were drawn, yet
        // one signal is expected, and it carries the generation of the newer one.
        QTRY_COMPARE(finished.count(), 1);
        // The finished image is the newest request's, handed over once.
        const std::optional<FinishedRender> taken = pipeline.takeFinished();
        QVERIFY(taken.has_value());
        QCOMPARE(taken->generation, pipeline.latestGeneration());
        QCOMPARE(finished.first().at(0).toULongLong(), taken->generation);
        QVERIFY(!pipeline.takeFinished().has_value());
    }

    void requestAfterTheEndStartsAFreshRender()
    {
        PreviewRenderPipeline pipeline([](const RenderRequest &) { return QImage(1, 1, QImage::Format_ARGB32); });
        pipeline.startNewDrawThread({QRectF(0, 0, 1, 1), nullptr});
        // The wait makes sure that no render is running when the second request comes. Without it
        // the count could also reach 2 by way of the pending flag, which the test before this one
        // covers.
        pipeline.waitUntilIdle();
        pipeline.startNewDrawThread({QRectF(0, 0, 1, 1), nullptr});
        pipeline.waitUntilIdle();
        QCOMPARE(pipeline.rendersDrawn(), 2);
    }

    void finishedRenderIsCompositedOnceAndStartsNoFurtherRender()
    {
        StoreFixture fixture;
        fixture.captureText("composited once");
        RecordingHost host(&fixture.store);
        QWidget window;
        window.resize(300, 400);
        // The window owns the pane and deletes it, so the bare pointer is good for as long as the
        // window lives.
        auto *pane = new ClipPreview(QRect(0, 0, 198, 294), &window);
        pane->setSView(&host);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        pane->pipeline().waitUntilIdle();
        // The pass after the finished render shows it and asks for no render.
        QTRY_COMPARE(pane->compositeCount(), 1);
        const int renders = pane->pipeline().rendersDrawn();
        // qWait keeps the event loop turning for 50 ms. If showing a render asked for another, the
        // two would feed each other without end, and the count would rise in this time.
        QTest::qWait(50);
        QCOMPARE(pane->pipeline().rendersDrawn(), renders);
        QCOMPARE(pane->compositeCount(), 1);

        // An explicit display with no finished render draws the last render
        // again and asks for a render, which the next pass shows.
        pane->display();
        // The pass made by display has already happened when it returns, and its new render was
        // not there to take. The count therefore stays at 1 although the pass drew the clip, from
        // the image kept since the last render.
        QCOMPARE(pane->compositeCount(), 1);
        QVERIFY(pane->lastPassDrewContent());
        QTRY_COMPARE(pane->compositeCount(), 2);
    }

    // The two passes of one showing and the late word of the first render:
    // the second pass takes the first render and asks for a newer one; the
    // word of the first render comes only after that, then the newer
    // render's own word. No pass may be left drawing the background alone.
    void lateWordOfAShownRenderLeavesNoPassBlank()
    {
        StoreFixture fixture;
        fixture.captureText("two passes");
        RecordingHost host(&fixture.store);
        QWidget window;
        window.resize(300, 400);
        auto *pane = new ClipPreview(QRect(0, 0, 198, 294), &window);
        pane->setSView(&host);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(pane->compositeCount(), 1);
        // The showing itself may leave renders and queued words behind. They are used up here, so
        // that the generations below belong to the passes this test makes.
        pane->pipeline().waitUntilIdle();
        QCoreApplication::processEvents();

        // The expose: a render is asked for; it ends, its word not yet read.
        pane->display();
        // Read before the next pass, since each new request raises the latest generation.
        const quint64 first = pane->pipeline().latestGeneration();
        pane->pipeline().waitUntilIdle();
        // The focus-in repaint takes that render and asks for the next.
        pane->repaint();
        // repaint paints before it returns and leaves the event queue alone, so the word of the
        // first render is still unread at this point.
        QVERIFY(pane->lastPassDrewContent());
        const quint64 second = pane->pipeline().latestGeneration();
        QVERIFY(second > first);
        pane->pipeline().waitUntilIdle();
        // The late word of the first render, a pass, the second's word, a
        // pass: each pass draws the clip.
        pane->renderFinished(first);
        // renderFinished is called by hand to fix the order of words and passes. The real words
        // are still queued and may arrive as repeats further down, which the pane must bear too.
        pane->repaint();
        QVERIFY(pane->lastPassDrewContent());
        pane->renderFinished(second);
        pane->repaint();
        QVERIFY(pane->lastPassDrewContent());
        // Whatever the queue still holds, the pane settles on the clip.
        pane->pipeline().waitUntilIdle();
        // Reading the queue can bring a pass that asks for another render, so waiting and reading
        // are done twice before the result is checked.
        QCoreApplication::processEvents();
        pane->pipeline().waitUntilIdle();
        QCoreApplication::processEvents();
        QVERIFY(pane->lastPassDrewContent());
        // And any ordinary repaint draws it again.
        pane->update();
        // update only posts a paint request, unlike repaint, so the events must be processed
        // before the pass can be checked.
        QCoreApplication::processEvents();
        QVERIFY(pane->lastPassDrewContent());
    }

    void renderEndingWhileHiddenLeavesTheNextShowingAFreshRender()
    {
        StoreFixture fixture;
        fixture.captureText("first");
        RecordingHost host(&fixture.store);
        QWidget window;
        window.resize(300, 400);
        auto *pane = new ClipPreview(QRect(0, 0, 198, 294), &window);
        pane->setSView(&host);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(pane->compositeCount(), 1);

        // A render asked for as the window goes away ends while it is hidden.
        pane->display();
        // No events are processed between the request and the hiding, so the word of this render
        // is read only once the window is hidden.
        window.hide();
        pane->pipeline().waitUntilIdle();
        QCoreApplication::processEvents();
        // Counted after the pipeline is idle, so a higher count later can only come from the new
        // showing.
        const int rendersWhileHidden = pane->pipeline().rendersDrawn();

        // The next showing asks for a render of what is selected then.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The check is for more renders, not for exactly one more, as a single showing can bring
        // several passes.
        QTRY_VERIFY(pane->pipeline().rendersDrawn() > rendersWhileHidden);
    }

    void freshPaneCompositesNothingUntilARenderFinished()
    {
        StoreFixture fixture;
        RecordingHost host(&fixture.store);
        QWidget window;
        auto *pane = new ClipPreview(QRect(0, 0, 198, 294), &window);
        pane->setSView(&host);
        // The window is never shown and the store is empty, so attaching the host must not by
        // itself produce a finished render.
        QVERIFY(!pane->pipeline().takeFinished().has_value());
    }

    // --- drawing

    void nineBackgroundPiecesFillTheRectangle()
    {
        ClipPreview pane(QRect(0, 0, 198, 294));
        QImage canvas(198, 294, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            // The painter lives in a block of its own so that it has ended before the canvas is
            // read.
            QPainter painter(&canvas);
            pane.drawBackgroundIntoRect(painter, QRectF(0, 0, 198, 294));
        }
        // Each piece, sampled at its middle, y-up rectangles of the pane.
        struct Piece { const char *name; QRectF yUp; };
        // The corners are 12 by 12, which leaves 174 for the width of the middle column and 270
        // for the height of the middle row.
        const qreal W = 198, H = 294, c = 12;
        const Piece pieces[] = {
            {"magic_carpet_bottom_left", {0, 0, c, c}},
            {"magic_carpet_bottom_mid", {c, 0, W - 2 * c, c}},
            {"magic_carpet_bottom_right", {W - c, 0, c, c}},
            {"magic_carpet_mid_left", {0, c, c, H - 2 * c}},
            {"magic_carpet_middle", {c, c, W - 2 * c, H - 2 * c}},
            {"magic_carpet_mid_right", {W - c, c, c, H - 2 * c}},
            {"magic_carpet_top_left", {0, H - c, c, c}},
            {"magic_carpet_top_mid", {c, H - c, W - 2 * c, c}},
            {"magic_carpet_top_right", {W - c, H - c, c, c}},
        };
        for (const Piece &piece : pieces) {
            const QImage image = PreviewImages::image(QString::fromLatin1(piece.name));
            QVERIFY2(!image.isNull(), piece.name);
            const QPoint source(image.width() / 2, image.height() / 2);
            const QPointF middle = piece.yUp.center();
            // The piece rectangles count y upwards, image rows count downwards. The middle of the
            // bottom left piece, (6, 6), is therefore canvas pixel (6, 288), and that of the top
            // left piece, (6, 288), is pixel (6, 6).
            const QPoint at(int(middle.x()), int(H - middle.y()));
            // The wide tolerance leaves room for a piece that is drawn at another size than its
            // image, where the middle pixel need not be exactly the same.
            QVERIFY2(sameColour(canvas.pixel(at), image.pixel(source), 16), piece.name);
        }
    }

    void contentShowsThroughTheMaskAtTenSeven()
    {
        ClipPreview pane(QRect(0, 0, 198, 294));
        const QImage mask = PreviewImages::image(QStringLiteral("previewMask"));
        // The pane less 10 on the left and right and 7 at the top and bottom: 198 - 20 = 178 and
        // 294 - 14 = 280.
        QCOMPARE(pane.contentSize(), QSize(178, 280));
        QImage content(pane.contentSize(), QImage::Format_ARGB32_Premultiplied);
        content.fill(QColor(255, 0, 0));

        const QImage masked = pane.maskedContent(content);
        // Two opposite corners, a point just inside one of them, the centre, and a point near the
        // left edge, so that both the cut-away and the full parts of the mask are sampled.
        for (const QPoint at : {QPoint(0, 0), QPoint(1, 1), QPoint(89, 140), QPoint(177, 279), QPoint(3, 140)}) {
            // Source-in: the content's colour scaled by the mask's alpha.
            const int alpha = qAlpha(mask.pixel(at));
            // QImage::pixel returns the stored values of a premultiplied image. Pure red under a
            // mask alpha of 128 therefore reads as red 128, not 255, which is why red is compared
            // with the alpha as well. The 1 allows for rounding.
            QVERIFY(qAbs(qAlpha(masked.pixel(at)) - alpha) <= 1);
            QVERIFY(qAbs(qRed(masked.pixel(at)) - alpha) <= 1);
            QCOMPARE(qGreen(masked.pixel(at)), 0);
        }

        QImage canvas(198, 294, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            QPainter painter(&canvas);
            pane.drawMaskedContent(painter, QRectF(0, 0, 198, 294), content);
        }
        // Lower-left corner at (10, 7) y-up: the content's bottom row lies 7
        // above the pane's bottom edge, its left column 10 from the left.
        const int bottomRow = 294 - 7 - 1;
        // The bottom row is 286, so this compares canvas pixel (99, 146) with content pixel (89,
        // 139). Content row 0 lies on canvas row 7, and 7 + 139 = 146. A mix-up of the offsets or
        // an upside-down image would shift the pair apart.
        QCOMPARE(canvas.pixel(10 + 89, bottomRow - 140), masked.pixel(89, 279 - 140));
        // Column 5 is left of the content and row 291 is below it. Both stay transparent because
        // drawMaskedContent draws no background.
        QCOMPARE(qAlpha(canvas.pixel(5, 140)), 0);
        QCOMPARE(qAlpha(canvas.pixel(100, 294 - 3)), 0);
    }

    // --- the snapshot

    void snapshotIsADeepCopyThatLaterChangesDoNotReach()
    {
        const ClipRecord live = makeClipRecord({NSStringPboardType}, {QByteArray("before")});
        const std::shared_ptr<const ClipSnapshot> snapshot = ClipSnapshot::ofRecord(live, nullptr);
        // The main thread adds a picture and renames the clip meanwhile.
        live->value(ClipKeys::types).array()->append(PlistValue(ZedoVorozOzevezoZuzurevUdizOvod));
        // This changes an element inside a nested array. A copy of the outer dictionary alone
        // would share that array and read "after"; the sticky key on the next line tests the outer
        // level.
        live->value(ClipKeys::dates).array()->replace(0, PlistValue(QByteArray("after")));
        live->insert(ClipKeys::sticky, PlistValue(3));

        QCOMPARE(snapshot->types(), QStringList{NSStringPboardType});
        QCOMPARE(snapshot->currentDataForType(NSStringPboardType), std::optional<QByteArray>("before"));
        QCOMPARE(snapshot->currentString(), std::optional<QString>(QStringLiteral("before")));
        QVERIFY(!snapshot->currentDict()->contains(ClipKeys::sticky));
        // Although its contents are a copy, the snapshot still knows the very record it was made
        // from. This is how a picture made from the copy can find its way back to the live clip.
        QCOMPARE(snapshot->liveRecord(), live);
    }

    void snapshotDescriptionsMatchTheStores()
    {
        StoreFixture fixture;
        fixture.store.addObjectToClips(fixture.record(
            {NSRTFPboardType, NSStringPboardType}, {QByteArray("{\\rtf1 {\\b Bold} text}"), QByteArray("plain")}));
        const std::shared_ptr<const ClipSnapshot> snapshot = ClipSnapshot::ofSelectedClip(fixture.store);
        QVERIFY(snapshot);
        QCOMPARE(snapshot->currentString(), fixture.store.currentString());
        // QTextDocument has no comparison of its own, so the two formatted texts are compared as
        // HTML.
        QCOMPARE(snapshot->previewString()->toHtml(), fixture.store.previewString()->toHtml());
        QCOMPARE(snapshot->types(), fixture.store.types());
    }

    void webPagePictureReachesTheLiveClipThroughTheSnapshotsCopy()
    {
        StoreFixture fixture;
        fixture.captureText("a web page");
        RecordingHost host(&fixture.store);
        QWidget window;
        auto *pane = new ClipPreview(QRect(0, 0, 198, 294), &window);
        pane->setSView(&host);
        // This is the store's own record, not a copy, so later changes to the clip can be seen
        // through it.
        const ClipRecord live = fixture.store.currentDict();
        QImage page(178, 280, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::blue);

        // A copy that no snapshot of this pane made is no live record.
        const ClipRecord stranger = deepCopyOfRecord(live);
        // The stranger equals the live record in content but is another object. If the pane
        // matched records by content it would accept the picture, and the live clip would gain a
        // second type.
        pane->previewImageForDict(page, stranger);
        QCOMPARE(ClipDescriptions::typesOf(live), QStringList{NSStringPboardType});

        // What the render thread holds is the copy in the pane's snapshot;
        // the picture goes to the live record it was made from. Twice: the
        // second picture replaces the first.
        const RenderRequest request = pane->renderRequest();
        // This compares which objects the two are, not what they contain: the request must carry
        // the copy.
        QVERIFY(request.clip && request.clip->currentDict() != live);
        pane->previewImageForDict(page, request.clip->currentDict());
        pane->previewImageForDict(page, request.clip->currentDict());
        QCOMPARE(ClipDescriptions::typesOf(live), (QStringList{NSStringPboardType, ZedoVorozOzevezoZuzurevUdizOvod}));
        // The snapshot's copy must stay as it was, since a render may be reading it on the other
        // thread while the picture is stored.
        QCOMPARE(ClipDescriptions::typesOf(request.clip->currentDict()), QStringList{NSStringPboardType});
        const std::optional<QByteArray> tiff = ClipDescriptions::dataForDict(live, ZedoVorozOzevezoZuzurevUdizOvod);
        QVERIFY(tiff);
        QCOMPARE(QImage::fromData(*tiff).size(), QSize(178, 280));
        // Saved with the clip list.
        const PlistValue file = fixture.readClipFile();
        // The clip file is read back from disk, so the picture must have been saved without any
        // further call from the test. The clip has two types there: the text and the one picture.
        QVERIFY(file.array());
        QCOMPARE(plistLookup(file.array()->last().dict(), ClipKeys::types).array()->size(), 2);
    }

    void rendersRunWhileTheMainThreadChangesTheClips()
    {
        // Under ThreadSanitizer (scripts/test-tsan) this shows that a render
        // reads only its snapshot: the main thread keeps changing the live
        // record and the lists while renders of it run.
        StoreFixture fixture;
        fixture.store.addObjectToClips(fixture.record(
            {NSRTFPboardType, NSStringPboardType}, {QByteArray("{\\rtf1 {\\b Bold} text}"), QByteArray("plain")}));
        RecordingHost host(&fixture.store);
        QWidget window;
        auto *pane = new ClipPreview(QRect(0, 0, 198, 294), &window);
        pane->setSView(&host);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QImage page(20, 20, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::red);
        // Each round asks for a render and then changes the record that was just copied, so that
        // reads and writes overlap. Every tenth round, at i = 9, 19, 29 and 39, also adds a clip
        // and so changes the list itself.
        for (int i = 0; i < 40; ++i) {
            pane->display();
            // Fetched anew in each round, because adding a clip can change which one is selected.
            const ClipRecord live = fixture.store.currentDict();
            live->insert(ZediDirezEvirereZeradeZuzaDeru, PlistValue(QStringLiteral("title %1").arg(i)));
            live->value(ClipKeys::dates).array()->replace(0, PlistValue(QByteArray::number(i)));
            pane->previewImageForDict(page, live);
            if (i % 10 == 9)
                fixture.store.addObjectToClips(fixture.textRecord("another"));
            QCoreApplication::processEvents();
        }
        pane->pipeline().waitUntilIdle();
        // How many of the 40 requests get a render of their own depends on timing, as requests
        // made during a render are merged. Only one is required here.
        QVERIFY(pane->pipeline().rendersDrawn() >= 1);
    }

    // --- the info line

    void infoLine_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QList<QByteArray>>("data");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");

        // Width and height differ in each picture, so a line that swaps them fails.
        const QByteArray png = pictureData(640, 480, "png");
        const QByteArray tiff = pictureData(33, 44, "tiff");
        // The date is 5 March 2007, written as day, month and two-digit year. The 12-hour form
        // turns 14:02:33 into 02:02:33PM.
        const QString copied24 = QStringLiteral("Copied: 05.03 07 - 14:02:33");
        const QString copied12 = QStringLiteral("Copied: 05.03 07 - 02:02:33PM");
        // A file list is stored as a binary property list holding an array of paths. It is neither
        // picture nor page, so its row expects the date alone.
        const QByteArray files = Plist::writeBinary(PlistValue(std::make_shared<PlistArray>(
            PlistArray{PlistValue(QStringLiteral("/tmp/a.txt"))})));
        QTest::newRow("text, 24 h") << QStringList{NSStringPboardType} << QList<QByteArray>{"hello"}
                                    << ClipInfoLine::format24h << copied24;
        QTest::newRow("text, 12 h") << QStringList{NSStringPboardType} << QList<QByteArray>{"hello"}
                                    << ClipInfoLine::format12h << copied12;
        QTest::newRow("picture") << QStringList{QStringLiteral("Apple PNG pasteboard type")}
                                 << QList<QByteArray>{png} << ClipInfoLine::format24h
                                 << copied24 + QStringLiteral("\nImage 640 x 480");
        QTest::newRow("text that is no picture, then TIFF")
            << QStringList{NSStringPboardType, NSTIFFPboardType} << QList<QByteArray>{"x", tiff}
            << ClipInfoLine::format12h << copied12 + QStringLiteral("\nImage 33 x 44");
        QTest::newRow("PDF page") << QStringList{NSPDFPboardType}
                                  << QList<QByteArray>{onePagePdf(595, 842, "0 0 1 rg 0 0 10 10 re f\n")}
                                  << ClipInfoLine::format24h << copied24 + QStringLiteral("\nPage 595 x 842 pt");
        QTest::newRow("JPEG") << QStringList{QStringLiteral("image/jpeg")} << QList<QByteArray>{pictureData(12, 34, "jpeg")}
                              << ClipInfoLine::format24h << copied24 + QStringLiteral("\nImage 12 x 34");
        QTest::newRow("files") << QStringList{NSFilenamesPboardType} << QList<QByteArray>{files}
                               << ClipInfoLine::format24h << copied24;
        // The data is the readable 640 x 480 picture from above, so only its type keeps it from
        // adding an "Image" line.
        QTest::newRow("stored preview picture does not count")
            << QStringList{NSStringPboardType, ZedoVorozOzevezoZuzurevUdizOvod}
            << QList<QByteArray>{"x", png} << ClipInfoLine::format24h << copied24;
    }

    void infoLine()
    {
        QFETCH(QStringList, types);
        QFETCH(QList<QByteArray>, data);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        // The local time matches the fixed zone set in initTestCase; the rows' texts are written
        // for this moment.
        const auto clip = snapshotOf(types, data, QDateTime(QDate(2007, 3, 5), QTime(14, 2, 33)));
        QCOMPARE(ClipInfoLine::currentMetaData(1, clip.get(), format), expected);
    }

    void infoLineIsEmptyWithoutClips()
    {
        const auto clip = snapshotOf({NSStringPboardType}, {"x"}, QDateTime::currentDateTime());
        // Either condition alone empties the line: here a count of 0 despite a dated clip, below a
        // count of 3 without a clip.
        QCOMPARE(ClipInfoLine::currentMetaData(0, clip.get(), ClipInfoLine::format24h), QString());
        QCOMPARE(ClipInfoLine::currentMetaData(3, nullptr, ClipInfoLine::format24h), QString());
    }

    void infoLineNamesTheWebArchivesSource_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        // A web address is shortened to its host. A file address has none, so the last part of its
        // path is named instead, with %20 turned back into a space.
        QTest::newRow("web server") << QStringLiteral("https://www.example.org/docs/page.html")
                                    << QStringLiteral("\nFrom: www.example.org");
        QTest::newRow("local file") << QStringLiteral("file:///home/me/Saved%20page.html")
                                    << QStringLiteral("\nFrom: Saved page.html");
        QTest::newRow("nothing to name") << QString() << QString();
    }

    void infoLineNamesTheWebArchivesSource()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        // The archive is built in the shape the info line reads: an outer dictionary whose
        // WebMainResource entry is a dictionary with the address and the page data, written as a
        // binary property list.
        auto main = std::make_shared<PlistDict>();
        main->insert(QStringLiteral("WebResourceURL"), PlistValue(url));
        main->insert(QStringLiteral("WebResourceData"), PlistValue(QByteArray("<p>hi</p>")));
        auto archive = std::make_shared<PlistDict>();
        archive->insert(QStringLiteral("WebMainResource"), PlistValue(main));
        const auto clip = snapshotOf({QStringLiteral("Apple Web Archive pasteboard type")},
                                     {Plist::writeBinary(PlistValue(archive))});
        // No date: the line begins with the line break all the same.
        QCOMPARE(ClipInfoLine::currentMetaData(1, clip.get(), ClipInfoLine::format24h), expected);
    }

    // --- the pane's clicks and menu

    void pasteAsTypeMenuKeepsTheTypesIndexes()
    {
        // The type in the middle has no menu entry, yet RichText keeps index 2, its place in the
        // clip's own list. Numbering the entries by menu position would give 1 and paste the wrong
        // type.
        const QList<ClipInfoLine::MenuItem> items = ClipInfoLine::pasteTypeMenuItems(
            {NSStringPboardType, QStringLiteral("CorePasteboardFlavorType 0x69636E73"), NSRTFPboardType});
        const QList<ClipInfoLine::MenuItem> expected = {{QStringLiteral("Plain Text"), 0},
                                                        {QStringLiteral("RichText"), 2}};
        QCOMPARE(items, expected);
        QVERIFY(ClipInfoLine::pasteTypeMenuItems({QStringLiteral("no such type")}).isEmpty());
    }

    void clicksPasteOrReport_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("command");
        QTest::newRow("click") << Qt::KeyboardModifiers() << QStringLiteral("paste");
        QTest::newRow("Ctrl-click") << Qt::KeyboardModifiers(Qt::ControlModifier) << QStringLiteral("paste plain");
        QTest::newRow("Alt-click") << Qt::KeyboardModifiers(Qt::AltModifier) << QStringLiteral("report");
        // Alt decides before Ctrl: with both held the click reports and does not paste.
        QTest::newRow("Ctrl-Alt-click") << Qt::KeyboardModifiers(Qt::AltModifier | Qt::ControlModifier)
                                        << QStringLiteral("report");
    }

    void clicksPasteOrReport()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, command);
        StoreFixture fixture;
        fixture.captureText("clicked");
        RecordingHost host(&fixture.store);
        QWidget window;
        auto *pane = new ClipPreview(QRect(0, 0, 198, 294), &window);
        pane->setSView(&host);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The point lies near the middle of the 198 by 294 pane, well away from its edges.
        QTest::mouseClick(pane, Qt::LeftButton, modifiers, QPoint(90, 140));
        QCOMPARE(host.commands, QStringList{command});
    }

    void infoLineOfTheShownPane()
    {
        StoreFixture fixture;
        fixture.captureText("shown");
        RecordingHost host(&fixture.store);
        QWidget window;
        auto *pane = new ClipPreview(QRect(0, 0, 198, 294), &window);
        auto *line = new QLabel(&window);
        pane->setSView(&host);
        pane->setMetaData(line);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        pane->display();
        // The clip was captured just now, so only the start of the line can be foretold. The text
        // is there as soon as display returns, without any wait.
        QVERIFY(line->text().startsWith(QStringLiteral("Copied: ")));
        pane->emptyMeta();
        QCOMPARE(line->text(), QString());
    }
};

// The generated main creates the application object that the widgets need. The moc output is
// included below because the test class, with its Q_OBJECT macro, is declared in a source file and
// not in a header.
QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
