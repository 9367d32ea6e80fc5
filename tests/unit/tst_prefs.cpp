/*
 * Checks that each settings accessor returns the right value and leaves the right trace in the
 * settings file. Values are set and read through the one application object's settings, then
 * compared with what a second, independent reader finds on disk, so a value held only in memory
 * cannot pass for a stored one. The tests share that application object and the class-level hot
 * keys, so the file, the keys and the one unsaved flag are reset before each test. The application
 * object has to exist before the first test runs, because every helper reaches it through its
 * instance pointer.
 */
#include "HotKey.h"
#include "PlistCodec.h"
#include "Preferences.h"
#include "VuvuRozuzUva.h"

#include <QFile>
#include <QTest>

#include <ctime>

// The settings accessors of the application object, on a HOME of the test's
// own. The application object is made but not started: no window, no status
// item, no hot keys.
class TestPrefs : public QObject
{
    Q_OBJECT

    static VuvuRozuzUva &app() { return *VuvuRozuzUva::instance(); }

    // What is on disk now, read by a reader of its own.
    static PlistValue onDisk(const QString &key)
    {
        // A missing key comes back as none, which is how the tests tell "answered with a default"
        // from "stored the default".
        Preferences fresh(QStringLiteral("Tessaline"));
        return fresh.value(key);
    }

    // Removal goes through the application's own defaults object, not the file, and is
    // synchronized at once so that a following onDisk() already finds the key gone.
    static void forget(const QString &key)
    {
        app().defaults().remove(key);
        app().defaults().synchronize();
    }

    // Builds the stored form of a hot key: modifier bits, key code, character. HotKey(0x0300, 12,
    // 'q') is stored as array3(0x0300, 12, 'q').
    static PlistValue array3(int a, int b, int c)
    {
        PlistValue v = PlistValue::newArray();
        v.array()->append(PlistValue(a));
        v.array()->append(PlistValue(b));
        v.array()->append(PlistValue(c));
        return v;
    }

private slots:
    void initTestCase()
    {
        HotKey::Services keys;
        // The lambdas ask the settings at the time of the call, so a key stored later in a test is
        // seen without setting the services again.
        keys.openHotKeyArray = [] { return app().settings().openHotKeyArray(); };
        keys.quitHotKeyArray = [] { return app().settings().quitHotKeyArray(); };
        HotKey::setServices(keys);
    }

    // Every test starts as a user without settings, whichever ran before:
    // no settings file, the class-level keys not read yet, nothing kept for
    // the run.
    void init()
    {
        // Deleting the file is not enough for a clean start: the class-level keys and the
        // canMoveByBackground flag live in memory and would carry over from the previous test.
        const QString file = app().defaults().filePath();
        QVERIFY(!QFile::exists(file) || QFile::remove(file));
        HotKey::resetClassKeys();
        app().settings().canMoveByBackground(false);
    }

    void freshUserDefaults()
    {
        const QStringList stored{QStringLiteral("showStatusItem"), QStringLiteral("createPreview"),
                                 QStringLiteral("autoHide"), QStringLiteral("dateAs24h"),
                                 QStringLiteral("checkForDuplicates"),
                                 QStringLiteral("allwaysPastePlain")};
        // This has to come before the getters below, since reading one of these settings is what
        // writes its default.
        for (const QString &key : stored)
            QVERIFY2(onDisk(key).isNone(), qPrintable(key));
        QVERIFY(app().settings().showStatusItem());
        QVERIFY(app().settings().createPreview());
        QVERIFY(app().settings().autoHide());
        QVERIFY(app().settings().dateAs24h());
        QVERIFY(app().settings().checkForDuplicates());
        QVERIFY(!app().settings().allwaysPastePlain());
        for (const QString &key : stored) {
            QCOMPARE(onDisk(key).type(), PlistValue::Type::Boolean);
            // Of the six defaults only allwaysPastePlain is false.
            QCOMPARE(onDisk(key).boolean(), key != QStringLiteral("allwaysPastePlain"));
        }
    }

