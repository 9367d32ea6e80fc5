/*
 * Builds small imitations of the kernel's HID device tree in temporary folders and checks whether
 * HidMice finds the maker's mouse in them. Each row of devices_data is a list of text specs;
 * devices turns them into folders and links through addDevice, then passes the root of that tree
 * to hasMightyMouse, so the machine's real devices play no part. A separate test leaves the device
 * folder out and captures the message on stderr. The parsing of vendor numbers from device names
 * is tested on its own, without a tree.
 */
#include "HidMice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

// Finding the maker's own mouse in a /sys tree made by the test: each row
// lays out the HID devices, as the kernel names them, with their driver
// link and input handlers.
class TestHidMice : public QObject
{
    Q_OBJECT

    // One device of the fake tree: "0005:05AC:030D.0001 driver=magicmouse
    // mouse" (the driver link and a mouse input handler are optional).
    static void addDevice(const QString &sysRoot, const QString &spec)
    {
        // The first word is the device's folder name and the rest are options, so
        // "0005:05AC:0269.0002 driver=magicmouse" makes one device with a driver link and no input
        // handler.
        const QStringList parts = spec.split(QLatin1Char(' '));
        const QString device = sysRoot + QStringLiteral("/devices/virtual/hid/") + parts.at(0);
        QVERIFY(QDir().mkpath(device));
        // As in sysfs: the bus folder links to the device's real folder.
        QVERIFY(QFile::link(device, sysRoot + QStringLiteral("/bus/hid/devices/") + parts.at(0)));
        for (const QString &part : parts.mid(1)) {
            if (part.startsWith(QStringLiteral("driver="))) {
                // "driver=" is seven characters long, so mid(7) leaves the bare name. It becomes
                // the last part of the link's target, which is where the driver's name can be
                // read.
                const QString driver = sysRoot + QStringLiteral("/bus/hid/drivers/") + part.mid(7);
                QVERIFY(QDir().mkpath(driver));
                QVERIFY(QFile::link(driver, device + QStringLiteral("/driver")));
            } else if (part == QStringLiteral("mouse")) {
                QVERIFY(QDir().mkpath(device + QStringLiteral("/input/input7/mouse2")));
            } else if (part == QStringLiteral("keyboard")) {
                QVERIFY(QDir().mkpath(device + QStringLiteral("/input/input8/event4")));
            }
        }
    }

private slots:
    // The rows fix the rule: vendor 05AC is required, together with either the magicmouse driver,
    // spelled exactly so, or a mouse input handler. The maker's keyboard has the vendor but
    // neither of the others, and the 1234 device has both others but not the vendor.
    void devices_data()
    {
        QTest::addColumn<QStringList>("devices");
        QTest::addColumn<bool>("found");
        QTest::newRow("no devices") << QStringList{} << false;
        QTest::newRow("wireless mouse, its own driver")
            << QStringList{QStringLiteral("0005:05AC:030D.0001 driver=magicmouse mouse")} << true;
        QTest::newRow("driver alone is enough")
            << QStringList{QStringLiteral("0005:05AC:0269.0002 driver=magicmouse")} << true;
        QTest::newRow("wired mouse on the generic driver")
            << QStringList{QStringLiteral("0003:05AC:0304.0003 driver=hid-generic mouse")} << true;
        QTest::newRow("second of two devices")
            << QStringList{QStringLiteral("0003:046D:C077.0001 driver=hid-generic mouse"),
                           QStringLiteral("0005:05AC:030D.0002 driver=magicmouse mouse")}
            << true;
        QTest::newRow("another maker's mouse")
            << QStringList{QStringLiteral("0003:046D:C077.0001 driver=hid-generic mouse")} << false;
        QTest::newRow("the maker's keyboard")
            << QStringList{QStringLiteral("0003:05AC:024F.0001 driver=apple keyboard")} << false;
        QTest::newRow("driver name in other letter case")
            << QStringList{QStringLiteral("0005:05AC:030D.0001 driver=MagicMouse")} << false;
        QTest::newRow("the maker's driver on another maker's device")
            << QStringList{QStringLiteral("0005:1234:030D.0001 driver=magicmouse mouse")} << false;
        QTest::newRow("not a device name")
            << QStringList{QStringLiteral("05AC driver=magicmouse mouse")} << false;
    }

    void devices()
    {
        QFETCH(QStringList, devices);
        QFETCH(bool, found);
        QTemporaryDir sys;
        // Made even when the row has no devices, so that "no devices" tests an empty folder and
        // not a missing one.
        QVERIFY(QDir().mkpath(sys.path() + QStringLiteral("/bus/hid/devices")));
        for (const QString &device : devices)
            addDevice(sys.path(), device);
        QCOMPARE(HidMice::hasMightyMouse(sys.path()), found);
    }

    void unreadableFolderSaysSoOnStderr()
    {
        QTemporaryDir sys;
        char captured[] = "/tmp/tessaline-stderr.XXXXXX";
        const int capture = ::mkstemp(captured);
        QVERIFY(capture >= 0);
        // Text still buffered must go to the real stderr before descriptor 2 is replaced, or it
        // would land in the capture file.
        std::fflush(stderr);
        const int savedStderr = ::dup(STDERR_FILENO);
        ::dup2(capture, STDERR_FILENO);

        // Nothing is checked until stderr is restored: a failing QVERIFY returns at once and would
        // leave descriptor 2 pointing at the file.
        const bool found = HidMice::hasMightyMouse(sys.path()); // no bus/hid/devices

        std::fflush(stderr);
        ::dup2(savedStderr, STDERR_FILENO);
        ::close(savedStderr);
        // Opened again by name to get a read position at the start; the position of the capture
        // descriptor is behind the text just written.
        QFile file(QString::fromLatin1(captured));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray said = file.readAll();
        ::close(capture);
        ::unlink(captured);
        QVERIFY(!found);
        QCOMPARE(said, QByteArray("No matching HID class devices found."));
    }

    // The vendor is the second field, and it must have exactly four hex digits in either letter
    // case. "5AC" is refused with -1 and not read as 0x05AC.
    void vendorOfDeviceName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("vendor");
        QTest::newRow("usb") << QStringLiteral("0003:05AC:0304.0001") << 0x05AC;
        QTest::newRow("lower case hex") << QStringLiteral("0005:05ac:030d.0001") << 0x05AC;
        QTest::newRow("short field") << QStringLiteral("0003:5AC:0304.0001") << -1;
        QTest::newRow("no fields") << QStringLiteral("hidraw0") << -1;
    }

    void vendorOfDeviceName()
    {
        QFETCH(QString, name);
        QFETCH(int, vendor);
        QCOMPARE(HidMice::vendorOfDeviceName(name), vendor);
    }
};

QTEST_GUILESS_MAIN(TestHidMice)
#include "tst_hidmice.moc"
