/*
 * Paints a clip in two stages: the step chosen from the controller's types decides whether to
 * paint at all in the current role, then a switch hands over to one renderer. The renderers fetch
 * their data from the controller by type name, work out rectangles from the bottom edge through a
 * mirroring helper, and end in a few shared helpers for text, documents and images. Those helpers
 * save and restore the painter, so a renderer's font, pen or clip does not leak into the next
 * drawing. Data that is missing or unreadable leads either to nothing drawn or to the question
 * mark placeholder, depending on the renderer. Web archives differ from the rest: they paint
 * nothing at once and deliver a picture later through a listener.
 */
#include "TypeRenderers.h"

#include "ClipPreviewer.h"
#include "ColourData.h"
#include "FileIcons.h"
#include "FileLabels.h"
#include "PasteboardTypes.h"
#include "PictureData.h"
#include "PictureTypes.h"
#include "PlistCodec.h"
#include "PreviewController.h"
#include "PreviewImages.h"
#include "PreviewSize.h"
#include "WebArchive.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

using RendererDispatch::Kind;
using RendererDispatch::Renderer;

namespace {

// The longest text the pane draws; more never fits.
constexpr qsizetype previewLength = 500;

QFont fontOf(const QString &family, int size)
{
    // The layout is written in points, one point to a pixel of the pane.
    QFont font(family);
    // A pixel size, unlike a point size, does not depend on the resolution of the paint device, so
    // text takes the same room on screen and in an image.
    font.setPixelSize(size);
    return font;
}

const QString lucidaGrande = QStringLiteral("Lucida Grande");
const QString arial = QStringLiteral("Arial");

// A property list taken as a list; anything else gives an empty one.
PlistArray listIn(const std::optional<QByteArray> &data)
{
    if (!data)
        return {};
    const PlistReadResult read = Plist::read(*data);
    if (!read.ok() || !read.value.array())
        return {};
    // Returned by value, so the list outlives `read` and a caller can loop straight over the
    // call's result.
    return *read.value.array();
}

} // namespace

// The controller is held by reference and must outlive this object. An empty listener is allowed;
// the choice of a substitute waits until a web archive is drawn.
TypeRenderers::TypeRenderers(const PreviewController &controller, WebPictureListener webListener)
    : m_controller(controller), m_webListener(std::move(webListener))
{
}

TypeRenderers::TextStyle TypeRenderers::bodyText()
{
    return {fontOf(lucidaGrande, 12), Qt::white, false};
}

TypeRenderers::TextStyle TypeRenderers::questionMark()
{
    return {fontOf(arial, 240), Qt::black, false};
}

TypeRenderers::TextStyle TypeRenderers::caption()
{
    return {fontOf(arial, 14), Qt::white, true};
}

TypeRenderers::TextStyle TypeRenderers::label()
{
    return {fontOf(arial, 20), Qt::black, false};
}

TypeRenderers::TextStyle TypeRenderers::fileName(const QColor &color)
{
    return {fontOf(arial, 12), color, true};
}

// --- dispatch

bool TypeRenderers::drawPreviewIntoRect(QPainter &painter, const QRectF &rect) const
{
    // The answer depends on the step's kind alone, not on whether the renderer found anything to
    // paint. A PNG clip gives true in both roles; an RTF clip is painted on screen but gives
    // false, and off screen it leaves the painter untouched.
    const RendererDispatch::Step &step = RendererDispatch::stepFor(m_controller.types());
    if (step.kind == Kind::Always) {
        draw(step.renderer, painter, rect);
        return true;
    }
    if (!m_controller.isForPreview())
        draw(step.renderer, painter, rect);
    return false;
}

