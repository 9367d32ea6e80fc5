#pragma once

#include "RendererDispatch.h"
#include "WebPreviewer.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

class PreviewController;
class QPainter;
class QTextDocument;

// Draws a clip into a rectangle by the first of its types that has a
// renderer (RendererDispatch): text, styled text, pictures, files, colours,
// placeholders with a caption, ... Keeps no state between calls and reads
// the clip only through the controller, so it runs on the render thread as
// well as on the main thread.
//
// The renderers place things in y-up terms measured from the rectangle's
// bottom-left corner, as the pane's layout is written; up() turns such a
// rectangle into the painter's y-down one.
class TypeRenderers
{
public:
    // `webListener` is told when a web archive clip's picture is ready (the
    // on-screen pane stores it and redraws); without one the picture is
    // stored into the clip and the history saved (ClipPreviewer).
    explicit TypeRenderers(const PreviewController &controller, WebPictureListener webListener = {});

    // Draws into `rect` (the painter's usual coordinates, y down). Answers
    // true when the drawing is worth storing as the clip's preview picture:
    // off screen only the picture-like steps draw, and only they answer true.
    bool drawPreviewIntoRect(QPainter &painter, const QRectF &rect) const;

    // One renderer, whatever the clip's types.
    void draw(RendererDispatch::Renderer renderer, QPainter &painter, const QRectF &rect) const;

    // The picture in the data, shrunk to fit and centred (never enlarged).
    void drawPictureIntoRect(QPainter &painter, const QRectF &rect, const QByteArray &data) const;

    // The fixed text styles of the renderers.
    struct TextStyle {
        QFont font;
        QColor color;
        bool centred = false;
    };
    static TextStyle bodyText();     // "Lucida Grande" 12, white
    static TextStyle questionMark(); // "Arial" 240, black
    static TextStyle caption();      // "Arial" 14, white, centred
    static TextStyle label();        // "Arial" 20, black
    static TextStyle fileName(const QColor &color); // "Arial" 12, centred
    // Where the placeholder's report caption and its type label ("HTML",
    // "FONT", "File") go in a rectangle: the label above the caption, never
    // over it.
    static QRectF reportCaptionRect(const QRectF &rect);
    static QRectF placeholderLabelRect(const QRectF &rect);

private:
    // A y-up rectangle (x, y from the bottom-left of `rect`) in painter terms.
    static QRectF up(const QRectF &rect, qreal x, qreal y, qreal w, qreal h);
    // Text laid out from the top of `target`, wrapped at its width and cut
    // at its bottom.
    static void drawText(QPainter &painter, const QRectF &target, const QString &text, const TextStyle &style);
    // drawString:intoRect: the text in the rectangle inset by 5 on every side.
    static void drawString(QPainter &painter, const QRectF &target, const QString &text, const TextStyle &style);
    static void drawDocument(QPainter &painter, const QRectF &target, QTextDocument &document);
    static void drawImage(QPainter &painter, const QRectF &target, const QImage &image);

    void drawPictureIntoRect(QPainter &painter, const QRectF &rect, const QString &dataType) const;
    void drawPlainTextIntoRect(QPainter &painter, const QRectF &rect) const;
    void drawStyledTextIntoRect(QPainter &painter, const QRectF &rect) const;
    void drawURLIntoRect(QPainter &painter, const QRectF &rect) const;
    void drawIBClassIntoRect(QPainter &painter, const QRectF &rect) const;
    void drawIBItemIntoRect(QPainter &painter, const QRectF &rect, const QString &format,
                            const QString &type) const;
    void drawUnknownIntoRect(QPainter &painter, const QRectF &rect) const;
    void drawPlaceholderIntoRect(QPainter &painter, const QRectF &rect, const QString &label) const;
    // A colour clip: a swatch of the colour and its value; the placeholder
    // when the data holds no colour this program reads.
    void drawColorIntoRect(QPainter &painter, const QRectF &rect) const;
    void drawFileIntoRect(QPainter &painter, const QRectF &rect) const;
    void drawMovieIntoRect(QPainter &painter, const QRectF &rect) const;
    void drawFreewayIntoRect(QPainter &painter, const QRectF &rect) const;
    void drawSketchUpIntoRect(QPainter &painter, const QRectF &rect) const;
    void drawFilenameIntoRect(QPainter &painter, const QRectF &rect) const;
    void drawWebArchIntoRect(QPainter &painter, const QRectF &rect) const;
    // An icon scaled to fit 128 x 128 (it may grow), its lower-left corner at
    // the centre of `rect` less 64.
    void drawIconIntoRect(QPainter &painter, const QRectF &rect, const QImage &icon) const;
    // The current clip's text, cut to 500 characters.
    std::optional<QString> currentString() const;

    const PreviewController &m_controller;
    WebPictureListener m_webListener;
};
