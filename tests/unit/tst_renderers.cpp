// The type renderers: which renderer the dispatch picks for a clip, the
// placement of pictures, the preview pictures of new clips and of web
// archives. Pictures of the renderers go to build/screenshots/.
#include "ClipPreviewer.h"
#include "PdfFixture.h"
#include "PictureData.h"
#include "PreviewImages.h"
#include "RecordController.h"
#include "RendererDispatch.h"
#include "StoreFixture.h"
#include "TypeRenderers.h"
#include "WebPreviewer.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using RendererDispatch::Renderer;
// QTest keeps the cells of a data table by metatype, so addColumn<Renderer> and QFETCH in
// dispatch() need this declaration. It has to stand outside the namespaces and ahead of its first
// use.
Q_DECLARE_METATYPE(RendererDispatch::Renderer)

namespace {

const QString webArchiveType = QStringLiteral("Apple Web Archive pasteboard type");
// The expected numbers below are worked out for this size, often as literals: the middle is (89,
// 140), and a 356 x 280 picture halves to 178 x 140. A change here means working them out again.
const QSize paneSize(178, 280);

// The buffer writes into a byte array of its own, and it must be open before save() can write. If
// Qt has no writer for the format, save() fails and the caller gets an empty array, which then
// shows up as a failed picture check.
QByteArray encoded(const QImage &image, const char *format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

// One colour throughout, so a test can find the picture again by its opaque pixels or by the
// colour of a single point inside it.
QByteArray solidPicture(const QSize &size, const QColor &colour, const char *format = "PNG")
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return encoded(image, format);
}

// Builds a binary property list whose root is an array of strings, in the order given. An empty
// list gives an empty array, still a valid property list.
QByteArray pathList(const QStringList &paths)
{
    auto list = std::make_shared<PlistArray>();
    for (const QString &path : paths)
        list->append(PlistValue(path));
    return Plist::writeBinary(PlistValue(list));
}

// Two dictionaries, one inside the other: the outer one holds the page under WebMainResource, the
// inner one its bytes and description. The HTML goes in as data and the other values as strings.
// No further resources are added, so a page that refers to a picture finds none in the archive.
QByteArray webArchive(const QByteArray &html, const QString &url)
{
    auto main = std::make_shared<PlistDict>();
    main->insert(QStringLiteral("WebResourceData"), PlistValue(html));
    main->insert(QStringLiteral("WebResourceMIMEType"), PlistValue(QStringLiteral("text/html")));
    main->insert(QStringLiteral("WebResourceTextEncodingName"), PlistValue(QStringLiteral("UTF-8")));
    main->insert(QStringLiteral("WebResourceURL"), PlistValue(url));
    main->insert(QStringLiteral("WebResourceFrameName"), PlistValue(QString()));
    auto archive = std::make_shared<PlistDict>();
    archive->insert(QStringLiteral("WebMainResource"), PlistValue(main));
    return Plist::writeBinary(PlistValue(archive));
}

// The empty first entry of the colour table is colour 0, so \cf1 is the white and \cf2 the light
// red. \fs28 counts half points, which makes the text 14 points high.
const QByteArray rtf("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Arial;}{\\colortbl;\\red255\\green255\\blue255;"
                     "\\red255\\green80\\blue80;}\\f0\\fs28\\cf1 Styled \\b bold\\b0  and \\cf2 red\\cf1  text, "
                     "\\i in italics\\i0 .\\par}");

// A record with placeholder data for each type.
ClipRecord recordOf(const QStringList &types)
{
    QList<QByteArray> data;
    // The two lists run in parallel: the data at an index belongs to the type at the same index.
    // The bytes are only a text naming the type, so a reader of real PNG, PDF or colour data
    // cannot decode them. An empty type list gives a record without types.
    for (const QString &type : types)
        data << (QByteArray("data of ") + type.toUtf8());
    return makeClipRecord(types, data);
}

// A new QImage has undefined pixels. Without the fill, isDrawn() and opaqueBounds() would take
// leftover memory for drawing.
QImage canvas()
{
    QImage image(paneSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The record drawn as the pane shows it: the renderer over the ground of a
// preview picture.
QImage drawnOnScreen(const ClipRecord &record, WebPictureListener listener = {})
{
    QImage image(paneSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The target rectangle stretches the ground to the whole pane, whatever the size of its image.
    // It goes down first because the renderer paints over it.
    painter.drawImage(QRect(QPoint(0, 0), paneSize), PreviewImages::image(QStringLiteral("magic_carpet_middle")));
    // The flag says whether the record is drawn off screen. With false each renderer draws,
    // placeholders and text included; with true only the picture-like ones do, as dispatch()
    // checks.
    const RecordController controller(record, false);
    TypeRenderers(controller, std::move(listener)).drawPreviewIntoRect(painter, QRectF(QPointF(0, 0), paneSize));
    return image;
}

// The ground alone, as drawnOnScreen() lays it.
QImage ground()
{
    // Tests compare this with drawnOnScreen() pixel by pixel, so the format, the clearing and the
    // scaled drawing must stay the same in both functions.
    QImage image(paneSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawImage(QRect(QPoint(0, 0), paneSize), PreviewImages::image(QStringLiteral("magic_carpet_middle")));
    return image;
}

// Counts the faintest trace of paint. opaqueBounds() is stricter and takes full alpha only, so a
// half-covered edge pixel is drawn but lies outside the opaque bounds.
bool isDrawn(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y)) > 0;
}

// Starts from a null rectangle and unites it with each fully opaque pixel, so the result stays
// null when there is none. unreadablePictureDrawsNothing() relies on that.
QRect opaqueBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 255)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace

// Qt Test runs the private slots in the order declared here, after initTestCase(). A slot whose
// name ends in _data fills the table for the test of the same name, which then runs once per row.
// Q_OBJECT in a source file needs the moc output included at the end of it.
class RenderersTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dispatch_data();
    void dispatch();
    void placement_data();
    void placement();
    void pictureDrawnCentredNeverEnlarged_data();
    void pictureDrawnCentredNeverEnlarged();
    void unreadablePictureDrawsNothing();
    void pdfFirstPage();
    void previewPictureOfNewClip_data();
    void previewPictureOfNewClip();
    void noPreviewWhenSwitchedOff();
    void addPreviewReplacesInPlace();
    void heavyPictureDrawnInBackground();
    void webArchivePictureStoredAndSaved();
    void webArchiveLoadsNothingFromOutside();
    void placeholderLabelsClearOfTheCaption();
    void colourShownAsSwatchAndValue();
    void screenshots();

private:
    // Set in initTestCase() and kept until the program ends, because ClipControl is given the
    // address of the store inside it.
    StoreFixture *m_store = nullptr;
};

// Runs once, before the first test. ClipControl and webArchivePictureStoredAndSaved() thus work on
// the same store, and the test can read back the clip file that the store writes.
void RenderersTest::initTestCase()
{
    m_store = new StoreFixture;
    ClipControl::setController(&m_store->store);
}

// Many rows list the losing type first, which shows that the rank of the renderer decides and not
// the order of the types in the clip. The last column is the answer expected from
// drawPreviewIntoRect(), not whether anything becomes visible.
void RenderersTest::dispatch_data()
{
    // QFETCH finds a column by its name and checks its type, so both must match the declarations
    // in dispatch().
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<Renderer>("renderer");
    QTest::addColumn<bool>("makesPicture");
    const QString pict = NSPICTPboardType;
    // Next to RTF a TIFF does not win, and no picture is made. Next to a plain string it does, as
    // the "TIFF + string" row shows.
    QTest::newRow("RTF + TIFF as styled text") << QStringList{NSRTFPboardType, NSTIFFPboardType}
                                               << Renderer::StyledText << false;
    QTest::newRow("TIFF + RTF, in either order") << QStringList{NSTIFFPboardType, NSRTFPboardType}
                                                 << Renderer::StyledText << false;
    QTest::newRow("file names + string as files") << QStringList{NSStringPboardType, NSFilenamesPboardType}
                                                  << Renderer::Filenames << true;
    // A clip that already carries its preview picture is drawn from it, even with file names and a
    // PNG at hand. The answer is false, unlike that of either of those types on its own.
    QTest::newRow("stored picture before all else")
        << QStringList{NSFilenamesPboardType, PNGPboardType, ZedoVorozOzevezoZuzurevUdizOvod}
        << Renderer::StoredPreview << false;
    QTest::newRow("web archive before files") << QStringList{NSFilenamesPboardType, webArchiveType}
                                              << Renderer::WebArchive << false;
    QTest::newRow("file contents") << QStringList{NSFileContentsPboardType, NSFilenamesPboardType}
                                   << Renderer::File << true;
    QTest::newRow("font before RTF") << QStringList{NSRTFPboardType, NSFontPboardType} << Renderer::Font << false;
    QTest::newRow("RTF + PICT") << QStringList{NSRTFPboardType, pict} << Renderer::StyledText << false;
    // Read together, this row and the next two give the order PICT, PNG, PDF, TIFF. Each of them
    // names the loser first.
    QTest::newRow("PICT before PNG") << QStringList{PNGPboardType, pict} << Renderer::Pict << true;
    QTest::newRow("PNG before PDF") << QStringList{NSPDFPboardType, PNGPboardType} << Renderer::Png << true;
    QTest::newRow("PDF before TIFF") << QStringList{NSTIFFPboardType, NSPDFPboardType} << Renderer::Pdf << true;
    QTest::newRow("TIFF + string") << QStringList{NSStringPboardType, NSTIFFPboardType} << Renderer::Tiff << true;
    QTest::newRow("JPEG alone") << QStringList{QStringLiteral("image/jpeg")} << Renderer::OtherPicture << true;
    QTest::newRow("SVG + string") << QStringList{NSStringPboardType, QStringLiteral("image/svg+xml")}
                                  << Renderer::OtherPicture << true;
    // The pictures under other image types rank below PNG, and by the next row above a colour.
    QTest::newRow("PNG before GIF") << QStringList{QStringLiteral("image/gif"), PNGPboardType} << Renderer::Png
                                    << true;
    QTest::newRow("BMP before colour") << QStringList{QStringLiteral("image/bmp"), NSColorPboardType}
                                       << Renderer::OtherPicture << true;
    // The prefix image/ is not enough: a type whose format Qt has no reader for falls through to
    // Unknown and makes no picture.
    QTest::newRow("picture type Qt cannot read") << QStringList{QStringLiteral("image/x-no-such-format")}
                                                 << Renderer::Unknown << false;
    QTest::newRow("colour") << QStringList{NSColorPboardType} << Renderer::Color << true;
    QTest::newRow("IB class before string") << QStringList{NSStringPboardType, QStringLiteral("IBClassPboardType")}
                                            << Renderer::IBClass << false;
    QTest::newRow("IB menu item") << QStringList{QStringLiteral("IBMenuItemPboardType")} << Renderer::IBMenuItem
                                  << false;
    QTest::newRow("IB submenu") << QStringList{QStringLiteral("__IBSubmenuItemPboardType")}
                                << Renderer::IBSubMenuItem << false;
    // A plain string beats HTML. The Html renderer gets its turn when no string comes with it, as
    // in the "HTML alone" row.
    QTest::newRow("string before HTML") << QStringList{NSHTMLPboardType, NSStringPboardType} << Renderer::String
                                        << false;
    QTest::newRow("movie") << QStringList{QStringLiteral("CorePasteboardFlavorType 0x6D6F6F76")} << Renderer::Movie
                           << false;
    QTest::newRow("icon family") << QStringList{QStringLiteral("CorePasteboardFlavorType 0x69636E73")}
                                 << Renderer::Icns << false;
    QTest::newRow("HTML alone") << QStringList{NSHTMLPboardType} << Renderer::Html << false;
    QTest::newRow("plain ascii") << QStringList{QStringLiteral("NeXT plain ascii pasteboard type")}
                                 << Renderer::PlainAscii << false;
    QTest::newRow("SketchUp") << QStringList{QStringLiteral("SketchUpData")} << Renderer::SketchUp << false;
    // The only row of this flavour family that answers true; the movie, the icon family and the
    // Freeway codes answer false.
    QTest::newRow("illustration clipboard") << QStringList{QStringLiteral("CorePasteboardFlavorType 0x41494342")}
                                            << Renderer::Eps << true;
    // One row for each code, all expecting the same renderer. addRow() formats the row name like
    // printf, so a failure names its code, for example "Freeway 4C533343".
    for (const char *code : {"4C533343", "4C533374", "4C533354", "4C533347", "4C533367", "4C533363"}) {
        QTest::addRow("Freeway %s", code) << QStringList{QStringLiteral("CorePasteboardFlavorType 0x")
                                                         + QString::fromLatin1(code)}
                                          << Renderer::Freeway << false;
    }
    QTest::newRow("URL") << QStringList{NSURLPboardType} << Renderer::Url << false;
    QTest::newRow("nothing known") << QStringList{QStringLiteral("com.example.private")} << Renderer::Unknown
                                   << false;
    // stepFor() must cope with an empty list and still return a step.
    QTest::newRow("no types") << QStringList{} << Renderer::Unknown << false;
}

void RenderersTest::dispatch()
{
    QFETCH(QStringList, types);
    QFETCH(Renderer, renderer);
    QFETCH(bool, makesPicture);
    // Only the names of the types go in, before there is a record, so the choice cannot depend on
    // the data.
    QCOMPARE(RendererDispatch::stepFor(types).renderer, renderer);

    // The placeholder bytes cannot be decoded, yet the PNG and PDF rows still expect true. The
    // answer therefore follows from the renderer chosen and not from the success of the drawing.
    const ClipRecord record = recordOf(types);
    QImage image = canvas();
    QPainter painter(&image);
    // Off screen only the picture-like steps draw, and they answer true.
    QCOMPARE(TypeRenderers(RecordController(record, true)).drawPreviewIntoRect(painter, QRectF(image.rect())),
             makesPicture);
    // On screen every step draws; the answer is the same.
    QCOMPARE(TypeRenderers(RecordController(record, false)).drawPreviewIntoRect(painter, QRectF(image.rect())),
             makesPicture);
    // Drawing a web archive on screen can start work that finishes later. Waiting here keeps it
    // from running on into the next row.
    WebPreviewer::waitForPictures();
}

void RenderersTest::placement_data()
{
    QTest::addColumn<QSizeF>("picture");
    QTest::addColumn<QRectF>("placed");
    // Both sides fit, so the scale stays at 1 and only the margins are split: (178 - 89) / 2 =
    // 44.5 and (280 - 140) / 2 = 70.
    QTest::newRow("smaller: own size, centred") << QSizeF(89, 140) << QRectF(44.5, 70, 89, 140);
    // The smaller of the two ratios decides: 178 / 356 = 0.5 against 280 / 280 = 1. Half size is
    // 178 x 140, which leaves 70 above and below.
    QTest::newRow("wider: shrunk by width") << QSizeF(356, 280) << QRectF(0, 70, 178, 140);
    // Here the height decides: 280 / 560 = 0.5 gives 50 x 280, and (178 - 50) / 2 = 64 is left on
    // either side.
    QTest::newRow("taller: shrunk by height") << QSizeF(100, 560) << QRectF(64, 0, 50, 280);
    QTest::newRow("exact fit") << QSizeF(178, 280) << QRectF(0, 0, 178, 280);
}

void RenderersTest::placement()
{
    QFETCH(QSizeF, picture);
    QFETCH(QRectF, placed);
    QCOMPARE(PictureData::placementIn(picture, QRectF(0, 0, 178, 280)), placed);
}

// The rectangles are those of placement_data(), now checked on painted pixels, and the formats
// take the picture through different decoders.
void RenderersTest::pictureDrawnCentredNeverEnlarged_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QRectF>("drawn"); // painter terms, y down
    QTest::newRow("89 x 140 PNG") << QSize(89, 140) << QByteArray("PNG") << QRectF(44.5, 70, 89, 140);
    QTest::newRow("356 x 280 TIFF") << QSize(356, 280) << QByteArray("TIFF") << QRectF(0, 70, 178, 140);
    QTest::newRow("356 x 280 JPEG") << QSize(356, 280) << QByteArray("JPEG") << QRectF(0, 70, 178, 140);
    QTest::newRow("89 x 140 BMP") << QSize(89, 140) << QByteArray("BMP") << QRectF(44.5, 70, 89, 140);
}

