// Draws every image resource of Tessaline and writes it as a PNG into the
// folder given on the command line (resources/images). The images share one
// quiet style: soft greys on a translucent dark window, white hairlines,
// rounded corners, one warm accent for sticky clips.
//
// The clip buttons are composited by the window with a darkening operator,
// so their pieces are plain greys: the lighter the grey, the lighter the bar
// that ends up on screen.

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <functional>

namespace {

const QColor ink(0x1b, 0x1d, 0x22);
const QColor paper(0xee, 0xef, 0xf2);
// Channels are 0 to 255. The two file-level greys and blues and this one are opaque; where a
// drawing needs translucency it builds its own QColor with a fourth, alpha argument.
const QColor accent(0xe3, 0xb4, 0x5a); // sticky marks
const QColor quietBlue(0x7d, 0x9c, 0xc0);

// Both variables are shared by the whole run. main sets outDir before the first save, since save
// builds each path from it, and written counts the files that reached the disk.
QString outDir;
int written = 0;

// QImage picks the file format from the suffix, so the appended ".png" is what makes these PNGs.
// The name is only read during the call, which lets callers pass qPrintable of a temporary string.
// On failure the path is reported, the image is left out of the count and the run goes on with the
// next one.
void save(const QImage &image, const char *name)
{
    const QString path = outDir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
    if (!image.save(path)) {
        std::fprintf(stderr, "[-] cannot write %s\n", qPrintable(path));
        return;
    }
    ++written;
}

// A new QImage of a given size holds undefined pixels, so the fill is needed: the drawings cover
// only part of their canvas and the rest has to stay transparent. Premultiplied ARGB is a format
// QPainter handles quickly.
QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The painter lives only inside this function, so it has finished with the image by the time the
// caller copies, saves or returns it. The callback starts with antialiasing on and Qt's default
// pen and brush, and may change any of them.
void paint(QImage &image, const std::function<void(QPainter &)> &draw)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p);
}

QPainterPath rounded(const QRectF &r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// --- clip buttons ----------------------------------------------------------
// A bar 24 points high: a left cap (20 wide, the number strip and the strip
// that opens the menu lie on it), a stretched middle and a right cap (8
// wide). The bar is drawn whole on a wide canvas and cut into pieces,
// so the pieces always meet without seams.

constexpr int barH = 24;
constexpr int leftW = 20;
constexpr int rightW = 8;

// The gradient runs only from top to bottom, so between the rounded ends every column is alike.
// The body spans y 1.5 to 22.5, leaving a little clear space above and below it within the 24
// rows. The hairline is inset by 5 at both ends, the corner radius, so it stops where the curve
// begins.
QImage bar(const QColor &base, int width)
{
    QImage image = canvas(width, barH);
    paint(image, [&](QPainter &p) {
        QLinearGradient g(0, 0, 0, barH);
        g.setColorAt(0.0, base.lighter(112));
        g.setColorAt(1.0, base.darker(104));
        p.fillPath(rounded(QRectF(0.5, 1.5, width - 1.0, barH - 3.0), 5), g);
        // A hairline at the top edge catches the light.
        p.setPen(QPen(base.lighter(125), 1));
        p.drawLine(QPointF(5, 2), QPointF(width - 5, 2));
    });
    return image;
}

// Cuts one bar into three pieces, then derives the variants of the left cap from the plain one.
// Six files are written for each prefix.
void buttonPieces(const char *prefix, const QColor &base)
{
    // The 40 in between is spare length to cut the middle from. The total is 68: the left cap
    // takes columns 0 to 19, the middle 30 to 49 and the right cap 60 to 67. The corners, radius
    // 5, fall wholly inside the caps, so the middle can be stretched sideways without distorting a
    // curve.
    const int total = leftW + 40 + rightW;
    const QImage whole = bar(base, total);
    const QString pre = QString::fromLatin1(prefix);

    QImage left = whole.copy(0, 0, leftW, barH);
    QImage mid = whole.copy(leftW + 10, 0, 20, barH);
    QImage right = whole.copy(total - rightW, 0, rightW, barH);

    save(left, qPrintable(pre + QStringLiteral("left")));
    save(mid, qPrintable(pre + QStringLiteral("mid")));
    save(right, qPrintable(pre + QStringLiteral("right")));

    // The cap of every ordinary bar; the green numbers are drawn over it.
    save(left, qPrintable(pre + QStringLiteral("left_showNum")));

    // Sticky without a digit: a small warm dot on the cap.
    QImage sticky = left;
    // The copy shares its pixels with left until painting starts and then gets its own, so left
    // stays plain for the action cap made from it further down.
    paint(sticky, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(QPointF(11.0, barH / 2.0), 3.0, 3.0);
    });
    save(sticky, qPrintable(pre + QStringLiteral("left_sticky")));

    // The selected bar's cap hints at the menu behind the left strip.
    QImage action = left;
    paint(action, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        // The shade is taken from the base, so the dots stand out against the dark and the light
        // bar alike. Their centres lie at y 8, 12 and 16, in the same column as the sticky dot.
        p.setBrush(base.darker(170));
        for (int i = -1; i <= 1; ++i)
            p.drawEllipse(QPointF(11.0, barH / 2.0 + i * 4.0), 1.1, 1.1);
    });
    save(action, qPrintable(pre + QStringLiteral("left_showNum_action")));
}