void TypeRenderers::draw(Renderer renderer, QPainter &painter, const QRectF &rect) const
{
    // There is no default branch, so a compiler that checks enum switches can point out a renderer
    // added without a case here.
    switch (renderer) {
    case Renderer::StoredPreview:
        drawPictureIntoRect(painter, rect, ZedoVorozOzevezoZuzurevUdizOvod);
        return;
    case Renderer::WebArchive:
        drawWebArchIntoRect(painter, rect);
        return;
    case Renderer::File:
        drawFileIntoRect(painter, rect);
        return;
    case Renderer::Filenames:
        drawFilenameIntoRect(painter, rect);
        return;
    case Renderer::Font:
        drawPlaceholderIntoRect(painter, rect, QStringLiteral("FONT"));
        return;
    case Renderer::StyledText:
        drawStyledTextIntoRect(painter, rect);
        return;
    case Renderer::Pict:
        drawPictureIntoRect(painter, rect, NSPICTPboardType);
        return;
    case Renderer::Png:
        drawPictureIntoRect(painter, rect, PNGPboardType);
        return;
    case Renderer::Pdf:
        drawPictureIntoRect(painter, rect, NSPDFPboardType);
        return;
    case Renderer::Tiff:
        drawPictureIntoRect(painter, rect, NSTIFFPboardType);
        return;
    case Renderer::OtherPicture:
        // The step does not say which picture type matched, so the types are searched again. The
        // fallback covers a direct call to draw() for a clip without such a type.
        drawPictureIntoRect(painter, rect, PictureTypes::firstReadablePicture(m_controller.types()).value_or(QString()));
        return;
    case Renderer::Color:
        drawColorIntoRect(painter, rect);
        return;
    case Renderer::IBClass:
        drawIBClassIntoRect(painter, rect);
        return;
    case Renderer::IBMenuItem:
        drawIBItemIntoRect(painter, rect, QStringLiteral("IBMenuItem: %1"), QStringLiteral("IBMenuItemPboardType"));
        return;
    case Renderer::IBSubMenuItem:
        drawIBItemIntoRect(painter, rect, QStringLiteral("IBSubMenu: %1"),
                           QStringLiteral("__IBSubmenuItemPboardType"));
        return;
    // Both text renderers show the controller's current string rather than the data of the type
    // that matched.
    case Renderer::String:
    case Renderer::PlainAscii:
        drawPlainTextIntoRect(painter, rect);
        return;
    case Renderer::Movie:
        drawMovieIntoRect(painter, rect);
        return;
    case Renderer::Icns:
        // The data is fetched by this exact name, so it has to stay the same as the one in the
        // dispatch table's Icns row.
        drawPictureIntoRect(painter, rect, QStringLiteral("CorePasteboardFlavorType 0x69636E73"));
        return;
    case Renderer::Html:
        drawPlaceholderIntoRect(painter, rect, QStringLiteral("HTML"));
        return;
    case Renderer::SketchUp:
        drawSketchUpIntoRect(painter, rect);
        return;
    case Renderer::Eps:
        drawPictureIntoRect(painter, rect, QStringLiteral("CorePasteboardFlavorType 0x41494342"));
        return;
    case Renderer::Freeway:
        drawFreewayIntoRect(painter, rect);
        return;
    case Renderer::Url:
        drawURLIntoRect(painter, rect);
        return;
    case Renderer::Unknown:
        drawUnknownIntoRect(painter, rect);
        return;
    }
}

// --- drawing helpers

QRectF TypeRenderers::up(const QRectF &rect, qreal x, qreal y, qreal w, qreal h)
{
    // Mirrors the y range about the rectangle's own middle and leaves x alone, so y has to be
    // given in the same coordinates as rect.y(). For a rectangle with y 50 and height 200, a box
    // at y 60 and height 60 lands at 50 + 250 - 60 - 60 = 180 and ends at 240, 10 above the bottom
    // edge.
    return QRectF(x, rect.top() + rect.bottom() - y - h, w, h);
}

void TypeRenderers::drawText(QPainter &painter, const QRectF &target, const QString &text, const TextStyle &style)
{
    // Insets can use up a small rectangle: one 10 high, shrunk by 5 on both sides, has height 0
    // and is skipped here.
    if (target.width() <= 0 || target.height() <= 0)
        return;
    painter.save();
    // Intersecting narrows a clip the caller has already set instead of replacing it.
    painter.setClipRect(target, Qt::IntersectClip);
    painter.setFont(style.font);
    painter.setPen(style.color);
    QTextOption option(Qt::AlignTop | (style.centred ? Qt::AlignHCenter : Qt::AlignLeft));
    // Lines break between words where possible, and inside a word that is too long for a line,
    // such as a URL.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.drawText(target, text, option);
    painter.restore();
}

void TypeRenderers::drawString(QPainter &painter, const QRectF &target, const QString &text, const TextStyle &style)
{
    drawText(painter, target.adjusted(5, 5, -5, -5), text, style);
}