    void defaultsThatAreNotWritten()
    {
        QVERIFY(!app().settings().placeClipsOnTop());
        QVERIFY(!app().settings().hideSplash());
        QVERIFY(!app().settings().dvorak());
        QVERIFY(!app().settings().checkForUpdates());
        // An empty optional means the question was never answered; dvorak() reports false both
        // then and for a stored false.
        QCOMPARE(app().settings().pureDvorak(), std::optional<bool>());
        for (const char *key : {"placeClipsOnTop", "hideSplash", "PureDvorak", "updateCheck",
                                "quitKey", "supportAddress", "pasteKeys"})
            QVERIFY2(onDisk(QString::fromLatin1(key)).isNone(), key);
        QCOMPARE(app().settings().supportAddress(), QString());
    }

    void settersWriteThrough()
    {
        app().settings().placeClipsOnTop(true);
        QCOMPARE(onDisk(QStringLiteral("placeClipsOnTop")), PlistValue(true));
        QVERIFY(app().settings().placeClipsOnTop());
        app().settings().hideSplash(true);
        QCOMPARE(onDisk(QStringLiteral("hideSplash")), PlistValue(true));
        app().settings().autoHide(false);
        QVERIFY(!app().settings().autoHide());
        // The accessor and its key differ in name here: checkForUpdates is kept under
        // "updateCheck".
        app().settings().checkForUpdates(true);
        QCOMPARE(onDisk(QStringLiteral("updateCheck")), PlistValue(true));
        app().settings().allwaysPastePlain(true);
        QVERIFY(app().settings().allwaysPastePlain());
        app().settings().allwaysPastePlain(false);
        app().settings().autoHide(true);
    }

    void dvorakAnswer()
    {
        app().settings().setPureDvorak(false);
        QCOMPARE(onDisk(QStringLiteral("PureDvorak")), PlistValue(false));
        QCOMPARE(app().settings().pureDvorak(), std::optional<bool>(false));
        // dvorak(true) writes the same key as setPureDvorak, so the optional changes from false to
        // true.
        app().settings().dvorak(true);
        QVERIFY(app().settings().dvorak());
        QCOMPARE(app().settings().pureDvorak(), std::optional<bool>(true));
        forget(QStringLiteral("PureDvorak"));
    }

    void openKeyStoredOnFirstRead()
    {
        // The array getter only looks and stores nothing; it is openHotKey() on the next line that
        // writes the default.
        QVERIFY(app().settings().openHotKeyArray().isNone());
        auto key = app().settings().openHotKey();
        // 0x1000 is the Super bit, 9 the code of the V key and 118 the character 'v', together
        // Super+V.
        QCOMPARE(key->asArray(), array3(0x1000, 9, 118));
        QCOMPARE(app().settings().openHotKeyArray(), array3(0x1000, 9, 118));
        QCOMPARE(onDisk(QStringLiteral("openKey")), array3(0x1000, 9, 118));
        // A function key has no character, so the third element is 0.
        HotKey f5(0x0100, 96, 0);
        app().settings().openHotKey(f5);
        QCOMPARE(app().settings().openHotKey()->keyCode, quint8(96));
        // Both returned objects live until the end of the statement, so differing addresses really
        // mean two objects and not one address used twice.
        QVERIFY(app().settings().openHotKey().get() != app().settings().openHotKey().get()); // a new object each call
    }

    void quitKeyReadOncePerRun()
    {
        HotKey::resetClassKeys();
        // 0x1800 is Super (0x1000) plus Alt (0x0800). This first read also fixes the quit key
        // until the class keys are reset.
        QCOMPARE(app().settings().quitHotKey()->asArray(), array3(0x1800, 9, 118));
        QVERIFY(onDisk(QStringLiteral("quitKey")).isNone());
        HotKey other(0x0300, 12, 'q');
        // The setter changes the file but not the key already read, so disk and memory differ on
        // purpose until the reset below.
        app().settings().quitHotKey(other);
        QCOMPARE(onDisk(QStringLiteral("quitKey")), array3(0x0300, 12, 'q'));
        QCOMPARE(app().settings().quitHotKey()->keyCode, quint8(9)); // still the first read
        HotKey::resetClassKeys();                          // the next start
        QCOMPARE(app().settings().quitHotKey()->keyCode, quint8(12));
    }