// Draws the dark disc, then hands the painter to glyph with a round-capped light pen and no brush,
// so a glyph need only draw its strokes. Coordinates are pixels of the 16 x 16 canvas, whose
// centre is (8, 8).
QImage smallBox(const std::function<void(QPainter &)> &glyph)
{
    QImage image = canvas(16, 16);
    paint(image, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 42, 48, 220));
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setPen(QPen(paper, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        glyph(p);
    });
    return image;
}

// --- window chrome ---------------------------------------------------------

QImage closeBox(bool pressed)
{
    // Both states share one geometry, with circle and cross centred on (15, 15), so swapping the
    // images changes the colours without moving anything. The circle leaves a clear margin of
    // about 6 pixels around it.
    QImage image = canvas(30, 30);
    paint(image, [&](QPainter &p) {
        const QRectF circle(6.5, 6.5, 17, 17);
        p.setPen(QPen(QColor(255, 255, 255, pressed ? 255 : 210), 1.2));
        p.setBrush(pressed ? QColor(150, 50, 50, 235) : QColor(30, 32, 38, 220));
        p.drawEllipse(circle);
        p.setPen(QPen(paper, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11.5, 11.5), QPointF(18.5, 18.5));
        p.drawLine(QPointF(18.5, 11.5), QPointF(11.5, 18.5));
    });
    return image;
}

// The preview pane's panel: a lighter, bordered rounded rectangle drawn whole
// and cut into nine pieces of 12 x 12.
void ninePart()
{
    // The corner radius of 9 must stay below the piece size, so that each curve lies inside a
    // corner piece and the edge pieces are uniform along their length. The half-pixel inset puts
    // the 1-pixel border exactly on the outermost rows and columns of the 36 x 36 image.
    constexpr int c = 12;
    QImage whole = canvas(3 * c, 3 * c);
    paint(whole, [&](QPainter &p) {
        const QRectF r(0.5, 0.5, 3 * c - 1.0, 3 * c - 1.0);
        p.setPen(QPen(QColor(255, 255, 255, 70), 1));
        p.setBrush(QColor(255, 255, 255, 22));
        p.drawPath(rounded(r, 9));
    });
    // The table follows the position in the image, row first. Row 1, column 2, for instance, is
    // cut at x 24, y 12 and saved as magic_carpet_mid_right.
    const char *names[3][3] = {
        {"magic_carpet_top_left", "magic_carpet_top_mid", "magic_carpet_top_right"},
        {"magic_carpet_mid_left", "magic_carpet_middle", "magic_carpet_mid_right"},
        {"magic_carpet_bottom_left", "magic_carpet_bottom_mid", "magic_carpet_bottom_right"},
    };
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            save(whole.copy(col * c, row * c, c, c), names[row][col]);
}

// The inset of 0.75 is half the border width, so the whole stroke stays inside the image. It
// applies without a border too, so both kinds of panel have the same outline.
QImage roundedPanel(int w, int h, const QColor &fill, bool border)
{
    QImage image = canvas(w, h);
    paint(image, [&](QPainter &p) {
        p.setPen(border ? QPen(QColor(255, 255, 255, 230), 1.5) : QPen(Qt::NoPen));
        p.setBrush(fill);
        p.drawPath(rounded(QRectF(0.75, 0.75, w - 1.5, h - 1.5), 16));
    });
    return image;
}