void RenderersTest::pictureDrawnCentredNeverEnlarged()
{
    QFETCH(QSize, picture);
    QFETCH(QByteArray, format);
    QFETCH(QRectF, drawn);
    // The picture is handed to drawPictureIntoRect() directly, so neither the dispatch nor the
    // record's data is involved and an empty record will do.
    const ClipRecord record = recordOf({});
    QImage image = canvas();
    QPainter painter(&image);
    TypeRenderers(RecordController(record, false))
        .drawPictureIntoRect(painter, QRectF(0, 0, 178, 280), solidPicture(picture, Qt::red, format.constData()));
    // The painter must be finished before the pixels of its image are read.
    painter.end();
    // The opaque pixels cover the rectangle up to its half-covered edges.
    const QRect opaque = opaqueBounds(image);
    // QRect::right() is the last column inside, QRectF::right() is left plus width, hence the + 1.
    // For 44.5 to 133.5 the columns 44 and 133 are half covered; if 45 to 132 are opaque, both
    // sides are off by 0.5, within the one pixel allowed.
    QVERIFY2(qAbs(opaque.left() - drawn.left()) <= 1 && qAbs(opaque.right() + 1 - drawn.right()) <= 1
                 && qAbs(opaque.top() - drawn.top()) <= 1 && qAbs(opaque.bottom() + 1 - drawn.bottom()) <= 1,
             qPrintable(QStringLiteral("opaque %1,%2 %3x%4").arg(opaque.x()).arg(opaque.y())
                            .arg(opaque.width()).arg(opaque.height())));
    // Nothing outside it.
    QRect outside = drawn.toAlignedRect().adjusted(-1, -1, 1, 1);
    // Despite its name, the rectangle is the area where paint is allowed: the target rounded
    // outwards and grown by one pixel. For 44.5,70 89x140 that is columns 43 to 134 and rows 69 to
    // 210. Beyond it even a faint pixel fails.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!outside.contains(x, y))
                QVERIFY(!isDrawn(image, x, y));
        }
    }
}

