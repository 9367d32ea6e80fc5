#include "MemoryKeyboard.h"
#include "X11KeyCodes.h"

#include <QTest>

// The table between the virtual key codes and the X keycodes (evdev + 8), and
// the memory keyboard the other tests rely on.
class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void keysOfThePasteEngine()
    {
        QCOMPARE(X11KeyCodes::xKeyCode(9), quint8(55));   // V
        QCOMPARE(X11KeyCodes::xKeyCode(47), quint8(60));  // full stop
        QCOMPARE(X11KeyCodes::xKeyCode(55), quint8(37));  // Command: left Ctrl
        QCOMPARE(X11KeyCodes::xKeyCode(56), quint8(50));  // Shift
        QCOMPARE(X11KeyCodes::xKeyCode(58), quint8(64));  // Option: left Alt
        QCOMPARE(X11KeyCodes::xKeyCode(59), quint8(133)); // Control: left Super
    }

    void wholeKeyboard_data()
    {
        QTest::addColumn<int>("virtualKey");
        QTest::addColumn<int>("xKey");
        QTest::newRow("A") << 0 << 38;
        QTest::newRow("Q") << 12 << 24;
        QTest::newRow("1") << 18 << 10;
        QTest::newRow("0") << 29 << 19;
        QTest::newRow("Return") << 36 << 36;
        QTest::newRow("Tab") << 48 << 23;
        QTest::newRow("Space") << 49 << 65;
        QTest::newRow("Delete") << 51 << 22;
        QTest::newRow("Escape") << 53 << 9;
        QTest::newRow("keypad Enter") << 76 << 104;
        QTest::newRow("F1") << 122 << 67;
        QTest::newRow("F5") << 96 << 71;
        QTest::newRow("F12") << 111 << 96;
        QTest::newRow("F13") << 105 << 191;
        QTest::newRow("F15") << 113 << 193;
        QTest::newRow("Home") << 115 << 110;
        QTest::newRow("End") << 119 << 115;
        QTest::newRow("PgUp") << 116 << 112;
        QTest::newRow("PgDn") << 121 << 117;
        QTest::newRow("forward delete") << 117 << 119;
        QTest::newRow("left") << 123 << 113;
        QTest::newRow("right") << 124 << 114;
        QTest::newRow("down") << 125 << 116;
        QTest::newRow("up") << 126 << 111;
    }
    void wholeKeyboard()
    {
        QFETCH(int, virtualKey);
        QFETCH(int, xKey);
        QCOMPARE(int(X11KeyCodes::xKeyCode(quint8(virtualKey))), xKey);
        QCOMPARE(X11KeyCodes::virtualKeyCode(quint8(xKey)), virtualKey);
    }

    void tableIsOneToOne()
    {
        for (int vk = 0; vk < 128; ++vk) {
            const quint8 x = X11KeyCodes::xKeyCode(quint8(vk));
            if (x)
                QCOMPARE(X11KeyCodes::virtualKeyCode(x), vk);
        }
        QCOMPARE(X11KeyCodes::xKeyCode(0x34), quint8(0)); // no such key
        QCOMPARE(X11KeyCodes::xKeyCode(200), quint8(0));
        QCOMPARE(X11KeyCodes::virtualKeyCode(0), -1);
    }

    void memoryKeyboardLayouts()
    {
        MemoryKeyboard keyboard;
        QCOMPARE(keyboard.translateKey(9), U'v');
        QCOMPARE(keyboard.translateKey(11), U'b');
        QCOMPARE(keyboard.translateKey(0), U'a');
        keyboard.useDvorak();
        QCOMPARE(keyboard.translateKey(9), U'k');
        QCOMPARE(keyboard.translateKey(47), U'v');
    }

    void memoryKeyboardRefusesTakenAndDoubleRegistrations()
    {
        MemoryKeyboard keyboard;
        KeyboardServices::HotKeyRef ref = 0;
        QCOMPARE(keyboard.registerHotKey(9, 768, 1, 1, &ref), KeyboardServices::noErr);
        QVERIFY(ref);
        KeyboardServices::HotKeyRef again = 5;
        QCOMPARE(keyboard.registerHotKey(9, 768, 1, 2, &again),
                 KeyboardServices::eventHotKeyExistsErr);
        QCOMPARE(again, KeyboardServices::HotKeyRef(0));
        keyboard.unregisterHotKey(ref);
        keyboard.unregisterHotKey(0);
        QVERIFY(keyboard.registrations.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
