// Draws Tessaline's application icon, a clipboard on a dark rounded square,
// at every size of the hicolor theme, as tessaline-<size>.png into the
// folder given on the command line. The drawing is that of tessaline.svg,
// on a 256 x 256 grid.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cstdio>

namespace {

QImage icon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    const QColor light(0xf2, 0xf2, 0xf2);
    QPainterPath square;
    square.addRoundedRect(QRectF(8, 8, 240, 240), 40, 40);
    p.fillPath(square, QColor(0x2b, 0x2e, 0x34));
    p.setPen(QPen(light, 14));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(66, 48, 124, 164), 18, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawRoundedRect(QRectF(98, 34, 60, 30), 10, 10);
    p.drawRoundedRect(QRectF(92, 104, 72, 12), 6, 6);
    p.drawRoundedRect(QRectF(92, 134, 72, 12), 6, 6);
    p.drawRoundedRect(QRectF(92, 164, 48, 12), 6, 6);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icons <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString path = QStringLiteral("%1/tessaline-%2.png").arg(folder).arg(size);
        if (!icon(size).save(path)) {
            std::fprintf(stderr, "can't write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