// The mark of the program: a clipboard with three lines of text and a folded
// corner, drawn into a square of side s.
void drawMark(QPainter &p, const QRectF &box, const QColor &line, const QColor &fill)
{
    // Every measure is a fraction of the width and the height is never read, so the box has to be
    // square. The painter is left with this function's pen and no brush, and callers that draw on
    // afterwards set their own.
    const qreal s = box.width();
    const qreal x = box.x();
    const qreal y = box.y();
    const QRectF board(x + s * 0.2, y + s * 0.14, s * 0.6, s * 0.76);
    // The stroke grows with the mark but never gets thinner than one pixel: a side of 88 gives
    // 4.84, a side of 20 gives 1.1, and below about 18 the minimum applies.
    p.setPen(QPen(line, qMax<qreal>(1.0, s * 0.055), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawRoundedRect(board, s * 0.08, s * 0.08);
    // The clip at the top.
    p.setBrush(line);
    // Filled with the line colour and drawn after the board, the clip covers the middle of the
    // board's top edge, which runs through it at 0.14 of the side.
    p.drawRoundedRect(QRectF(x + s * 0.37, y + s * 0.08, s * 0.26, s * 0.12), s * 0.04, s * 0.04);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const qreal ly = y + s * (0.40 + i * 0.14);
        // The last of the three lines ends earlier, like the end of a paragraph.
        const qreal right = i == 2 ? 0.58 : 0.68;
        p.drawLine(QPointF(x + s * 0.32, ly), QPointF(x + s * right, ly));
    }
}

QImage splash()
{
    constexpr int w = 360;
    constexpr int h = 170;
    QImage image = canvas(w, h);
    paint(image, [&](QPainter &p) {
        p.setPen(QPen(QColor(255, 255, 255, 60), 1));
        p.setBrush(QColor(28, 30, 36, 200));
        p.drawPath(rounded(QRectF(8.5, 8.5, w - 17.0, h - 17.0), 14));
        // The mark spans y 41 to 129, which centres it on the 170-pixel height.
        drawMark(p, QRectF(34, 41, 88, 88), paper, QColor(255, 255, 255, 30));
        QFont title(QStringLiteral("DejaVu Sans"));
        // Sizes are given in pixels rather than points, so the text fits its rectangles whatever
        // resolution the platform reports.
        title.setPixelSize(34);
        title.setWeight(QFont::Light);
        p.setFont(title);
        p.setPen(paper);
        p.drawText(QRectF(140, 48, 200, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tessaline"));
        QFont small(QStringLiteral("DejaVu Sans"));
        small.setPixelSize(12);
        p.setFont(small);
        p.setPen(QColor(255, 255, 255, 150));
        p.drawText(QRectF(142, 92, 200, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("clipboard history"));
        p.drawText(QRectF(142, 110, 200, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Ctrl+Shift+V to open"));
    });
    return image;
}

QImage menuItem()
{
    QImage image = canvas(22, 22);
    paint(image, [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 42, 48, 230));
        p.drawRoundedRect(QRectF(0.5, 0.5, 21, 21), 5, 5);
        drawMark(p, QRectF(1, 1, 20, 20), paper, Qt::transparent);
    });
    return image;
}

// --- preview pictures ------------------------------------------------------

QImage cards()
{
    QImage image = canvas(169, 169);
    paint(image, [&](QPainter &p) {
        const QRectF card(44, 30, 82, 110);
        // The cards are painted in this order, so the upright one, at 0 degrees, ends up on top.
        const qreal angles[3] = {-12, 6, 0};
        const QColor fills[3] = {QColor(0xd7, 0xdb, 0xe2), QColor(0xe4, 0xe7, 0xec), QColor(0xf4, 0xf5, 0xf7)};
        for (int i = 0; i < 3; ++i) {
            p.save();
            // Moving to the centre, rotating and moving back turns the card about its own centre
            // instead of the canvas origin. The save and restore around it keep one card's
            // rotation from adding to the next.
            p.translate(card.center());
            p.rotate(angles[i]);
            p.translate(-card.center());
            p.setPen(QPen(QColor(90, 96, 108), 1.5));
            p.setBrush(fills[i]);
            p.drawRoundedRect(card, 6, 6);
            p.restore();
        }
        // The text lines are drawn after the loop, with the rotation undone, so they lie straight
        // on the top card.
        p.setPen(QPen(QColor(150, 156, 168), 3, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(58, 58 + i * 16), QPointF(i == 3 ? 94 : 112, 58 + i * 16));
    });
    return image;
}

QImage movie()
{
    QImage image = canvas(128, 128);
    paint(image, [&](QPainter &p) {
        // The gradient's centre is up and left of the disc's centre at (64, 64), which reads as
        // light falling from that side. Beyond the radius of 70 the darker end colour simply
        // continues.
        QRadialGradient g(QPointF(52, 44), 70);
        g.setColorAt(0, quietBlue.lighter(130));
        g.setColorAt(1, quietBlue.darker(140));
        p.setPen(QPen(QColor(60, 70, 90), 2));
        p.setBrush(g);
        p.drawEllipse(QRectF(10, 10, 108, 108));
        QPainterPath play;
        play.moveTo(52, 38);
        play.lineTo(92, 64);
        play.lineTo(52, 90);
        play.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawPath(play);
    });
    return image;
}

QImage layoutDocument()
{
    QImage image = canvas(128, 128);
    paint(image, [&](QPainter &p) {
        p.setPen(QPen(QColor(90, 96, 108), 2));
        p.setBrush(QColor(0xf4, 0xf5, 0xf7));
        p.drawRoundedRect(QRectF(22, 10, 84, 108), 5, 5);
        p.setPen(Qt::NoPen);
        p.setBrush(quietBlue);
        p.drawRect(QRectF(32, 22, 64, 30));
        p.setBrush(QColor(170, 176, 188));
        // Rows alternate between 64 and 46 wide, starting at y 62 and 12 apart.
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(32, 62 + i * 12, i % 2 ? 46 : 64, 5));
    });
    return image;
}

QImage checkerboard(int w, int h)
{
    QImage image = canvas(w, h);
    paint(image, [&](QPainter &p) {
        // The cells are whole pixels and need hard edges, so smoothing is switched off for this
        // picture.
        p.setRenderHint(QPainter::Antialiasing, false);
        constexpr int cell = 8;
        // x and y are multiples of the cell size, so (x + y) / cell is column plus row: (8, 0)
        // gives 1, the darker grey, and (8, 8) gives 2, the lighter. Where the size is no multiple
        // of 8 the last cells are clipped; at width 178 the final column shows 2 pixels.
        for (int y = 0; y < h; y += cell)
            for (int x = 0; x < w; x += cell)
                p.fillRect(x, y, cell, cell, ((x + y) / cell) % 2 ? QColor(200, 200, 204) : QColor(240, 240, 242));
    });
    return image;
}

QImage folder()
{
    QImage image = canvas(128, 128);
    paint(image, [&](QPainter &p) {
        QPainterPath tab;
        // The tab goes first because the body, starting at y 32, then covers its lower 12 pixels
        // and hides the rounded bottom corners.
        tab.addRoundedRect(QRectF(10, 22, 46, 22), 5, 5);
        p.setPen(Qt::NoPen);
        p.setBrush(quietBlue.darker(115));
        p.drawPath(tab);
        QLinearGradient g(0, 32, 0, 112);
        g.setColorAt(0, quietBlue.lighter(118));
        g.setColorAt(1, quietBlue);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(8, 32, 112, 82), 7, 7);
        drawMark(p, QRectF(38, 40, 52, 52), QColor(255, 255, 255, 235), Qt::transparent);
    });
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // Text needs a font database, which needs a platform; none is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen during construction, so the variable has to be set before this line.
    // The constructor also takes Qt's own options out of argc and argv, so the check below counts
    // only what remains.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-resources <folder>\n");
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    // mkpath creates missing parent folders as well and accepts a folder that is already there.
    QDir().mkpath(outDir);

    // The two calls differ only in prefix and grey, so both sets have the same pieces in the same
    // sizes and one can replace the other.
    buttonPieces("magic_carpet_button_", QColor(0x6a, 0x6e, 0x78));
    buttonPieces("magic_carpet_button_down_", QColor(0xdc, 0xde, 0xe3));
    save(smallBox([](QPainter &p) {
             // A pencil.
             p.drawLine(QPointF(5.2, 10.8), QPointF(10.3, 5.7));
             // This short stroke continues the shaft along the same diagonal, where x + y is 16,
             // and forms the tip.
             p.drawLine(QPointF(5.0, 11.0), QPointF(4.7, 11.3));
         }),
         "edit");
    save(smallBox([](QPainter &p) {
             p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
             p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
         }),
         "delete");

    save(closeBox(false), "closebox");
    save(closeBox(true), "closebox_pressed");
    ninePart();

    // Opaque white inside the rounded rectangle and transparent at the corners, in the same 178 x
    // 280 size as colorPreviewBG.
    QImage mask = canvas(178, 280);
    paint(mask, [](QPainter &p) {
        p.fillPath(rounded(QRectF(0, 0, 178, 280), 6), Qt::white);
    });
    save(mask, "previewMask");

    // Alpha 77 of 255 is about 30 percent black; panelMask uses the same fill and adds the white
    // border.
    save(roundedPanel(64, 64, QColor(0, 0, 0, 77), false), "background");
    save(roundedPanel(300, 110, QColor(0, 0, 0, 77), true), "panelMask");
    save(splash(), "Splash");
    save(menuItem(), "MenuItem");
    save(cards(), "cards");
    save(movie(), "QuickTime");
    save(layoutDocument(), "freeway");
    save(checkerboard(178, 280), "colorPreviewBG");
    save(folder(), "TessalineFolder");

    // The count comes from save, so it is 35 when every image was written and lower by one for
    // each failure.
    std::printf("%d images written to %s\n", written, qPrintable(outDir));
    return 0;
}