void TypeRenderers::drawDocument(QPainter &painter, const QRectF &target, QTextDocument &document)
{
    if (target.width() <= 0 || target.height() <= 0)
        return;
    // A text document has a margin of its own by default, which would add to the inset the caller
    // has already taken off.
    document.setDocumentMargin(0);
    document.setTextWidth(target.width());
    painter.save();
    // The document paints from its own origin, so the painter is moved to the target's corner. The
    // rectangle passed next is therefore in document coordinates, and it cuts off text that runs
    // past the target's bottom.
    painter.translate(target.topLeft());
    document.drawContents(&painter, QRectF(QPointF(0, 0), target.size()));
    painter.restore();
}

void TypeRenderers::drawImage(QPainter &painter, const QRectF &target, const QImage &image)
{
    if (image.isNull())
        return;
    // The pane's layout composites its images source-atop. Drawn into the
    // pane's empty content image that would show nothing at all, so they are
    // drawn source-over, which over the opaque ground of a preview picture
    // gives the same pixels.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(target, image);
    painter.restore();
}

// RecordController already limits its text to 500 characters; the cut here makes the limit hold
// for other controllers as well. The length counts UTF-16 units, and a missing text stays missing.
std::optional<QString> TypeRenderers::currentString() const
{
    std::optional<QString> text = m_controller.currentString();
    if (text && text->size() > previewLength)
        text->truncate(previewLength);
    return text;
}

// --- pictures

void TypeRenderers::drawPictureIntoRect(QPainter &painter, const QRectF &rect, const QByteArray &data) const
{
    PictureData::drawIntoRect(painter, rect, data);
}

void TypeRenderers::drawPictureIntoRect(QPainter &painter, const QRectF &rect, const QString &dataType) const
{
    // Without data of this type the rectangle is left as it was; no placeholder is drawn.
    if (const std::optional<QByteArray> data = m_controller.currentDataForType(dataType))
        drawPictureIntoRect(painter, rect, *data);
}

// --- texts

void TypeRenderers::drawPlainTextIntoRect(QPainter &painter, const QRectF &rect) const
{
    if (const std::optional<QString> text = currentString())
        drawString(painter, rect, *text, bodyText());
}

// Takes the document straight from the controller, so the 500 character cut made for plain text
// does not apply; only the height of the rectangle limits what shows.
void TypeRenderers::drawStyledTextIntoRect(QPainter &painter, const QRectF &rect) const
{
    const std::unique_ptr<QTextDocument> text = m_controller.previewString();
    if (text)
        drawDocument(painter, rect.adjusted(5, 5, -5, -5), *text);
}

void TypeRenderers::drawURLIntoRect(QPainter &painter, const QRectF &rect) const
{
    QString text;
    // Each entry ends its own line. Data that is missing or is no list gives no entries, and so an
    // empty text.
    for (const PlistValue &entry : listIn(m_controller.currentDataForType(NSURLPboardType)))
        text += entry.string() + QLatin1Char('\n');
    drawString(painter, rect, text, bodyText());
}

void TypeRenderers::drawIBClassIntoRect(QPainter &painter, const QRectF &rect) const
{
    // A keyed archive: the class name and its superclass are entries 3 and 4
    // of its object table.
    const std::optional<QByteArray> data = m_controller.currentDataForType(QStringLiteral("IBClassPboardType"));
    PlistArrayRef objects;
    if (data) {
        const PlistReadResult read = Plist::read(*data);
        if (read.ok())
            objects = plistLookup(read.value.dict(), QStringLiteral("$objects")).array();
    }
    // Index 4 is read below, so five entries are the least that will do. Missing data, an
    // unreadable list and an absent table all leave `objects` null and end here too.
    if (!objects || objects->size() < 5) {
        drawUnknownIntoRect(painter, rect);
        return;
    }
    // Both names go into one arg() call, which replaces the markers in a single pass; a "%2"
    // inside the first name is therefore not taken for a marker.
    drawText(painter, rect,
             QStringLiteral("IB-Class:\n%1 : %2").arg(objects->at(3).string(), objects->at(4).string()),
             bodyText());
}

// The text comes from the controller, not from the clip's data. RecordController answers with an
// empty string, which would leave only the prefix, but both callers belong to OnScreen steps, so
// the preview picture maker does not get here through the dispatch.
void TypeRenderers::drawIBItemIntoRect(QPainter &painter, const QRectF &rect, const QString &format,
                                       const QString &type) const
{
    drawText(painter, rect, format.arg(m_controller.fromTrellionForType(type)), bodyText());
}