// The length 17 is given because the data begins with four zero bytes, at which a plain C string
// would end: 4 plus the 13 characters of the text.
void RenderersTest::unreadablePictureDrawsNothing()
{
    // No reader takes PICT or these bytes: nothing is drawn, and off screen
    // the step still decides.
    const ClipRecord record = makeClipRecord({NSPICTPboardType}, {QByteArray("\0\0\0\0not a picture", 17)});
    QImage image = canvas();
    QPainter painter(&image);
    // True means that a picture-like renderer took the clip. It does not promise that something
    // was drawn, as the null bounds below show.
    QVERIFY(TypeRenderers(RecordController(record, true)).drawPreviewIntoRect(painter, QRectF(image.rect())));
    painter.end();
    QVERIFY(opaqueBounds(image).isNull());
}

void RenderersTest::placeholderLabelsClearOfTheCaption()
{
    // The type labels of the placeholders and the report caption, as the
    // text is really set in their rectangles, never share a pixel row.
    const QRectF rect(QPointF(0, 0), QSizeF(paneSize));
    // The caption wraps at the width of its rectangle, so its measured height depends on the
    // length of this text.
    const QString report = QStringLiteral("Alt-Click in this area to report this Data to the Developer");
    // Measures the box the text takes up when wrapped and aligned in the target. The box can grow
    // beyond the target when the text does not fit, which is why the caption is checked against
    // its own rectangle as well.
    auto setIn = [](const QRectF &target, const QString &text, const TypeRenderers::TextStyle &style) {
        const int flags = Qt::AlignTop | Qt::TextWordWrap | (style.centred ? Qt::AlignHCenter : Qt::AlignLeft);
        return QFontMetricsF(style.font).boundingRect(target, flags, text);
    };
    const QRectF caption = setIn(TypeRenderers::reportCaptionRect(rect), report, TypeRenderers::caption());
    // One pixel is taken off each side, so that rounding in the font metrics does not fail a
    // caption that just fits.
    QVERIFY(TypeRenderers::reportCaptionRect(rect).contains(caption.adjusted(1, 1, -1, -1)));
    for (const char *name : {"HTML", "FONT", "COLOR", "File"}) {
        const QRectF label = setIn(TypeRenderers::placeholderLabelRect(rect), QString::fromLatin1(name),
                                   TypeRenderers::label());
        // Rectangles that merely touch do not count as intersecting. The label's name doubles as
        // the failure message.
        QVERIFY2(!label.intersects(caption), name);
    }
}