    void hotKeyTextsNameTheStoredKeys()
    {
        forget(QStringLiteral("openKey"));
        forget(QStringLiteral("quitKey"));
        QCOMPARE(app().settings().openHotKeyText(), QStringLiteral("Super+V"));
        QCOMPARE(app().settings().quitHotKeyText(), QStringLiteral("Alt+Super+V"));
        QVERIFY(onDisk(QStringLiteral("openKey")).isNone()); // naming a key stores nothing
        app().settings().openHotKey(HotKey(0x1000, 96, 0));
        // 0x0900 is Alt (0x0800) plus Ctrl (0x0100). The text follows the newly stored key at
        // once, unlike quitHotKey(), which keeps its first read.
        app().settings().quitHotKey(HotKey(0x0900, 12, 'q'));
        QCOMPARE(app().settings().openHotKeyText(), QStringLiteral("Super+F5"));
        QCOMPARE(app().settings().quitHotKeyText(), QStringLiteral("Ctrl+Alt+Q"));
        forget(QStringLiteral("openKey"));
        forget(QStringLiteral("quitKey"));
    }

    void backgroundColour()
    {
        forget(QStringLiteral("bgColor"));
        const QColor standard = app().settings().bgColor();
        QCOMPARE(standard.redF(), 0.0f);
        QCOMPARE(standard.greenF(), 0.0f);
        QCOMPARE(standard.blueF(), 0.0f);
        // QColor keeps 16 bits a component, so 0.3 becomes a nearby step of 1/65535 and needs a
        // tolerance, while 0 and 1 are exact and can be compared directly.
        QVERIFY(qAbs(standard.alphaF() - 0.3f) < 0.002f);
        const PlistValue stored = onDisk(QStringLiteral("bgColor"));
        QVERIFY(stored.isData());
        // Our archive: a property list of the four components.
        const PlistReadResult components = Plist::read(stored.data());
        QVERIFY(components.ok());
        QCOMPARE(components.value.array()->size(), 4);
        // Alpha is the last of the four components, at index 3.
        QVERIFY(qAbs(components.value.array()->at(3).real() - 0.3) < 0.002);

        app().settings().bgColor(QColor::fromRgbF(1, 0, 0, 1));
        // Setting the opacity replaces only the alpha of the stored colour: red stays 1 while
        // alpha goes from 1 to 0.5.
        app().settings().opacity(0.5);
        const QColor now = app().settings().bgColor();
        QCOMPARE(now.redF(), 1.0f);
        QCOMPARE(now.greenF(), 0.0f);
        QCOMPARE(now.blueF(), 0.0f);
        QVERIFY(qAbs(now.alphaF() - 0.5f) < 0.002f);
        QVERIFY(qAbs(app().settings().opacity() - 0.5) < 0.002);
    }

    void unreadableColourFallsBackToTheDefault()
    {
        // The value has the right type, data, but its bytes are no property list, so the failure
        // comes in decoding and not in the type check.
        app().defaults().setValue(QStringLiteral("bgColor"), PlistValue(QByteArray("junk")));
        QVERIFY(qAbs(app().settings().bgColor().alphaF() - 0.3f) < 0.002f);
    }

    void dateFormats()
    {
        app().settings().dateAs24h(true);
        QCOMPARE(app().settings().localeDictionary().value(QStringLiteral("NSTimeDateFormatString")),
                 QStringLiteral("%d.%m %y - %H:%M:%S"));
        std::tm when{};
        // tm_year counts from 1900 and tm_mon from 0, so 106 and 2 mean March 2006, printed as "03
        // 06".
        when.tm_year = 106;
        when.tm_mon = 2;
        when.tm_mday = 15;
        when.tm_hour = 14;
        when.tm_min = 5;
        when.tm_sec = 9;
        char text[64];
        // The temporary byte array behind constData() lives until the call ends, so the format
        // pointer stays valid for strftime.
        std::strftime(text, sizeof text,
                      app().settings().localeDictionary().value(QStringLiteral("NSTimeDateFormatString")).toUtf8().constData(),
                      &when);
        QCOMPARE(QString::fromLatin1(text), QStringLiteral("15.03 06 - 14:05:09"));

        app().settings().dateAs24h(false);
        QCOMPARE(app().settings().localeDictionary().value(QStringLiteral("NSTimeDateFormatString")),
                 QStringLiteral("%d.%m %y - %I:%M:%S%p"));
        std::strftime(text, sizeof text,
                      app().settings().localeDictionary().value(QStringLiteral("NSTimeDateFormatString")).toUtf8().constData(),
                      &when);
        QCOMPARE(QString::fromLatin1(text), QStringLiteral("15.03 06 - 02:05:09PM"));
        app().settings().dateAs24h(true);
    }