// --- placeholders

QRectF TypeRenderers::reportCaptionRect(const QRectF &rect)
{
    return up(rect, rect.x() + 10, rect.y() + 10, rect.width() - 25, 60);
}

// In a 200 by 200 rectangle at the origin the caption covers y 130 to 190 and this label 75 to
// 125, which leaves 5 between them. Changing the caption's height or offset means changing the 75
// here as well.
QRectF TypeRenderers::placeholderLabelRect(const QRectF &rect)
{
    // The caption fills its 60 points from the top with three lines; the
    // label sits just above it rather than on its last lines.
    return up(rect, rect.x() + 20, rect.y() + 75, rect.width() - 20, 50);
}

void TypeRenderers::drawUnknownIntoRect(QPainter &painter, const QRectF &rect) const
{
    const qreal x = rect.x(), w = rect.width(), h = rect.height();
    // The box starts 10 above the rectangle's top whatever its height, since h - 60 - (h - 50) is
    // -10, which lifts the large glyph. Its lower end reaches 10 into the caption's box, so the
    // caption is drawn second and lies on top.
    drawText(painter, up(rect, x + 25, rect.y() + 60, w - 30, h - 50), QStringLiteral("?"), questionMark());
    drawText(painter, reportCaptionRect(rect),
             QStringLiteral("Alt-Click in this area to report this Data to the Developer"), caption());
}

void TypeRenderers::drawPlaceholderIntoRect(QPainter &painter, const QRectF &rect, const QString &name) const
{
    drawUnknownIntoRect(painter, rect);
    drawText(painter, placeholderLabelRect(rect), name, label());
}

void TypeRenderers::drawColorIntoRect(QPainter &painter, const QRectF &rect) const
{
    const std::optional<QByteArray> data = m_controller.currentDataForType(NSColorPboardType);
    const std::optional<QColor> colour = data ? ColourData::colourOf(*data) : std::nullopt;
    if (!colour) {
        drawPlaceholderIntoRect(painter, rect, QStringLiteral("COLOR"));
        return;
    }
    // The swatch, framed so that a colour like the ground still shows its
    // edge, over a checkerboard where the colour lets it through.
    const qreal side = qMin(rect.width() - 40, rect.height() - 100);
    const QRectF swatch(rect.x() + (rect.width() - side) / 2, rect.y() + 30, side, side);
    painter.save();
    if (colour->alpha() < 255) {
        painter.fillRect(swatch, Qt::white);
        const qreal cell = side / 8;
        for (int row = 0; row < 8; ++row) {
            // Even rows fill columns 0, 2, 4 and 6, odd rows 1, 3, 5 and 7; the white laid down
            // before shows in the others. With a side of 160 a cell measures 20.
            for (int column = row % 2; column < 8; column += 2)
                painter.fillRect(QRectF(swatch.x() + column * cell, swatch.y() + row * cell, cell, cell), Qt::lightGray);
        }
    }
    // The colour goes over the checkerboard and the frame over the colour. The brush must be off
    // for the frame, or drawRect would fill the swatch with whatever brush the caller had set.
    painter.fillRect(swatch, *colour);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(swatch);
    painter.restore();
    drawText(painter, QRectF(rect.x() + 10, swatch.bottom() + 12, rect.width() - 20, 40),
             ColourData::valueOf(*colour), caption());
}

void TypeRenderers::drawFileIntoRect(QPainter &painter, const QRectF &rect) const
{
    drawUnknownIntoRect(painter, rect);
    // Drawn with the 5 point inset, unlike the other placeholder names, so this label starts 5
    // further in and 5 lower than "HTML" or "FONT".
    drawString(painter, placeholderLabelRect(rect), QStringLiteral("File"), label());
}

void TypeRenderers::drawMovieIntoRect(QPainter &painter, const QRectF &rect) const
{
    const QImage movie = PreviewImages::image(QStringLiteral("QuickTime"));
    // The copy is exactly as large as the target, so the picture is drawn unscaled: a larger one
    // is cut at the right and bottom, a smaller one padded. A null image stays null and drawImage
    // skips it.
    drawImage(painter, up(rect, 36, (rect.height() - 128) / 2, 128, 128), movie.copy(0, 0, 128, 128));
}