void RenderersTest::colourShownAsSwatchAndValue()
{
    // application/x-color as GTK offers it: 16-bit red, green, blue, alpha.
    const QByteArray orange("\xff\xff\x88\x88\x00\x00\xff\xff", 8);
    // Eight bytes make four channels of two bytes each. Both bytes of a channel are equal, so the
    // byte order does not matter, and 0x8888 comes down to 0x88 in eight bits: the colour is
    // (0xff, 0x88, 0x00).
    const QImage drawn = drawnOnScreen(makeClipRecord({NSColorPboardType}, {orange}));
    // The swatch fills the middle of the pane with the colour.
    QCOMPARE(drawn.pixelColor(89, 120), QColor(0xff, 0x88, 0x00));
    // Its value is written below it in white.
    bool white = false;
    // Searches from row 175 to the bottom and leaves both loops at the first hit. Only pure white
    // counts, so the blended edges of the letters do not, but one fully covered pixel is enough.
    for (int y = 175; y < 280 && !white; ++y) {
        for (int x = 0; x < paneSize.width() && !white; ++x)
            white = drawn.pixelColor(x, y) == QColor(Qt::white);
    }
    QVERIFY(white);
    // Unreadable colour data keeps the placeholder: no orange anywhere.
    const QImage placeholder = drawnOnScreen(makeClipRecord({NSColorPboardType}, {QByteArray("junk")}));
    // The same point that carried the swatch above, so it tells the two drawings apart.
    QVERIFY(placeholder.pixelColor(89, 120) != QColor(0xff, 0x88, 0x00));
}

