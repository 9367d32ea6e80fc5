/*
 * Tests hot keys and their dispatcher against a keyboard and an alert box that live in memory.
 * Before a test runs, init() hands HotKey new fakes and two callbacks for the stored settings;
 * cleanup() takes them away again before they are deleted. The first tests convert keys to and
 * from arrays, events and display text. The later ones register keys and follow press and release
 * signals from the fake keyboard through HotKeyDispatch to its own signals.
 */
#include "HotKey.h"
#include "HotKeyDispatch.h"
#include "MemoryAlerts.h"
#include "MemoryKeyboard.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

class TestHotKey : public QObject
{
    Q_OBJECT

    MemoryKeyboard *keyboard = nullptr;
    MemoryAlerts *alerts = nullptr;
    // The settings as HotKey sees them. The callbacks in init() read these members when called, so
    // a test may assign them after init(), but before quitKey() first caches its result.
    PlistValue storedOpen, storedQuit;

    // Builds the stored form of a key in its fixed order: modifiers, key code, character code.
    // array3(768, 9, 118) is Ctrl+Shift (0x0100 + 0x0200) on key 9 with 'v'.
    static PlistValue array3(int a, int b, int c)
    {
        PlistValue v = PlistValue::newArray();
        v.array()->append(PlistValue(a));
        v.array()->append(PlistValue(b));
        v.array()->append(PlistValue(c));
        return v;
    }

private slots:
    void init()
    {
        keyboard = new MemoryKeyboard;
        alerts = new MemoryAlerts;
        storedOpen = PlistValue();
        storedQuit = PlistValue();
        HotKey::setServices({keyboard, alerts, [this] { return storedOpen; },
                             [this] { return storedQuit; }});
        HotKey::resetClassKeys();
    }
    void cleanup()
    {
        // Keys unregister themselves when destroyed, so the cached ones are dropped while the
        // keyboard still exists. Clearing the services then leaves HotKey no pointer to a deleted
        // fake.
        HotKey::resetClassKeys();
        HotKey::setServices({});
        delete keyboard;
        delete alerts;
    }

    void standardKeys()
    {
        auto open = HotKey::standardOpenKey();
        auto quit = HotKey::standardQuitKey();
        // Super+V takes no key that terminals or browsers use; the quit key
        // adds Alt.
        QCOMPARE(open->description(), QStringLiteral("Super+V"));
        QCOMPARE(quit->description(), QStringLiteral("Alt+Super+V"));
        // 4096 is 0x1000, the Super bit; 6144 is 0x1800, which adds 0x0800 for Alt.
        QCOMPARE(open->asArray(), array3(4096, 9, 118));
        QCOMPARE(quit->asArray(), array3(6144, 9, 118));
    }

    void arrayRoundTrip()
    {
        HotKey key(0x1800, 96, 0);
        auto back = HotKey::hotKeyFromArray(key.asArray());
        QVERIFY(back);
        QCOMPARE(back->modifiers, quint16(0x1800));
        QCOMPARE(back->keyCode, quint8(96));
        QCOMPARE(back->charCode, quint8(0));
        // The registration handle is not part of the array, so a restored key starts unregistered.
        QCOMPARE(back->hotKeyRef, KeyboardServices::HotKeyRef(0));
    }

    void absentOrBadArrayGivesNoKey()
    {
        QVERIFY(!HotKey::hotKeyFromArray(PlistValue()));
        QVERIFY(!HotKey::hotKeyFromArray(PlistValue(QStringLiteral("x"))));
        PlistValue two = PlistValue::newArray();
        two.array()->append(PlistValue(1));
        two.array()->append(PlistValue(2));
        QVERIFY(!HotKey::hotKeyFromArray(two));
    }