void TypeRenderers::drawFreewayIntoRect(QPainter &painter, const QRectF &rect) const
{
    const QImage freeway = PreviewImages::image(QStringLiteral("freeway"));
    // Raised by 40 to clear the caption: at a height of 200 the picture ends at y 124 and the
    // caption's box starts at 130.
    drawImage(painter, up(rect, 36, (rect.height() - 128) / 2 + 40, 128, 128), freeway.copy(0, 0, 128, 128));
    drawString(painter, up(rect, rect.x() + 10, rect.y() + 10, rect.width() - 25, 60),
               QStringLiteral("Use Cmd-Opt-Shift-C in Freeway to also copy a image for a Preview"), caption());
}

// --- icons

void TypeRenderers::drawIconIntoRect(QPainter &painter, const QRectF &rect, const QImage &icon) const
{
    if (icon.isNull() || icon.width() <= 0 || icon.height() <= 0)
        return;
    // The smaller ratio makes the longer side 128 and keeps the proportions. An icon of 256 by 128
    // gets the factor 0.5 and becomes 128 by 64; one of 64 by 64 doubles. Since the lower-left
    // corner is fixed, the wide icon rests on the bottom of the 128 square instead of floating in
    // its middle.
    const qreal f = std::min(128.0 / icon.width(), 128.0 / icon.height());
    const qreal w = icon.width() * f, h = icon.height() * f;
    drawImage(painter,
              up(rect, rect.x() + (rect.width() - 128) / 2, rect.y() + (rect.height() - 128) / 2, w, h), icon);
}

void TypeRenderers::drawSketchUpIntoRect(QPainter &painter, const QRectF &rect) const
{
    // The modeller's icon when the icon theme knows it; nothing otherwise.
    drawIconIntoRect(painter, rect, FileIcons::themeIcon(QStringLiteral("sketchup"), 128));
}

void TypeRenderers::drawFilenameIntoRect(QPainter &painter, const QRectF &rect) const
{
    QStringList paths;
    // Entries that are not strings are dropped before counting, so both the choice of layout and
    // the number shown refer to paths only.
    for (const PlistValue &entry : listIn(m_controller.currentDataForType(NSFilenamesPboardType))) {
        if (entry.isString())
            paths << entry.string();
    }
    const qreal x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    if (paths.size() > 1) {
        const QImage cards = PreviewImages::image(QStringLiteral("cards"));
        drawImage(painter, up(rect, 16, (h - 169) / 2, 169, 169), cards.copy(0, 0, 169, 169));
        drawString(painter, up(rect, x + 10, y + 20, w - 20, 40), QStringLiteral("%1 Files").arg(paths.size()),
                   fileName(Qt::black));
        return;
    }
    if (paths.isEmpty()) {
        // A file list with no path in it: nothing to show but that.
        drawUnknownIntoRect(painter, rect);
        return;
    }
    const QString &path = paths.first();
    const QColor color = FileLabels::labelColorForIndex(FileLabels::finderLabelOfPath(path));
    drawIconIntoRect(painter, rect, FileIcons::iconForFile(path, 128));
    // The name's rectangle starts at the icon's left edge.
    const QString name = path.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    drawString(painter, up(rect, x + (w - 128) / 2, y + 20, w - 20, 50), name, fileName(color));
}

// --- web archives

void TypeRenderers::drawWebArchIntoRect(QPainter &painter, const QRectF &rect) const
{
    // The dispatch already keeps this step off the preview picture; the check also covers a direct
    // call to draw().
    if (m_controller.isForPreview())
        return;
    const std::optional<QByteArray> data = m_controller.currentDataForType(WebArchive::pasteboardType);
    const std::optional<WebArchive> archive = data ? WebArchive::fromData(*data) : std::nullopt;
    const ClipRecord record = m_controller.currentDict();
    if (!record || !archive) {
        drawUnknownIntoRect(painter, rect);
        return;
    }
    // Nothing shows until the picture is stored in the clip; from then on the
    // stored picture is drawn instead.
    WebPictureListener listener = m_webListener ? m_webListener : ClipPreviewer::storeWebPicture;
    // A stored picture takes over because its type is the first row of the dispatch table, ahead
    // of the web archive's own.
    WebPreviewer::webPreviewerForWebArchive(*archive, kPreviewSize, std::move(listener), record);
}