void RenderersTest::pdfFirstPage()
{
    // A one-page PDF of 356 x 280 points, filled blue.
    const QByteArray pdf = onePagePdf(356, 280, "0 0 1 rg 0 0 356 280 re f\n");

    // value_or() turns an unreadable PDF into a failed comparison instead of access to an empty
    // optional. The page's content sets blue, lays a rectangle over the whole page and fills it.
    QCOMPARE(PictureData::sizeOf(pdf).value_or(QSizeF()), QSizeF(356, 280));
    const ClipRecord record = makeClipRecord({NSPDFPboardType}, {pdf});
    QImage image = canvas();
    QPainter painter(&image);
    QVERIFY(TypeRenderers(RecordController(record, true)).drawPreviewIntoRect(painter, QRectF(image.rect())));
    painter.end();
    // 356 x 280 halves to 178 x 140 with 70 above and below. The edges fall on whole pixels, so
    // the bounds can be compared exactly, without the tolerance that 44.5 needs.
    QCOMPARE(opaqueBounds(image), QRect(0, 70, 178, 140));
    const QColor middle = image.pixelColor(89, 140);
    // The bounds are exact but the colour gets some leeway, so a small shift in the PDF's
    // rendering does not fail the test.
    QVERIFY2(middle.blue() > 200 && middle.red() < 50, qPrintable(middle.name()));
}

void RenderersTest::previewPictureOfNewClip_data()
{
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QList<QByteArray>>("data");
    QTest::addColumn<bool>("picture");
    // A picture of 40 x 30 in green: its green shows in the middle.
    QTest::addColumn<bool>("greenPicture");
    const QByteArray tiff = solidPicture(QSize(40, 30), Qt::green, "TIFF");
    QTest::newRow("TIFF") << QStringList{NSTIFFPboardType} << QList<QByteArray>{tiff} << true << true;
    // Pictures kept under their own type, as a copy offering no PNG leaves them.
    // Qt writes no GIF: this one, 40 x 30 in green, is ImageMagick's.
    static const unsigned char greenGif[] = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x28, 0x00, 0x1e, 0x00, 0xf0, 0x00, 0x00, 0x00, 0xff, 0x00,
        0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00,
        0x28, 0x00, 0x1e, 0x00, 0x00, 0x02, 0x21, 0x84, 0x8f, 0xa9, 0xcb, 0xed, 0x0f, 0xa3, 0x9c, 0xb4,
        0xda, 0x8b, 0xb3, 0xde, 0xbc, 0xfb, 0x0f, 0x86, 0xe2, 0x48, 0x96, 0xe6, 0x89, 0xa6, 0xea, 0xca,
        0xb6, 0xee, 0x0b, 0xc7, 0xf2, 0x4c, 0x73, 0x05, 0x00, 0x3b};
    // The size is passed along because the GIF contains zero bytes. The constructor copies the
    // array.
    QTest::newRow("GIF") << QStringList{QStringLiteral("image/gif")}
                         << QList<QByteArray>{QByteArray(reinterpret_cast<const char *>(greenGif), sizeof greenGif)}
                         << true << true;
    // The type name is the format in lower case, so WEBP goes in as image/webp. Writing WEBP takes
    // the plugin of Qt Image Formats; without it solidPicture() returns nothing and the row fails.
    for (const char *format : {"JPEG", "BMP", "WEBP"}) {
        const QString type = QStringLiteral("image/") + QString::fromLatin1(format).toLower();
        QTest::addRow("%s", format) << QStringList{type}
                                    << QList<QByteArray>{solidPicture(QSize(40, 30), Qt::green, format)} << true
                                    << true;
    }
    // Read through the image plugin of Qt SVG, which must be installed for this row to pass.
    QTest::newRow("SVG") << QStringList{QStringLiteral("image/svg+xml")}
                         << QList<QByteArray>{QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='40' "
                                                         "height='30'><rect width='40' height='30' "
                                                         "fill='#00ff00'/></svg>")}
                         << true << true;
    // A picture is expected but not a green one, so the test checks its format, size and corner
    // and leaves the middle alone. One path is a file, the other a folder.
    QTest::newRow("two files") << QStringList{NSFilenamesPboardType}
                               << QList<QByteArray>{pathList({QStringLiteral("/etc/hostname"), QStringLiteral("/etc")})}
                               << true << false;
    // The colour as text, where colourShownAsSwatchAndValue() uses the eight-byte form.
    QTest::newRow("colour") << QStringList{NSColorPboardType} << QList<QByteArray>{QByteArray("#ff0000")} << true
                            << false;
    QTest::newRow("plain text") << QStringList{NSStringPboardType} << QList<QByteArray>{QByteArray("hello")}
                                << false << false;
    // RTF beats PICT here as it does in dispatch_data(), so no picture is added although a picture
    // type is present.
    QTest::newRow("RTF + PICT") << QStringList{NSRTFPboardType, NSPICTPboardType}
                                << QList<QByteArray>{rtf, QByteArray("pict")} << false << false;
    QTest::newRow("unreadable picture type") << QStringList{QStringLiteral("image/x-no-such-format")}
                                             << QList<QByteArray>{QByteArray("junk")} << false << false;
}

