// The encodings of a stored picture made ahead of any request on the
// conversion thread: what they hold, the word that each is made, and owners
// that go before their encodings are done.
#include "PictureConversions.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace {

// A half transparent red square on a fully transparent ground.
QByteArray storedPng()
{
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 8; y < 40; ++y) {
        for (int x = 8; x < 56; ++x)
            image.setPixelColor(x, y, QColor(255, 0, 0, 255));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestPictureConversions : public QObject
{
    Q_OBJECT
private slots:
    void encodingsAreMadeAndAnnounced_data()
    {
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("onWhite"); // no alpha: transparent parts laid on white
        QTest::newRow("BMP") << QStringLiteral("image/bmp") << QByteArray("bmp") << true;
        QTest::newRow("JPEG") << QStringLiteral("image/jpeg") << QByteArray("jpeg") << true;
        QTest::newRow("TIFF") << QStringLiteral("image/tiff") << QByteArray("tiff") << false;
    }
    void encodingsAreMadeAndAnnounced()
    {
        QFETCH(QString, mimeType);
        QFETCH(QByteArray, format);
        QFETCH(bool, onWhite);
        PictureConversions conversions(storedPng(), {mimeType});
        QSignalSpy converted(&conversions, &PictureConversions::converted);
        QThread *announcedOn = nullptr;
        connect(&conversions, &PictureConversions::converted, this,
                [&](const QString &) { announcedOn = QThread::currentThread(); });
        const QByteArray bytes = conversions.bytesFor(mimeType);
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(conversions.readyBytesFor(mimeType).value_or(QByteArray()), bytes);
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        QCOMPARE(reader.format(), format);
        const QImage image = reader.read();
        QCOMPARE(image.size(), QSize(64, 48));
        const QColor red = image.pixelColor(30, 20);
        QVERIFY2(red.red() > 240 && red.green() < 16 && red.blue() < 16, qPrintable(red.name()));
        const QColor ground = image.pixelColor(2, 2);
        if (onWhite)
            QVERIFY2(ground.red() > 240 && ground.green() > 240 && ground.blue() > 240, qPrintable(ground.name()));
        else
            QCOMPARE(ground.alpha(), 0);
        // The word comes on the owner's thread.
        QTRY_COMPARE(converted.count(), 1);
        QCOMPARE(converted.first().at(0).toString(), mimeType);
        QCOMPARE(announcedOn, QThread::currentThread());
    }

    // What another thread keeps of the encodings can be read without
    // waiting, also after the owner has gone.
    void madeEncodingsOutliveTheirOwner()
    {
        PictureConversions::Made made;
        QByteArray bmp;
        {
            PictureConversions conversions(storedPng(), {QStringLiteral("image/bmp")});
            made = conversions.made();
            bmp = conversions.bytesFor(QStringLiteral("image/bmp"));
            QVERIFY(!bmp.isEmpty());
        }
        QCOMPARE(made.readyBytesFor(QStringLiteral("image/bmp")).value_or(QByteArray()), bmp);
        QVERIFY(!made.readyBytesFor(QStringLiteral("image/jpeg")).has_value());
        QVERIFY(!PictureConversions::Made().readyBytesFor(QStringLiteral("image/bmp")).has_value());
    }

    void unknownTypesAndUnreadablePicturesGiveNothing()
    {
        PictureConversions unreadable(QByteArray("no picture"), {QStringLiteral("image/bmp")});
        QVERIFY(unreadable.bytesFor(QStringLiteral("image/bmp")).isEmpty());
        PictureConversions conversions(storedPng(), {QStringLiteral("image/bmp")});
        QVERIFY(conversions.bytesFor(QStringLiteral("image/gif")).isEmpty());
    }

    void ownersMayGoBeforeTheirEncodingsAreMade()
    {
        // A picture large enough to be under way when its owner goes; the
        // owners after it get theirs all the same.
        QImage large(3000, 2000, QImage::Format_RGB32);
        large.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        large.save(&buffer, "PNG");
        for (int i = 0; i < 5; ++i)
            delete new PictureConversions(bytes, {QStringLiteral("image/bmp"), QStringLiteral("image/tiff")});
        PictureConversions last(storedPng(), {QStringLiteral("image/jpeg")});
        QVERIFY(!last.bytesFor(QStringLiteral("image/jpeg")).isEmpty());
    }
};

QTEST_MAIN(TestPictureConversions)
#include "tst_pictureconversions.moc"
