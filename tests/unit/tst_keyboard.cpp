/*
 * Checks the two-way table between virtual key codes and X keycodes, then the memory keyboard
 * itself. The table is compared in both directions with a list written out by hand, and a sweep
 * over codes 0 to 127 finds pairs that do not map back. The memory keyboard is tested for its two
 * layouts and for its answer to a combination registered twice. The tests share no state, so their
 * order does not matter.
 */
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
        // V is 47 in evdev, hence 55 here. The same number can mean different keys on the two
        // sides: virtual code 55 is Command.
        QCOMPARE(X11KeyCodes::xKeyCode(9), quint8(55));   // V
        QCOMPARE(X11KeyCodes::xKeyCode(47), quint8(60));  // full stop
        // The modifiers change roles on the way: a paste sent as Command plus key 9 arrives as
        // left Ctrl plus V.
        QCOMPARE(X11KeyCodes::xKeyCode(55), quint8(37));  // Command: left Ctrl
        QCOMPARE(X11KeyCodes::xKeyCode(56), quint8(50));  // Shift
        QCOMPARE(X11KeyCodes::xKeyCode(58), quint8(64));  // Option: left Alt
        QCOMPARE(X11KeyCodes::xKeyCode(59), quint8(133)); // Control: left Super
    }

    // Every key of the keyboard against the X keycodes of the standard evdev
    // keymap (xkb-data's keycodes/evdev), written out here as the oracle.
    void wholeKeyboard_data()
    {
        // Virtual codes are written in hex and X keycodes in decimal. Both columns are int,
        // because the reverse lookup returns an int that can be -1.
        QTest::addColumn<int>("virtualKey");
        QTest::addColumn<int>("xKey");
        QTest::newRow("A") << 0x00 << 38;
        QTest::newRow("S") << 0x01 << 39;
        QTest::newRow("D") << 0x02 << 40;
        QTest::newRow("F") << 0x03 << 41;
        // H and G cross over (4 to 43, 5 to 42), so no fixed offset links the two numberings.
        QTest::newRow("H") << 0x04 << 43;
        QTest::newRow("G") << 0x05 << 42;
        QTest::newRow("Z") << 0x06 << 52;
        QTest::newRow("X") << 0x07 << 53;
        QTest::newRow("C") << 0x08 << 54;
        QTest::newRow("V") << 0x09 << 55;
        QTest::newRow("B") << 0x0B << 56;
        QTest::newRow("Q") << 0x0C << 24;
        QTest::newRow("W") << 0x0D << 25;
        QTest::newRow("E") << 0x0E << 26;
        QTest::newRow("R") << 0x0F << 27;
        QTest::newRow("Y") << 0x10 << 29;
        QTest::newRow("T") << 0x11 << 28;
        QTest::newRow("O") << 0x1F << 32;
        QTest::newRow("U") << 0x20 << 30;
        QTest::newRow("I") << 0x22 << 31;
        QTest::newRow("P") << 0x23 << 33;
        QTest::newRow("L") << 0x25 << 46;
        QTest::newRow("J") << 0x26 << 44;
        QTest::newRow("K") << 0x28 << 45;
        QTest::newRow("N") << 0x2D << 57;
        QTest::newRow("M") << 0x2E << 58;
        QTest::newRow("1") << 0x12 << 10;
        QTest::newRow("2") << 0x13 << 11;
        QTest::newRow("3") << 0x14 << 12;
        QTest::newRow("4") << 0x15 << 13;
        // The virtual codes of 5 and 6 run against their places in the row, while the X side
        // counts evenly from 10 to 19.
        QTest::newRow("5") << 0x17 << 14;
        QTest::newRow("6") << 0x16 << 15;
        QTest::newRow("7") << 0x1A << 16;
        QTest::newRow("8") << 0x1C << 17;
        QTest::newRow("9") << 0x19 << 18;
        QTest::newRow("0") << 0x1D << 19;
        QTest::newRow("equal") << 0x18 << 21;
        QTest::newRow("minus") << 0x1B << 20;
        QTest::newRow("right bracket") << 0x1E << 35;
        QTest::newRow("left bracket") << 0x21 << 34;
        QTest::newRow("quote") << 0x27 << 48;
        QTest::newRow("semicolon") << 0x29 << 47;
        QTest::newRow("backslash") << 0x2A << 51;
        QTest::newRow("comma") << 0x2B << 59;
        QTest::newRow("slash") << 0x2C << 61;
        QTest::newRow("full stop") << 0x2F << 60;
        QTest::newRow("grave") << 0x32 << 49;
        // Code 0x0A, skipped between V and B above, belongs to the extra key of ISO keyboards.
        QTest::newRow("ISO section (LSGT)") << 0x0A << 94;
        QTest::newRow("Return") << 0x24 << 36;
        QTest::newRow("keypad Enter") << 0x4C << 104;
        QTest::newRow("Tab") << 0x30 << 23;
        QTest::newRow("Space") << 0x31 << 65;
        QTest::newRow("Delete (backspace)") << 0x33 << 22;
        QTest::newRow("forward delete") << 0x75 << 119;
        QTest::newRow("Escape") << 0x35 << 9;
        // Virtual code 0x72 leads to X's Insert key, which is why HotKey shows key 114, the same
        // number, as Insert.
        QTest::newRow("Help (Insert)") << 0x72 << 118;
        // Left and right modifiers have separate codes on both sides. Merging them would make the
        // reverse lookup lose one of each pair.
        QTest::newRow("Command (left Ctrl)") << 0x37 << 37;
        QTest::newRow("right Command (right Ctrl)") << 0x36 << 105;
        QTest::newRow("Shift") << 0x38 << 50;
        QTest::newRow("right Shift") << 0x3C << 62;
        QTest::newRow("Caps Lock") << 0x39 << 66;
        QTest::newRow("Option (left Alt)") << 0x3A << 64;
        QTest::newRow("right Option (right Alt)") << 0x3D << 108;
        QTest::newRow("Control (left Super)") << 0x3B << 133;
        QTest::newRow("right Control (right Super)") << 0x3E << 134;
        QTest::newRow("F1") << 0x7A << 67;
        QTest::newRow("F2") << 0x78 << 68;
        QTest::newRow("F3") << 0x63 << 69;
        QTest::newRow("F4") << 0x76 << 70;
        QTest::newRow("F5") << 0x60 << 71;
        QTest::newRow("F6") << 0x61 << 72;
        QTest::newRow("F7") << 0x62 << 73;
        QTest::newRow("F8") << 0x64 << 74;
        QTest::newRow("F9") << 0x65 << 75;
        QTest::newRow("F10") << 0x6D << 76;
        // The X numbers are not one run: F10 is 76, F11 jumps to 95 and F13 to 191.
        QTest::newRow("F11") << 0x67 << 95;
        QTest::newRow("F12") << 0x6F << 96;
        QTest::newRow("F13") << 0x69 << 191;
        QTest::newRow("F14") << 0x6B << 192;
        QTest::newRow("F15") << 0x71 << 193;
        QTest::newRow("F16") << 0x6A << 194;
        QTest::newRow("F17") << 0x40 << 195;
        QTest::newRow("F18") << 0x4F << 196;
        QTest::newRow("F19") << 0x50 << 197;
        // 0x5A lies between keypad 7 (0x59) and keypad 8 (0x5B), so the keypad codes cannot be
        // treated as one range.
        QTest::newRow("F20") << 0x5A << 198;
        QTest::newRow("Home") << 0x73 << 110;
        QTest::newRow("End") << 0x77 << 115;
        QTest::newRow("PgUp") << 0x74 << 112;
        QTest::newRow("PgDn") << 0x79 << 117;
        QTest::newRow("left") << 0x7B << 113;
        QTest::newRow("right") << 0x7C << 114;
        QTest::newRow("down") << 0x7D << 116;
        QTest::newRow("up") << 0x7E << 111;
        QTest::newRow("keypad 0") << 0x52 << 90;
        QTest::newRow("keypad 1") << 0x53 << 87;
        QTest::newRow("keypad 2") << 0x54 << 88;
        QTest::newRow("keypad 3") << 0x55 << 89;
        QTest::newRow("keypad 4") << 0x56 << 83;
        QTest::newRow("keypad 5") << 0x57 << 84;
        QTest::newRow("keypad 6") << 0x58 << 85;
        QTest::newRow("keypad 7") << 0x59 << 79;
        QTest::newRow("keypad 8") << 0x5B << 80;
        QTest::newRow("keypad 9") << 0x5C << 81;
        QTest::newRow("keypad .") << 0x41 << 91;
        QTest::newRow("keypad *") << 0x43 << 63;
        QTest::newRow("keypad +") << 0x45 << 86;
        QTest::newRow("keypad -") << 0x4E << 82;
        QTest::newRow("keypad /") << 0x4B << 106;
        QTest::newRow("keypad =") << 0x51 << 125;
        QTest::newRow("keypad Clear (Num Lock)") << 0x47 << 77;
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
        // A result of 0 means no such key and is skipped. If two virtual codes shared an X
        // keycode, the reverse lookup could return just one of them, and the other would fail
        // here.
        for (int vk = 0; vk < 128; ++vk) {
            const quint8 x = X11KeyCodes::xKeyCode(quint8(vk));
            if (x)
                QCOMPARE(X11KeyCodes::virtualKeyCode(x), vk);
        }
        QCOMPARE(X11KeyCodes::xKeyCode(0x34), quint8(0)); // no such key
        // Codes beyond the 128 of the sweep have to give 0 as well, like a gap in the table.
        QCOMPARE(X11KeyCodes::xKeyCode(200), quint8(0));
        // The reverse lookup reports failure as -1, since 0 is a real virtual code, the A key.
        QCOMPARE(X11KeyCodes::virtualKeyCode(0), -1);
    }

    void memoryKeyboardLayouts()
    {
        MemoryKeyboard keyboard;
        QCOMPARE(keyboard.translateKey(9), U'v');
        QCOMPARE(keyboard.translateKey(11), U'b');
        QCOMPARE(keyboard.translateKey(0), U'a');
        // Key codes name positions, not letters: under Dvorak key 9 types 'k', and 'v' moves to
        // key 47, the full stop key of the table.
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
        // Starts at 5 to show that a refusal writes 0 into it. The second call differs from the
        // first in its id alone, so key and modifiers decide what counts as a duplicate.
        KeyboardServices::HotKeyRef again = 5;
        QCOMPARE(keyboard.registerHotKey(9, 768, 1, 2, &again),
                 KeyboardServices::eventHotKeyExistsErr);
        QCOMPARE(again, KeyboardServices::HotKeyRef(0));
        keyboard.unregisterHotKey(ref);
        // Handle 0 stands for no registration, and freeing it has to do nothing.
        keyboard.unregisterHotKey(0);
        QVERIFY(keyboard.registrations.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