void RenderersTest::previewPictureOfNewClip()
{
    QFETCH(QStringList, types);
    QFETCH(QList<QByteArray>, data);
    QFETCH(bool, picture);
    QFETCH(bool, greenPicture);
    ClipPreviewer previewer;
    const ClipRecord handedIn = makeClipRecord(types, data);
    // At 40 x 30 the pictures stay far below the size that is drawn in the background, so the
    // result can be checked at once, without waiting.
    const ClipRecord result = previewer.createDictWithPreviewImageFor(handedIn);
    // A record of its own comes back, not the one handed in. This holds for the rows without a
    // picture too, as the check stands before the early return.
    QVERIFY(result != handedIn);
    const QStringList resultTypes = RecordController(result, true).types();
    // Without a picture the list of types must come back unchanged; there is nothing further to
    // check.
    if (!picture) {
        QCOMPARE(resultTypes, types);
        return;
    }
    // The preview type goes behind the clip's own types, whose order stays as it was.
    QCOMPARE(resultTypes, types + QStringList{ZedoVorozOzevezoZuzurevUdizOvod});
    // The record handed in shares its lists and gains the picture too.
    QCOMPARE(RecordController(handedIn, true).types(), resultTypes);
    const std::optional<QByteArray> tiff = ClipControl::dataForDict(result, ZedoVorozOzevezoZuzurevUdizOvod);
    QVERIFY(tiff);
    QBuffer buffer;
    buffer.setData(*tiff);
    QImageReader reader(&buffer);
    // The reader was told no format, so it finds it from the bytes: the stored data itself must be
    // TIFF, whatever format the clip came in.
    QCOMPARE(reader.format(), QByteArray("tiff"));
    const QImage stored = reader.read();
    // The size is that of the pane, not of the source: a 40 x 30 picture is stored on a full
    // ground.
    QCOMPARE(stored.size(), QSize(178, 280));
    // The ground of every preview picture covers the corners.
    QCOMPARE(stored.pixel(0, 0), ground().pixel(0, 0));
    if (greenPicture) {
        // 40 x 30, never enlarged, centred: (69, 125) to (109, 155); JPEG
        // comes back a shade off.
        const QColor centre = stored.pixelColor(89, 140);
        QVERIFY2(centre.red() < 16 && centre.green() > 240 && centre.blue() < 16, qPrintable(centre.name()));
        // Column 60 lies left of the picture's edge at 69, so the ground must show there. A
        // picture enlarged to the pane's width would cover it.
        QVERIFY(stored.pixelColor(60, 140) != stored.pixelColor(89, 140));
        // The pane draws it on screen too.
        QCOMPARE(drawnOnScreen(handedIn).pixelColor(89, 140), centre);
    }
}

void RenderersTest::noPreviewWhenSwitchedOff()
{
    ClipPreviewer previewer;
    // A TIFF is sure to get a preview by default, as the first row of
    // previewPictureOfNewClip_data() shows, so its absence here comes from the switch. The
    // function must be set before the clip is handed in.
    previewer.setCreatePreview([] { return false; });
    const QStringList types{NSTIFFPboardType};
    const ClipRecord result = previewer.createDictWithPreviewImageFor(
        makeClipRecord(types, {solidPicture(QSize(10, 10), Qt::red, "TIFF")}));
    QCOMPARE(RecordController(result, true).types(), types);
}

