// Plays a screenshot tool: copies a large picture with QClipboard::setImage()
// and stays the clipboard's owner until another program takes the clipboard.
// Qt then offers the picture in every encoding that QImageWriter writes and
// converts it anew for each request, as such tools do.
//
//   image_owner [--size WxH] [--png FILE]
//
// --size   the picture's size (3840x2160 by default)
// --png    also writes the PNG that Qt serves for image/png to FILE
//
// Prints "offering" once it owns the clipboard.

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Something like a screen: a gradient desktop, flat windows, and a band of
// photo-like noise that compresses badly. The same every run.
QImage screenLikePicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x * 255 / size.width(), y * 255 / size.height(), 160);
    }
    QRandomGenerator random(42);
    for (int i = 0; i < 120; ++i) {
        const int w = random.bounded(size.width() / 8, size.width() / 2);
        const int h = random.bounded(size.height() / 8, size.height() / 2);
        const int left = random.bounded(size.width() - w);
        const int top = random.bounded(size.height() - h);
        const QRgb colour = qRgb(random.bounded(256), random.bounded(256), random.bounded(256));
        for (int y = top; y < top + h; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = left; x < left + w; ++x)
                line[x] = colour;
        }
    }
    const int bandTop = size.height() / 3;
    const int bandHeight = size.height() / 10;
    for (int y = bandTop; y < bandTop + bandHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QSize size(3840, 2160);
    QString pngFile;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == u"--size"_s) {
            const QStringList parts = args.at(i + 1).split(u'x');
            if (parts.size() == 2)
                size = QSize(parts.at(0).toInt(), parts.at(1).toInt());
        } else if (args.at(i) == u"--png"_s) {
            pngFile = args.at(i + 1);
        }
    }
    if (size.isEmpty()) {
        std::fprintf(stderr, "usage: image_owner [--size WxH] [--png FILE]\n");
        return 2;
    }

    const QImage picture = screenLikePicture(size);
    if (!pngFile.isEmpty()) {
        // Qt's clipboard encodes image/png with QImage::save(buffer, "PNG").
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        QFile file(pngFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size()) {
            std::fprintf(stderr, "[-] cannot write %s\n", qPrintable(pngFile));
            return 2;
        }
    }

    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setImage(picture, QClipboard::Clipboard);
    QObject::connect(clipboard, &QClipboard::changed, &app, [clipboard](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    QTimer::singleShot(300000, &app, &QCoreApplication::quit);
    std::printf("offering\n");
    std::fflush(stdout);
    return app.exec();
}
