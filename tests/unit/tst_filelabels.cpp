// File labels: the index from the Finder information attribute and the
// colour of each index.
#include "FileLabels.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/xattr.h>

#include <cerrno>

// Checks FileLabels from three sides: the colour table alone, the bit arithmetic on Finder flags,
// and the whole path from a real file's extended attribute to its label. A failure only in
// labelOfFile therefore points at reading the attribute, not at the mask.
class FileLabelsTest : public QObject
{
    Q_OBJECT
private slots:
    void colours_data();
    void colours();
    void labelFromFlags_data();
    void labelFromFlags();
    void labelOfFile_data();
    void labelOfFile();
    void fileWithoutAttribute();
};

// The last two rows lie outside 0 to 7 and must give the same black as index 0, so the colour
// alone cannot tell "no label" from a bad index.
void FileLabelsTest::colours_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<float>("red");
    QTest::addColumn<float>("green");
    QTest::addColumn<float>("blue");
    QTest::newRow("none") << 0 << 0.0f << 0.0f << 0.0f;
    QTest::newRow("grey") << 1 << 0.662f << 0.662f << 0.662f;
    QTest::newRow("green") << 2 << 0.651f << 0.8667f << 0.223f;
    QTest::newRow("purple") << 3 << 0.796f << 0.517f << 0.854f;
    QTest::newRow("blue") << 4 << 0.274f << 0.619f << 1.0f;
    QTest::newRow("yellow") << 5 << 0.941f << 0.871f << 0.219f;
    QTest::newRow("red") << 6 << 1.0f << 0.345f << 0.341f;
    QTest::newRow("orange") << 7 << 1.0f << 0.662f << 0.219f;
    QTest::newRow("above the table") << 9 << 0.0f << 0.0f << 0.0f;
    QTest::newRow("negative") << -1 << 0.0f << 0.0f << 0.0f;
}

void FileLabelsTest::colours()
{
    QFETCH(int, index);
    QFETCH(float, red);
    QFETCH(float, green);
    QFETCH(float, blue);
    const QColor colour = FileLabels::labelColorForIndex(index);
    // QColor keeps 16 bits per component.
    const float step = 1.0f / 65535;
    // Storing a float in 16 bits moves it slightly: 0.662 becomes 43384 of 65535, so an exact
    // comparison would fail. One step is the largest difference accepted.
    QVERIFY(qAbs(colour.redF() - red) <= step);
    QVERIFY(qAbs(colour.greenF() - green) <= step);
    QVERIFY(qAbs(colour.blueF() - blue) <= step);
    QCOMPARE(colour.alphaF(), 1.0f);
}

// The label is the three bits under mask 0x000E, shifted right by one. 0x400C leaves 0x000C, which
// gives 6; 0xFFF1 has none of the three bits and gives 0.
void FileLabelsTest::labelFromFlags_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("label");
    QTest::newRow("no label") << 0x0000 << 0;
    QTest::newRow("bits 010") << 0x0004 << 2;
    QTest::newRow("all label bits") << 0x000E << 7;
    QTest::newRow("other flags ignored") << 0xFFF1 << 0;
    QTest::newRow("red among others") << 0x400C << 6;
}

void FileLabelsTest::labelFromFlags()
{
    QFETCH(int, flags);
    QFETCH(int, label);
    QCOMPARE(FileLabels::labelFromFinderFlags(quint16(flags)), label);
}

// The flags are bytes 8 and 9 of the attribute, high byte first. Orange reads as 0x010E, label 7;
// in the other byte order it would be 0x0E01, label 0. Nine bytes end after the high byte, so that
// row must give 0.
void FileLabelsTest::labelOfFile_data()
{
    QTest::addColumn<QByteArray>("finderInfo");
    QTest::addColumn<int>("label");
    QByteArray green(32, '\0');
    green[9] = 0x04;
    QByteArray orange(32, '\0');
    orange[8] = 0x01; // the high byte holds other flags
    orange[9] = 0x0E;
    QByteArray shortInfo(9, '\0');
    QTest::newRow("green") << green << 2;
    QTest::newRow("orange") << orange << 7;
    QTest::newRow("too short to hold the flags") << shortInfo << 0;
}

void FileLabelsTest::labelOfFile()
{
    QFETCH(QByteArray, finderInfo);
    QFETCH(int, label);
    QTemporaryDir folder(QDir::homePath() + QStringLiteral("/labels-XXXXXX"));
    const QString path = folder.filePath(QStringLiteral("labelled.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The size is passed separately because the value is full of zero bytes.
    if (::setxattr(QFile::encodeName(path).constData(), "user.com.apple.FinderInfo", finderInfo.constData(),
                   size_t(finderInfo.size()), 0)
        != 0) {
        if (errno == ENOTSUP || errno == EPERM)
            QSKIP("this file system keeps no user extended attributes");
        QFAIL(qPrintable(QStringLiteral("setxattr: ") + QString::fromLocal8Bit(strerror(errno))));
    }
    QCOMPARE(FileLabels::finderLabelOfPath(path), label);
}

void FileLabelsTest::fileWithoutAttribute()
{
    QTemporaryDir folder(QDir::homePath() + QStringLiteral("/labels-XXXXXX"));
    const QString path = folder.filePath(QStringLiteral("plain.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // A file without the attribute, a missing file and an empty path all give 0, so callers get no
    // separate sign of an error.
    QCOMPARE(FileLabels::finderLabelOfPath(path), 0);
    QCOMPARE(FileLabels::finderLabelOfPath(folder.filePath(QStringLiteral("missing"))), 0);
    QCOMPARE(FileLabels::finderLabelOfPath(QString()), 0);
}

QTEST_GUILESS_MAIN(FileLabelsTest)
#include "tst_filelabels.moc"