void RenderersTest::addPreviewReplacesInPlace()
{
    const ClipRecord record = makeClipRecord({NSStringPboardType}, {QByteArray("text")});
    ClipPreviewer::addPreview(QByteArray("first"), record);
    // No picture means no entry: the call must not leave an empty one behind for the next call to
    // trip over.
    ClipPreviewer::addPreview(std::nullopt, record);
    ClipPreviewer::addPreview(QByteArray("second"), record);
    const QStringList expected{NSStringPboardType, ZedoVorozOzevezoZuzurevUdizOvod};
    // Two pictures were added, but the type appears once: the second call replaces the data and
    // adds no second entry.
    QCOMPARE(RecordController(record, true).types(), expected);
    QCOMPARE(ClipControl::dataForDict(record, ZedoVorozOzevezoZuzurevUdizOvod).value_or(QByteArray()), QByteArray("second"));
}

void RenderersTest::heavyPictureDrawnInBackground()
{
    // Above a megapixel the capture goes on at once; the picture follows.
    ClipPreviewer previewer;
    // The spy must be connected before the clip is handed in, or the signal could be missed.
    QSignalSpy added(&previewer, &ClipPreviewer::previewAdded);
    const ClipRecord handedIn = makeClipRecord({PNGPboardType}, {solidPicture(QSize(1600, 1000), Qt::blue)});
    const ClipRecord result = previewer.createDictWithPreviewImageFor(handedIn);
    // Waits for the background work. The signal may still have to pass through the event loop,
    // which QTRY_COMPARE keeps running while it retries.
    previewer.waitForPictures();
    QTRY_COMPARE(added.size(), 1);
    // The signal carries the record that the call returned, so a receiver can match it with the
    // clip it already holds.
    QVERIFY(added.at(0).at(0).value<ClipRecord>() == result);
    QVERIFY(RecordController(handedIn, true).types().contains(ZedoVorozOzevezoZuzurevUdizOvod));
    QCOMPARE(RecordController(result, true).types(),
             (QStringList{PNGPboardType, ZedoVorozOzevezoZuzurevUdizOvod}));
    QBuffer buffer;
    // The optional can be dereferenced because the comparison above has ended the test if the type
    // is missing.
    buffer.setData(*ClipControl::dataForDict(result, ZedoVorozOzevezoZuzurevUdizOvod));
    const QImage stored = QImageReader(&buffer).read();
    QCOMPARE(stored.size(), QSize(178, 280));
    // 1600 x 1000 shrinks to 178 x 111.25, centred.
    QCOMPARE(stored.pixelColor(89, 140), QColor(Qt::blue));
    // The scale is 178 / 1600 = 0.11125, so the picture is 111.25 high and starts at (280 -
    // 111.25) / 2 = 84.375. Row 20 lies well above it and shows the ground.
    QVERIFY(stored.pixelColor(89, 20) != QColor(Qt::blue));
}

void RenderersTest::webArchivePictureStoredAndSaved()
{
    StoreFixture &f = *m_store;
    const QByteArray archive = webArchive("<html><body style='background:white'><h1 style='color:#00f'>Hello</h1>"
                                          "<p>A page from the web.</p></body></html>",
                                          QStringLiteral("https://www.example.org/page.html"));
    const ClipRecord live = makeClipRecord({webArchiveType, NSStringPboardType}, {archive, QByteArray("Hello")});
    live->insert(ClipKeys::date, PlistValue(PlistDate{1000}));
    // The clip goes into the store before it is drawn, because the finished picture is looked for
    // in this live record and in the saved file.
    f.store.clips().append(live);
    f.store.saveClips();

    // The pane draws from a snapshot; the picture lands in the live clip.
    const ClipRecord snapshot = RecordController::snapshotOf(live);
    // Until the picture is stored the content area stays empty.
    QCOMPARE(drawnOnScreen(snapshot), ground());
    // The drawing above only started the page's picture. After the wait, QTRY_VERIFY keeps the
    // event loop running until the picture has reached the live clip.
    WebPreviewer::waitForPictures();
    QTRY_VERIFY(RecordController(live, true).types().contains(ZedoVorozOzevezoZuzurevUdizOvod));
    // A snapshot has lists of its own and does not gain the picture, unlike the record handed to
    // createDictWithPreviewImageFor(), which shares them.
    QVERIFY(!RecordController(snapshot, true).types().contains(ZedoVorozOzevezoZuzurevUdizOvod));

    // Saved: the clip file holds the picture, and drawing the clip now shows it.
    const PlistValue file = f.readClipFile();
    // Null when the root of the file is not an array, so it is checked before last() is used. The
    // clip was appended, hence it is the last one.
    const PlistArrayRef clips = file.array();
    QVERIFY(clips && !clips->isEmpty());
    QVERIFY(RecordController(clips->last().dict(), true).types().contains(ZedoVorozOzevezoZuzurevUdizOvod));
    // Needs a new snapshot, since the one taken earlier still lacks the picture.
    const QImage shown = drawnOnScreen(RecordController::snapshotOf(live));
    // Blue heading text near the top, white page below it.
    bool blue = false;
    // Looks for one clearly blue pixel in the top 60 rows. The thresholds leave room for blended
    // letter edges, and both loops stop at the first hit.
    for (int y = 0; y < 60 && !blue; ++y) {
        for (int x = 0; x < 178 && !blue; ++x) {
            const QColor c = shown.pixelColor(x, y);
            blue = c.blue() > 200 && c.red() < 100 && c.green() < 100;
        }
    }
    QVERIFY(blue);
    // A point near the bottom right corner, away from the text: the white of the page must reach
    // over the whole pane.
    QCOMPARE(shown.pixelColor(170, 270), QColor(Qt::white));
    // Takes the clip out of the store and of the file again, so the shared fixture does not carry
    // it into later tests.
    f.store.clips().removeAll(live);
    f.store.saveClips();
}