    void displayText_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<int>("charCode");
        QTest::addColumn<QString>("text");
        // 0x1B00 is 0x0100 Ctrl + 0x0800 Alt + 0x1000 Super + 0x0200 Shift; the text uses this
        // order, not that of the bit values.
        QTest::newRow("all modifiers in order") << 0x1B00 << 0 << int('a')
                                                << QStringLiteral("Ctrl+Alt+Super+Shift+A");
        QTest::newRow("digit stays") << 0x0100 << 18 << int('1') << QStringLiteral("Ctrl+1");
        QTest::newRow("F5") << 0x0900 << 96 << 0 << QStringLiteral("Ctrl+Alt+F5");
        QTest::newRow("space bar") << 0x0100 << 49 << int(' ') << QStringLiteral("Ctrl+Space");
        QTest::newRow("unknown") << 0x0200 << 70 << 0 << QStringLiteral("Shift+Unknown Key");
        // Keys like these are named by key code, even when a character code such as 30, 9 or 127
        // comes with them.
        QTest::newRow("arrows") << 0 << 126 << 30 << QStringLiteral("Up");
        QTest::newRow("tab") << 0 << 48 << 9 << QStringLiteral("Tab");
        QTest::newRow("forward delete") << 0 << 117 << 127 << QStringLiteral("Delete");
        QTest::newRow("Insert, where the Help key sits") << 0x0200 << 114 << 0 << QStringLiteral("Shift+Insert");
        QTest::newRow("caret key") << 0x1000 << 10 << 0 << QStringLiteral("Super+^");
    }
    void displayText()
    {
        QFETCH(int, modifiers);
        QFETCH(int, keyCode);
        QFETCH(int, charCode);
        QFETCH(QString, text);
        HotKey key{quint16(modifiers), quint8(keyCode), quint8(charCode)};
        QCOMPARE(key.description(), text);
    }

    void recordedKeyIgnoresCapsLock()
    {
        // The key code sits in bits 8 to 15, so 9 << 8 is key 9 with an empty low byte, and the
        // 'v' has to come from the keyboard's layout.
        auto plain = HotKey::fromEvent(9 << 8, 0x0300);
        auto caps = HotKey::fromEvent(9 << 8, 0x0300 | KeyboardServices::alphaLock | 0x0080);
        QCOMPARE(caps->modifiers, plain->modifiers);
        QCOMPARE(caps->modifiers, quint16(0x0300));
        QCOMPARE(caps->charCode, quint8('v'));
        QCOMPARE(caps->keyCode, quint8(9));
    }

    void recordedKeyTakesCharacterOfTheLayout()
    {
        keyboard->useDvorak();
        auto key = HotKey::fromEvent(9 << 8, 0x0100);
        QCOMPARE(key->charCode, quint8('k'));
        QCOMPARE(key->description(), QStringLiteral("Ctrl+K"));
    }

    void recordedFromQtKeyEvent()
    {
        // The last three arguments are the native scan code, virtual key and modifiers. The native
        // modifiers are 0, so the expected 0x0900 (Ctrl 0x0100 + Alt 0x0800) has to come from Qt's
        // flags.
        QKeyEvent event(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier, 9, 0,
                        0);
        auto key = HotKey::fromKeyEvent(event);
        QVERIFY(key);
        QCOMPARE(key->modifiers, quint16(0x0900));
        QCOMPARE(key->keyCode, quint8(9));
    }

    void registersWithSignatureAndId()
    {
        HotKey key(768, 9, 118);
        const auto ref = key.setWithID(7);
        QVERIFY(ref);
        QCOMPARE(key.hotKeyRef, ref);
        const auto reg = keyboard->registrations.value(ref);
        QCOMPARE(reg.signature, quint32('T') << 24 | quint32('S') << 16 | quint32('L') << 8
                                    | quint32('N'));
        QCOMPARE(reg.id, quint32(7));
        QCOMPARE(reg.keyCode, quint8(9));
        QCOMPARE(reg.modifiers, quint16(768));
        QVERIFY(alerts->shown.isEmpty());
    }

    void takenCombinationAlertsOncePerAttempt()
    {
        // Makes the fake refuse this pair of key code and modifiers. The second attempt alerts
        // again, because the first warning is not remembered.
        keyboard->taken.append({quint8(9), quint16(768)});
        HotKey key(768, 9, 118);
        QCOMPARE(key.setWithID(1), KeyboardServices::HotKeyRef(0));
        QCOMPARE(alerts->shown.size(), 1);
        QCOMPARE(alerts->shown[0].title, QStringLiteral("Error"));
        QCOMPARE(alerts->shown[0].message,
                 QStringLiteral("Another program already uses Ctrl+Shift+V.\n\nChoose another "
                                "hot key in Tessaline's preferences."));
        QCOMPARE(alerts->shown[0].buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(key.setWithID(1), KeyboardServices::HotKeyRef(0));
        QCOMPARE(alerts->shown.size(), 2);
    }

    void otherRefusalOnlyWritesTheLine()
    {
        // An error that does not mean a taken combination still gives handle 0, but must not raise
        // the alert, whose text blames another program.
        keyboard->failWith = -50;
        HotKey key(768, 9, 118);
        QCOMPARE(key.setWithID(1), KeyboardServices::HotKeyRef(0));
        QVERIFY(alerts->shown.isEmpty());
    }

    void freeingUnregisters()
    {
        {
            // The inner block ends the key's life, and its destructor gives the registration back.
            HotKey key(768, 9, 118);
            QVERIFY(key.setWithID(1));
            QCOMPARE(keyboard->registrations.size(), 1);
        }
        QCOMPARE(keyboard->registrations.size(), 0);
        HotKey empty;
        empty.unRegister(); // harmless
    }

    void classKeysReadOncePerRun()
    {
        storedQuit = array3(0x0300, 12, 'q');
        auto quit = HotKey::quitKey();
        QCOMPARE(quit->keyCode, quint8(12));
        // A changed setting has no effect until resetClassKeys(): until then quitKey() returns the
        // very same object, which also holds the registration handle.
        storedQuit = array3(0x0300, 13, 'w');
        QCOMPARE(HotKey::quitKey()->keyCode, quint8(12));
        QCOMPARE(HotKey::quitKey().get(), quit.get());
        HotKey::resetClassKeys(); // a new run
        QCOMPARE(HotKey::quitKey()->keyCode, quint8(13));
    }

    void classKeysFallBackToStandard()
    {
        QCOMPARE(HotKey::openKey()->asArray(), array3(4096, 9, 118));
        QCOMPARE(HotKey::quitKey()->asArray(), array3(6144, 9, 118));
    }

    void storedKeyIsKept()
    {
        // A user who kept the former standard key (or chose any other) keeps
        // it: only a missing setting gives Super+V.
        storedOpen = array3(768, 9, 118);
        QCOMPARE(HotKey::openKey()->description(), QStringLiteral("Ctrl+Shift+V"));
    }

    void dispatchMatchesByHandleOnRelease()
    {
        HotKeyDispatch dispatch(keyboard);
        QSignalSpy open(&dispatch, &HotKeyDispatch::openKeyRequested);
        QSignalSpy quit(&dispatch, &HotKeyDispatch::quitKeyRequested);
        // The ids tell the two registrations apart on the keyboard's side, but the signals carry
        // handles, and those are what the dispatcher compares.
        dispatch.registerHotKeys(HotKey::standardOpenKey(), HotKey::quitKey());
        QVERIFY(dispatch.hotKeyRef());
        QVERIFY(dispatch.hotKeyRef1());
        QCOMPARE(keyboard->registrations.value(dispatch.hotKeyRef()).id, quint32(1));
        QVERIFY(keyboard->registrations.value(dispatch.hotKeyRef1()).id != 1);

        emit keyboard->hotKeyPressed(dispatch.hotKeyRef());
        QCOMPARE(open.size(), 0); // acts on release only
        emit keyboard->hotKeyReleased(dispatch.hotKeyRef());
        QCOMPARE(open.size(), 1);
        keyboard->pressAndRelease(dispatch.hotKeyRef1());
        QCOMPARE(quit.size(), 1);
        QCOMPARE(open.size(), 1);

        dispatch.unregisterHotKeys();
        QVERIFY(keyboard->registrations.isEmpty());
    }

    void failedKeyLeavesTheOtherWorking()
    {
        // The standard open key is key 9 with modifiers 4096, the controlKey bit, so this entry
        // blocks it alone; the quit key's 6144 is another combination.
        keyboard->taken.append({quint8(9), quint16(KeyboardServices::controlKey)});
        HotKeyDispatch dispatch(keyboard);
        QSignalSpy quit(&dispatch, &HotKeyDispatch::quitKeyRequested);
        QSignalSpy open(&dispatch, &HotKeyDispatch::openKeyRequested);
        dispatch.registerHotKeys(HotKey::standardOpenKey(), HotKey::quitKey());
        QCOMPARE(dispatch.hotKeyRef(), KeyboardServices::HotKeyRef(0));
        QVERIFY(dispatch.hotKeyRef1());
        // A key that failed to register has handle 0 too, so a release with handle 0 must not
        // count as a match for it.
        dispatch.hotKeyReleased(0);
        QCOMPARE(open.size(), 0);
        keyboard->pressAndRelease(dispatch.hotKeyRef1());
        QCOMPARE(quit.size(), 1);
    }

    void reRegisteringReplaces()
    {
        HotKeyDispatch dispatch(keyboard);
        dispatch.registerHotKeys(HotKey::standardOpenKey(), HotKey::quitKey());
        // The second call has to free the first two registrations before it registers again.
        // Otherwise the fake would refuse the same combinations and an alert would appear.
        dispatch.registerHotKeys(HotKey::standardOpenKey(), HotKey::quitKey());
        QCOMPARE(keyboard->registrations.size(), 2);
        QVERIFY(alerts->shown.isEmpty());
    }
};

QTEST_MAIN(TestHotKey)
#include "tst_hotkey.moc"