    void pasteKeysOfTheTerminals()
    {
        forget(QStringLiteral("pasteKeys"));
        const QMap<QString, QString> standard = app().settings().pasteKeys();
        for (const char *name : {"Gnome-terminal", "konsole", "Xfce4-terminal", "Tilix", "Terminator",
                                 "Alacritty", "kitty", "org.wezfurlong.wezterm", "foot", "qterminal",
                                 "Lxterminal", "Mate-terminal", "st-256color", "footclient",
                                 "org.kde.konsole", "org.gnome.Terminal", "org.gnome.Console",
                                 "com.gexperts.Tilix"})
            QCOMPARE(standard.value(QString::fromLatin1(name)), QStringLiteral("Ctrl+Shift+V"));
        QCOMPARE(standard.value(QStringLiteral("XTerm")), QStringLiteral("Shift+Insert"));
        QCOMPARE(standard.value(QStringLiteral("URxvt")), QStringLiteral("Shift+Insert"));

        // The user's entries lie over the table: one added, one changed
        // (named in another case), one given back plain Ctrl+V.
        PlistValue mine = PlistValue::newDict();
        mine.dict()->insert(QStringLiteral("Eterm"), PlistValue(QStringLiteral("Shift+Insert")));
        // "xterm" has to replace the table's "XTerm" instead of standing beside it, or one
        // terminal would have two conflicting entries; the checks below look for both spellings.
        mine.dict()->insert(QStringLiteral("xterm"), PlistValue(QStringLiteral("Ctrl+Shift+V")));
        mine.dict()->insert(QStringLiteral("kitty"), PlistValue(QString()));
        app().defaults().setValue(QStringLiteral("pasteKeys"), mine);
        const QMap<QString, QString> keys = app().settings().pasteKeys();
        QCOMPARE(keys.value(QStringLiteral("Eterm")), QStringLiteral("Shift+Insert"));
        QCOMPARE(keys.value(QStringLiteral("xterm")), QStringLiteral("Ctrl+Shift+V"));
        QVERIFY(!keys.contains(QStringLiteral("XTerm")));
        QCOMPARE(keys.value(QStringLiteral("kitty")), QString());
        QCOMPARE(keys.value(QStringLiteral("konsole")), QStringLiteral("Ctrl+Shift+V"));
        forget(QStringLiteral("pasteKeys"));
    }

    void supportAddress()
    {
        // The address is put straight into the defaults, as a user editing the settings file would
        // supply it.
        app().defaults().setValue(QStringLiteral("supportAddress"),
                                  PlistValue(QStringLiteral("help@example.org")));
        QCOMPARE(app().settings().supportAddress(), QStringLiteral("help@example.org"));
        forget(QStringLiteral("supportAddress"));
    }

    void canMoveByBackgroundIsNotStored()
    {
        // False here relies on init() clearing the flag, as deleting the settings file does not
        // touch it.
        QVERIFY(!app().settings().canMoveByBackground());
        app().settings().canMoveByBackground(true);
        QVERIFY(app().settings().canMoveByBackground());
        QVERIFY(onDisk(QStringLiteral("canMoveByBackground")).isNone());
    }
};

// Written out because the tests need the program's own application class, which QTEST_MAIN would
// not create. The application is declared first and so outlives the test object; qExec's result,
// nonzero on failure, becomes the exit code.
int main(int argc, char **argv)
{
    VuvuRozuzUva app(argc, argv);
    TestPrefs test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_prefs.moc"