void RenderersTest::webArchiveLoadsNothingFromOutside()
{
    // Pictures by URL and scripts are never fetched or run: the page is laid
    // out from the archive's own bytes alone.
    QTemporaryDir folder(QDir::homePath() + QStringLiteral("/web-XXXXXX"));
    const QString picturePath = folder.filePath(QStringLiteral("red.png"));
    QImage red(100, 100, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The picture must really exist on disk. Otherwise the absence of red below would prove
    // nothing.
    QVERIFY(red.save(picturePath));
    // Three temptations: a picture from the local disk, one from the network and a script that
    // writes into the page. The archive's own URL is a file URL as well, so page and local picture
    // share a scheme.
    const QByteArray html = "<html><body><img src='file://" + picturePath.toUtf8()
        + "' width=100 height=100><img src='http://127.0.0.1:9/x.png'>"
          "<script>document.write('<h1>ran</h1>')</script></body></html>";
    const std::optional<WebArchive> archive =
        WebArchive::fromData(webArchive(html, QStringLiteral("file:///home/someone/page.html")));
    QVERIFY(archive);
    // For a file URL the name of the source is the last part of its path.
    QCOMPARE(archive->sourceName(), QStringLiteral("page.html"));
    const QImage picture = WebPreviewer::pictureOf(*archive, paneSize);
    // The picture is solid red, so even when scaled its inside would stay pure red, and one such
    // pixel fails the test.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            QVERIFY(picture.pixelColor(x, y) != QColor(Qt::red));
    }
}

void RenderersTest::screenshots()
{
    // The macro is not defined in the source; the build has to supply it as a string literal.
    // mkpath() also succeeds when the folder is already there.
    const QString folder = QString::fromLatin1(TESSALINE_SCREENSHOTS);
    QVERIFY(QDir().mkpath(folder));
    // Draws the record over the ground as the pane does and writes, for example,
    // renderer-two-files.png, replacing the picture of an earlier run.
    auto save = [&](const QString &name, const ClipRecord &record) {
        const QImage image = drawnOnScreen(record);
        QVERIFY(image.save(folder + QStringLiteral("/renderer-") + name + QStringLiteral(".png")));
    };
    save(QStringLiteral("text"),
         makeClipRecord({NSStringPboardType},
                        {QByteArray("Plain text, as it was copied: wrapped at the pane's width and cut at its "
                                    "bottom. The quick brown fox jumps over the lazy dog.")}));
    // The TIFF may be empty because RTF wins the dispatch and the picture data is not what gets
    // drawn.
    save(QStringLiteral("rtf"), makeClipRecord({NSRTFPboardType, NSTIFFPboardType}, {rtf, QByteArray()}));
    QImage gradient(320, 200, QImage::Format_RGB32);
    QPainter painter(&gradient);
    QLinearGradient fill(0, 0, 320, 200);
    fill.setColorAt(0, QColor(30, 120, 220));
    fill.setColorAt(1, QColor(240, 180, 40));
    painter.fillRect(gradient.rect(), fill);
    // The gradient must be complete before it is encoded as PNG on the next line.
    painter.end();
    save(QStringLiteral("picture"), makeClipRecord({PNGPboardType}, {encoded(gradient, "PNG")}));
    save(QStringLiteral("two-files"),
         makeClipRecord({NSFilenamesPboardType, NSStringPboardType},
                        {pathList({QStringLiteral("/etc/hostname"), QStringLiteral("/etc/passwd")}),
                         QByteArray("hostname passwd")}));
    save(QStringLiteral("one-file"),
         makeClipRecord({NSFilenamesPboardType}, {pathList({QStringLiteral("/etc/hostname")})}));
    save(QStringLiteral("colour"), makeClipRecord({NSColorPboardType}, {QByteArray("#3080ff")}));

    const QByteArray archive = webArchive("<html><body><h2>Tessaline</h2><p>A clipboard history for X11 "
                                          "desktops.</p><ul><li>twelve clips</li><li>every format</li></ul>"
                                          "</body></html>",
                                          QStringLiteral("https://example.org/"));
    const ClipRecord web = makeClipRecord({webArchiveType}, {archive});
    // Makes the page's picture right here and stores it in the record, so the dispatch picks the
    // stored picture and the screenshot need not wait for background work.
    ClipPreviewer::addPreview(
        ClipPreviewer::tiffOf(WebPreviewer::pictureOf(*WebArchive::fromData(archive), paneSize)), web);
    save(QStringLiteral("web-archive"), web);
}

// The application object must exist before the tests, which need it for fonts, for drawing text
// and for the event loop. qExec() returns the number of failed tests, so the exit code is 0 when
// all pass.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    RenderersTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_renderers.moc"
