#include "ClipControl.h"
#include "MemoryAlerts.h"
#include "MemoryFocus.h"
#include "MemoryKeyboard.h"
#include "MemoryPasteboard.h"
#include "MemoryPrimarySelection.h"
#include "PasteEngine.h"
#include "PasteboardTypes.h"
#include "StatusMenu.h"
#include "StoreSettings.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {

class FixedSettings : public StoreSettings
{
public:
    bool checkForDuplicates() override { return true; }
    bool createPreview() override { return false; }
    QString openHotKeyText() override { return QStringLiteral("Ctrl+Shift+V"); }
    QString quitHotKeyText() override { return QStringLiteral("Ctrl+Alt+Shift+V"); }
};

// Plain fields that a test may change between two pastes, since the getters read them at each
// call.
class FixedPasteSettings : public PasteSettings
{
public:
    bool onTop = false;
    bool plain = false;
    // Empty means that the user has not been asked yet; true stands for pure Dvorak and false for
    // Dvorak QWERTY.
    std::optional<bool> dvorak;
    // Lets a test tell an answer stored once from one stored again at each paste.
    int dvorakWrites = 0;
    QString address;
    // Keystrokes by window class. The last entry names a modifier that cannot be read as a
    // keystroke, and the paste then goes back to Ctrl+V.
    QMap<QString, QString> keys{{QStringLiteral("XTerm"), QStringLiteral("Shift+Insert")},
                                {QStringLiteral("Gnome-terminal"), QStringLiteral("Ctrl+Shift+V")},
                                {QStringLiteral("Alt-term"), QStringLiteral("Alt+Super+P")},
                                {QStringLiteral("Broken"), QStringLiteral("Ctrl+Hyper+V")}};

    bool placeClipsOnTop() override { return onTop; }
    bool allwaysPastePlain() override { return plain; }
    std::optional<bool> pureDvorak() override { return dvorak; }
    void setPureDvorak(bool pure) override
    {
        dvorak = pure;
        ++dvorakWrites;
    }
    QString supportAddress() override { return address; }
    QMap<QString, QString> pasteKeys() override { return keys; }
};

// Keeps the selection like the window and records what the store asks of it.
class RecordingWindow : public PlainSelection
{
public:
    using PlainSelection::PlainSelection;
    // Records the call and then hands it on, because the base class does the actual selecting and
    // the store reads the position back. redrawSubAtIndex below is recorded and goes no further.
    void redrawSubsAndSelect(int position) override
    {
        selects.append(position);
        PlainSelection::redrawSubsAndSelect(position);
    }
    void redrawSubAtIndex(int position) override { redraws.append(position); }
    void prepareForPaste() override { ++prepared; }
    QList<int> selects, redraws;
    int prepared = 0;
};

// Notes what the clipboard held each time the V key went down.
class PasteRecordingKeyboard : public MemoryKeyboard
{
public:
    // Keeps a reference, so the pasteboard has to outlive the keyboard; in Fixture it is declared
    // first.
    explicit PasteRecordingKeyboard(MemoryPasteboard &pasteboard) : m_pasteboard(pasteboard) {}
    void postKeyboardEvent(char16_t character, quint8 keyCode, bool keyDown) override
    {
        MemoryKeyboard::postKeyboardEvent(character, keyCode, keyDown);
        // Looks at the character, not the key code, so V is noticed at 9 and at 47 alike.
        // Shift+Insert is posted with character 0 and leaves no trace in these lists.
        if (keyDown && character == u'V') {
            pastedTypes.append(m_pasteboard.types());
            // This read does not pass for a fetch by the receiver: runGoesOnWhenNobodyFetches
            // still sees its waits run to the end. A clipboard without plain text is noted as an
            // empty string.
            pastedTexts.append(QString::fromUtf8(
                m_pasteboard.dataForType(NSStringPboardType).value_or(QByteArray())));
        }
    }
    QList<QStringList> pastedTypes;
    QStringList pastedTexts;

private:
    MemoryPasteboard &m_pasteboard;
};

using Posted = MemoryKeyboard::Posted;

// Sets just these three fields; kind, ticks and woken keep the defaults of Posted, so the result
// stands for an ordinary key event.
Posted key(char16_t character, quint8 code, bool down)
{
    Posted p;
    p.character = character;
    p.keyCode = code;
    p.down = down;
    return p;
}

// The modifier encloses the letter: down first, up last. In these tests 55 is Ctrl, called Command
// in some row names, and v is the key code at which the layout has the letter.
QList<Posted> commandV(quint8 v)
{
    return {key(0, 55, true), key(u'V', v, true), key(u'V', v, false), key(0, 55, false)};
}

// The default -2 leaves the sticky key out altogether, whereas -1 writes it with the value for "no
// digit". statusMenuListsStickyClipsNewestFirst needs both forms.
ClipRecord record(const QStringList &types, const QList<QByteArray> &data, int sticky = -2)
{
    const ClipRecord dict = makeClipRecord(types, data);
    if (sticky != -2)
        dict->insert(ClipKeys::sticky, PlistValue(sticky));
    return dict;
}

// The waits and pastes of a run in order: "wait6" a wait of 6 ticks,
// "wait120*" one that the receiver's fetch ended early, "paste" a keystroke.
QStringList timeline(const QList<Posted> &posted)
{
    QStringList steps;
    for (const Posted &p : posted) {
        // An event counts as a paste when it is a key going down with a character. Modifiers carry
        // character 0 and are passed over, so a Ctrl+V gives one step and not four; Shift+Insert
        // gives none.
        if (p.kind == Posted::Delay)
            steps << QStringLiteral("wait%1%2").arg(p.ticks).arg(p.woken ? QStringLiteral("*") : QString());
        else if (p.kind == Posted::Key && p.down && p.character)
            steps << QStringLiteral("paste");
    }
    return steps;
}

ClipRecord text(const QString &t, int sticky = -1)
{
    return record({NSStringPboardType}, {t.toUtf8()}, sticky);
}

} // namespace

// Each test slot makes a Fixture of its own on the stack; the data-driven ones get a new one for
// each row.
class TestPaste : public QObject
{
    Q_OBJECT

    struct Fixture {
        // The order of the members matters: the store is declared last because it is given
        // pointers to the ones above, and it is destroyed first, while they still exist.
        MemoryPasteboard pasteboard;
        MemoryAlerts alerts;
        FixedSettings settings;
        RecordingWindow window;
        PasteRecordingKeyboard keyboard{pasteboard};
        MemoryFocus focus;
        MemoryPrimarySelection primary;
        FixedPasteSettings prefs;
        QList<QUrl> opened;
        ClipControl store{ClipControlServices{&pasteboard, &alerts, &settings, &window}};

        Fixture()
        {
            // The window and the store refer to each other, so the window learns of the store only
            // once both exist. The lambda below captures this, which ties the store to this one
            // Fixture: a copied or moved Fixture would still collect its links in the old one.
            window.setStore(&store);
            store.setPasteServices({&keyboard, &focus, &prefs, &primary, [this](const QUrl &url) {
                                        opened.append(url);
                                        return true;
                                    }});
        }
        // Clips named c0 (oldest) .. c<n-1>.
        void fill(int n)
        {
            // Appended, so the newest clip comes last. Position 11 shows the newest, and index i
            // of n clips stands at position 12 - n + i: of 4 clips c1 is at 9, of 12 clips c9 is
            // at 9.
            for (int i = 0; i < n; ++i)
                store.clips().append(text(QStringLiteral("c%1").arg(i)));
        }
        QList<Posted> keys() const { return keyboard.keyEvents(); }
    };

private slots:
    // pasteIt posts the keystroke whatever the store holds; there are no clips here. The wait of 6
    // ticks, 0.1 s at 60 ticks a second, has to be the first thing recorded.
    void qwertyPostsCommandVInOrderAfterTheWait()
    {
        Fixture f;
        f.store.pasteIt();
        QCOMPARE(f.keyboard.posted.first().kind, Posted::Delay);
        QCOMPARE(f.keyboard.posted.first().ticks, 6);
        QCOMPARE(f.keys(), commandV(9));
        QVERIFY(f.alerts.shown.isEmpty());
    }

    void dvorakAskedOnceThenPure()
    {
        Fixture f;
        f.keyboard.useDvorak();
        // The number is the index of the button pressed, in the order in which the alert lists
        // them.
        f.alerts.queueAnswer(0); // "Dvorak"
        f.store.pasteIt();
        QCOMPARE(f.alerts.shown.size(), 1);
        QCOMPARE(f.alerts.shown[0].title, QStringLiteral("Keyboard Layout"));
        QCOMPARE(f.alerts.shown[0].message,
                 QStringLiteral("It seems you use a Dvorak keyboard layout. Do you use Dvorak, "
                                "or Dvorak QWERTY?"));
        QCOMPARE(f.alerts.shown[0].buttons,
                 (QStringList{QStringLiteral("Dvorak"), QStringLiteral("Dvorak QWERTY")}));
        QCOMPARE(f.prefs.dvorak, std::optional<bool>(true));
        QCOMPARE(f.keys(), commandV(47));
        // Only the second paste should be left in the record. It must find the stored answer: the
        // alert count stays at 1 and nothing is written again.
        f.keyboard.posted.clear();
        f.store.pasteIt();
        QCOMPARE(f.alerts.shown.size(), 1);
        QCOMPARE(f.keys(), commandV(47));
        QCOMPARE(f.prefs.dvorakWrites, 1);
    }

    // This layout turns to QWERTY positions while the modifier is down, so the V of the shortcut
    // is at 9 even though typing follows Dvorak.
    void dvorakQwertyUsesNine()
    {
        Fixture f;
        f.keyboard.useDvorak();
        f.alerts.queueAnswer(1); // "Dvorak QWERTY"
        f.store.pasteIt();
        QCOMPARE(f.prefs.dvorak, std::optional<bool>(false));
        QCOMPARE(f.keys(), commandV(9));
    }

    void storedAnswerDecidesWithoutAsking()
    {
        Fixture f;
        f.keyboard.useDvorak();
        f.prefs.dvorak = true;
        f.store.pasteIt();
        QVERIFY(f.alerts.shown.isEmpty());
        QCOMPARE(f.keys(), commandV(47));
    }

    // With the layout emptied there is no V to find. Declining the report does not cancel the
    // paste: it goes out with key code 47 and no mail is opened.
    void unsupportedLayoutNoFallsBackTo47()
    {
        Fixture f;
        f.keyboard.layout.clear();
        f.alerts.queueAnswer(1); // "No"
        f.store.pasteIt();
        QCOMPARE(f.alerts.shown.size(), 1);
        QCOMPARE(f.alerts.shown[0].title, QStringLiteral("Error"));
        QCOMPARE(f.alerts.shown[0].style, Alerts::Style::Informational);
        QCOMPARE(f.alerts.shown[0].buttons,
                 (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
        QCOMPARE(f.keys(), commandV(47));
        QVERIFY(f.opened.isEmpty());
    }

    void unsupportedLayoutYesReportsAndPostsNothing()
    {
        Fixture f;
        f.keyboard.layout.clear();
        // The report names the key that types v in the current layout: 40 is 0x28, as found in the
        // mail body below.
        f.keyboard.setKey(40, U'v');
        f.prefs.address = QStringLiteral("keys@example.org");
        f.alerts.queueAnswer(0); // "Yes"
        f.store.pasteIt();
        QVERIFY(f.keys().isEmpty());
        QCOMPARE(f.opened.size(), 1);
        QCOMPARE(f.opened[0].toEncoded(),
                 QByteArray("mailto:keys@example.org?subject=Unknown%20Keyboard%20Layout&body="
                            "Please%20do%20not%20delete%20this:%0A%20keyCode%20for%20v%20is%20"
                            "0x28%0A%20"));
    }

    // With no v in the layout the body gives 0x2f, which is 47, the same code that is posted when
    // the report is declined. An empty address still makes a valid link, with nothing between
    // "mailto:" and the question mark.
    void layoutReportWithoutVAndWithoutAddress()
    {
        Fixture f;
        f.keyboard.layout.clear();
        f.alerts.queueAnswer(0);
        f.store.pasteIt();
        QCOMPARE(f.opened.size(), 1);
        QCOMPARE(f.opened[0].toEncoded(),
                 QByteArray("mailto:?subject=Unknown%20Keyboard%20Layout&body="
                            "Please%20do%20not%20delete%20this:%0A%20keyCode%20for%20v%20is%20"
                            "0x2f%0A%20"));
    }

    // The keys stay down for the whole paste, so these rows show the rule applied once the wait
    // for a release has run out. Shift or Command alone does no harm, but the two together,
    // Option, a letter or key 95 hold the keystroke back.
    void heldKeys_data()
    {
        QTest::addColumn<QList<int>>("held");
        QTest::addColumn<bool>("posts");
        QTest::newRow("none") << QList<int>{} << true;
        QTest::newRow("Shift alone") << QList<int>{56} << true;
        QTest::newRow("Command alone") << QList<int>{55} << true;
        QTest::newRow("Shift and Command") << QList<int>{55, 56} << false;
        QTest::newRow("Option") << QList<int>{58} << false;
        QTest::newRow("a letter") << QList<int>{0} << false;
        QTest::newRow("key 95") << QList<int>{95} << false;
        // Not every key is examined: 100 is ignored, and so is the arrow 126 in the next row,
        // where Shift alone remains and is allowed.
        QTest::newRow("F8 is not looked at") << QList<int>{100} << true;
        QTest::newRow("arrow with Shift") << QList<int>{126, 56} << true;
    }
    void heldKeys()
    {
        QFETCH(QList<int>, held);
        QFETCH(bool, posts);
        Fixture f;
        for (int code : held)
            f.keyboard.held.set(size_t(code));
        f.store.pasteIt();
        QCOMPARE(f.keys().isEmpty(), !posts);
    }

    // The modifier of the key that asked for the paste, let go late: the
    // keystroke waits for the release (a tick at a time) and is posted
    // after it; held past the bound, the rule above decides alone.
    void modifiersLetGoLateAreWaitedFor_data()
    {
        QTest::addColumn<QList<int>>("held");
        QTest::addColumn<int>("releasedAfterTicks"); // -1: never
        QTest::addColumn<bool>("posts");
        // Ticks are sixtieths of a second: 6 make 0.1 s, 60 make 1 s.
        QTest::newRow("Ctrl let go after 0.1 s") << QList<int>{55} << 6 << true;
        QTest::newRow("Ctrl let go after 1 s") << QList<int>{55} << 60 << true;
        QTest::newRow("Ctrl and Shift let go after 0.2 s") << QList<int>{55, 56} << 12 << true;
        QTest::newRow("right Ctrl let go after 0.3 s") << QList<int>{62} << 18 << true;
        // The last two rows reach the bound with the keys still down and part ways there: Ctrl
        // alone is posted, Ctrl with Shift is not.
        QTest::newRow("Ctrl never let go") << QList<int>{55} << -1 << true;
        QTest::newRow("Ctrl and Shift never let go") << QList<int>{55, 56} << -1 << false;
    }
    void modifiersLetGoLateAreWaitedFor()
    {
        QFETCH(QList<int>, held);
        QFETCH(int, releasedAfterTicks);
        QFETCH(bool, posts);
        Fixture f;
        for (int code : held)
            f.keyboard.held.set(size_t(code));
        int ticks = 0;
        int ticksAtRelease = -1;
        // The hook runs during each wait and adds up its ticks. The first 6 belong to the fixed
        // wait before the keystroke, so a release after 60 ticks comes at tick 66. The check on
        // ticksAtRelease makes the release happen once and keeps its first time.
        f.keyboard.duringDelay = [&](int delayed) {
            ticks += delayed;
            if (releasedAfterTicks >= 0 && ticksAtRelease < 0 && ticks >= 6 + releasedAfterTicks) {
                f.keyboard.held.reset();
                ticksAtRelease = ticks;
            }
        };
        f.store.pasteIt();
        QCOMPARE(f.keys().isEmpty(), !posts);
        if (releasedAfterTicks >= 0) {
            // Posted at the first look after the release, not a tick later.
            QCOMPARE(ticks, ticksAtRelease);
        } else {
            // Bounded: 100 ms, then 1.5 s at most.
            QCOMPARE(ticks, 6 + 90);
        }
    }

    // One paste must give the focus back exactly once, also when there is no clip to load.
    void focusGoesBackBeforePosting()
    {
        Fixture f;
        f.focus.rememberFocus();
        f.store.pasteIt();
        QCOMPARE(f.focus.restored, 1);
    }

    // The keystroke comes from the table by the window's class (instance
    // second); another keystroke than Ctrl+V lets our grabs go while it
    // passes, since it may be one of our own hot keys.
    void keystrokeByWindowClass_data()
    {
        QTest::addColumn<QStringList>("windowClass");
        QTest::addColumn<QList<Posted>>("expected");
        // These mark the moments when the program's own hot keys are let go and taken back. They
        // must enclose the whole keystroke, including the release of the modifiers, or our own
        // grab could swallow it.
        Posted suspend;
        suspend.kind = Posted::Suspend;
        Posted resume;
        resume.kind = Posted::Resume;
        // Modifiers go down in the order of the table's text and come up in reverse: Ctrl is 55,
        // Shift 56.
        QTest::newRow("terminal with Ctrl+Shift+V")
            << QStringList{QStringLiteral("gnome-terminal-server"), QStringLiteral("Gnome-terminal")}
            << QList<Posted>{suspend, key(0, 55, true), key(0, 56, true), key(u'V', 9, true),
                             key(u'V', 9, false), key(0, 56, false), key(0, 55, false), resume};
        // 114 is Insert. It types no character, so it is posted with 0.
        QTest::newRow("xterm: Shift+Insert")
            << QStringList{QStringLiteral("xterm"), QStringLiteral("XTerm")}
            << QList<Posted>{suspend, key(0, 56, true), key(0, 114, true), key(0, 114, false),
                             key(0, 56, false), resume};
        QTest::newRow("class matched whatever its case")
            << QStringList{QStringLiteral("myterm"), QStringLiteral("xterm")}
            << QList<Posted>{suspend, key(0, 56, true), key(0, 114, true), key(0, 114, false),
                             key(0, 56, false), resume};
        // The class "Other" is not in the table, so the first string, the instance name, is looked
        // up next and finds "XTerm".
        QTest::newRow("instance name when the class is not listed")
            << QStringList{QStringLiteral("XTerm"), QStringLiteral("Other")}
            << QList<Posted>{suspend, key(0, 56, true), key(0, 114, true), key(0, 114, false),
                             key(0, 56, false), resume};
        // The code for P, 0x23, is looked up in the layout just as the one for V is. Alt is posted
        // as 58 and Super as 59.
        QTest::newRow("a letter by the layout, two modifiers")
            << QStringList{QStringLiteral("alt-term"), QStringLiteral("Alt-term")}
            << QList<Posted>{suspend, key(0, 58, true), key(0, 59, true), key(u'P', 0x23, true),
                             key(u'P', 0x23, false), key(0, 59, false), key(0, 58, false), resume};
        // "Ctrl+Hyper+V" cannot be read, so the plain keystroke is used, and without the suspend
        // and resume around it.
        QTest::newRow("unreadable entry: Ctrl+V")
            << QStringList{QStringLiteral("broken"), QStringLiteral("Broken")} << commandV(9);
        QTest::newRow("not in the table: Ctrl+V")
            << QStringList{QStringLiteral("wish"), QStringLiteral("Wish")} << commandV(9);
    }
    void keystrokeByWindowClass()
    {
        QFETCH(QStringList, windowClass);
        QFETCH(QList<Posted>, expected);
        Fixture f;
        f.focus.windowClass = windowClass;
        f.store.pasteIt();
        QList<Posted> all = f.keyboard.posted;
        // Takes the fixed wait off the front. With no key held there is no further waiting, so
        // what is left must equal the expected events exactly.
        QCOMPARE(all.takeFirst().kind, Posted::Delay);
        QCOMPARE(all, expected);
        QVERIFY(!f.keyboard.suspended);
    }

    // An xterm inserts the primary selection on Shift+Insert, not the clipboard, so the clip's
    // plain text has to be offered there too. The RTF part is left out of that offer, since
    // primary carries text alone here.
    void shiftInsertPutsTheClipTextOnPrimary()
    {
        Fixture f;
        f.focus.windowClass = QStringList{QStringLiteral("xterm"), QStringLiteral("XTerm")};
        f.store.clips().append(record({NSRTFPboardType, NSStringPboardType},
                                      {QByteArray("{\\rtf1 styled}"), QByteArray("in the terminal")}));
        f.window.pos(11);
        f.store.pasteCurrentPlain(false);
        QCOMPARE(f.primary.offers, 1);
        QCOMPARE(f.primary.text, QStringLiteral("in the terminal"));
        // The clipboard still holds the whole clip.
        QCOMPARE(f.pasteboard.types(), (QStringList{NSRTFPboardType, NSStringPboardType}));
    }

    // Ctrl+Shift+V is also a keystroke from the table, but it reads the clipboard. Offering
    // primary here would take away whatever the user has selected, for nothing.
    void ctrlVLeavesPrimaryAlone()
    {
        Fixture f;
        f.focus.windowClass = QStringList{QStringLiteral("gnome-terminal-server"),
                                          QStringLiteral("Gnome-terminal")};
        f.fill(1);
        f.window.pos(11);
        f.store.pasteCurrentPlain(false);
        QCOMPARE(f.primary.offers, 0);
    }

    void otherWindowsGetPlainCommandV()
    {
        Fixture f;
        f.focus.windowClass = QStringList{QStringLiteral("wish"), QStringLiteral("Wish")};
        f.store.pasteIt();
        QCOMPARE(f.keys(), commandV(9));
        QVERIFY(!f.keyboard.suspended);
    }

    // The gesture reverses the setting instead of forcing plain text: the paste is plain when
    // exactly one of the two is true. With "always plain" on, Command-Return is therefore the way
    // to the full clip.
    void plainVersusFull_data()
    {
        QTest::addColumn<bool>("alwaysPlain");
        QTest::addColumn<bool>("plainGesture");
        QTest::addColumn<bool>("expectPlain");
        QTest::newRow("Return") << false << false << false;
        QTest::newRow("Command-Return") << false << true << true;
        QTest::newRow("always plain, Return") << true << false << true;
        QTest::newRow("always plain, Command-Return") << true << true << false;
    }
    void plainVersusFull()
    {
        QFETCH(bool, alwaysPlain);
        QFETCH(bool, plainGesture);
        QFETCH(bool, expectPlain);
        Fixture f;
        f.prefs.plain = alwaysPlain;
        f.store.clips().append(record({NSStringPboardType, NSRTFPboardType},
                                      {QByteArray("hello"), QByteArray("{\\rtf1 hello}")}));
        f.window.pos(11);
        f.store.pasteCurrentPlain(plainGesture);
        QCOMPARE(f.window.prepared, 1);
        // The types are those on the clipboard at the moment V went down, so loading has to come
        // before the keystroke. A plain paste must leave nothing but the string type there.
        QCOMPARE(f.keyboard.pastedTypes.size(), 1);
        if (expectPlain)
            QCOMPARE(f.keyboard.pastedTypes[0], QStringList{NSStringPboardType});
        else
            QCOMPARE(f.keyboard.pastedTypes[0],
                     (QStringList{NSStringPboardType, NSRTFPboardType}));
        QCOMPARE(f.keyboard.pastedTexts[0], QStringLiteral("hello"));
        QCOMPARE(f.store.clips().size(), 1); // the temporary record never enters
    }

    // A clip without a string has nothing to paste as plain text. The window is still prepared,
    // but no key is posted, and the clipboard is not declared anew, so its former content
    // survives.
    void imageAsPlainTextPastesNothing()
    {
        Fixture f;
        // The length is given because the data ends in a zero byte, at which a plain C string
        // would stop.
        f.store.clips().append(record({QStringLiteral("NeXT TIFF v4.0 pasteboard type")},
                                      {QByteArray("II*\0", 4)}));
        f.window.pos(11);
        const int declaredBefore = f.pasteboard.declareCount();
        f.store.pasteCurrentPlain(true);
        QCOMPARE(f.window.prepared, 1);
        QVERIFY(f.keys().isEmpty());
        QCOMPARE(f.pasteboard.declareCount(), declaredBefore);
    }

    void ownWriteIsNotCapturedAgain()
    {
        Fixture f;
        f.fill(3);
        f.window.pos(10);
        f.store.pasteCurrentPlain(false);
        // Polls the clipboard, which now holds the store's own write of c1. It has to be told
        // apart from a copy made by another program, or the list would grow to four.
        f.store.observerMethod();
        QCOMPARE(f.store.clips().size(), 3);
    }

    void emptyPositionDoesNothing()
    {
        Fixture f; // no clips: no position shows one
        f.store.pasteCurrentPlain(false);
        f.store.pasteAllAbove();
        f.store.pasteAllBeond();
        // Loads a position without pasting. With no clip there it must not declare the pasteboard
        // either, since that would wipe the user's clipboard.
        f.store.loadFromDictAt(11);
        QCOMPARE(f.window.prepared, 0);
        QVERIFY(f.keys().isEmpty());
        QCOMPARE(f.pasteboard.declareCount(), 0);
    }

    void placeClipsOnTopMovesThePastedClip()
    {
        Fixture f;
        f.prefs.onTop = true;
        f.fill(4);
        // Of four clips position 9 is index 1. After the paste c1 is the last of the list and so
        // shows at 11, where the selection follows it with a single call.
        f.window.pos(9); // c1
        const ClipRecord before = f.store.clipAtIndex(9);
        QSignalSpy saved(&f.store, &ClipControl::clipsSaved);
        f.store.pasteCurrentPlain(false);
        // The new order is saved, as every change of the list is.
        QCOMPARE(saved.count(), 1);
        QCOMPARE(f.store.clips().size(), 4);
        QCOMPARE(f.store.filteredClips().size(), 4);
        QVERIFY(!f.store.clips().contains(before)); // a new record took its place
        // The first element of "dates" belongs to the first type of the record, here the plain
        // text.
        QCOMPARE(QString::fromUtf8(f.store.clips().last()->value(QStringLiteral("dates"))
                                       .array()->at(0).data()),
                 QStringLiteral("c1"));
        QCOMPARE(f.store.filteredClips().last(), f.store.clips().last());
        QCOMPARE(f.window.pos(), 11);
        QCOMPARE(f.window.selects, QList<int>{11});
        QCOMPARE(f.keyboard.pastedTexts, QStringList{QStringLiteral("c1")});
    }

    // The selection moves to 11 here too, though the clip pasted is still the one from 9. The list
    // is untouched, records included, so there is nothing to save.
    void withoutPlaceOnTopTheListStays()
    {
        Fixture f;
        f.fill(4);
        const ClipList before = f.store.clips();
        f.window.pos(9);
        QSignalSpy saved(&f.store, &ClipControl::clipsSaved);
        f.store.pasteCurrentPlain(false);
        QCOMPARE(f.store.clips(), before);
        QCOMPARE(f.window.pos(), 11);
        QCOMPARE(f.keyboard.pastedTexts, QStringList{QStringLiteral("c1")});
        QCOMPARE(saved.count(), 0);
    }

    // Goes from the selected position up to 11, hence from older to newer: positions 9, 10 and 11
    // of twelve clips are c9, c10 and c11. The window is prepared once for the whole run and the
    // selection ends where it began.
    void pasteAllAboveFromNine()
    {
        Fixture f;
        f.prefs.onTop = true; // ignored by runs
        f.fill(12);
        f.window.pos(9);
        const ClipList before = f.store.clips();
        f.store.pasteAllAbove();
        QCOMPARE(f.keyboard.pastedTexts,
                 (QStringList{QStringLiteral("c9"), QStringLiteral("c10"), QStringLiteral("c11")}));
        QCOMPARE(f.window.prepared, 1);
        QCOMPARE(f.store.clips(), before);
        QCOMPARE(f.window.pos(), 9);
    }

    // The receiver fetches each clip after reading its keystroke; the next
    // clip is offered only once that fetch has been served, then after the
    // pause.
    void runOffersTheNextClipAfterTheFetch()
    {
        Fixture f;
        f.fill(12);
        f.window.pos(9);
        QStringList fetched;
        f.keyboard.duringDelay = [&](int ticks) {
            // A wait of 120 ticks is the one for the receiver, so the test plays the receiver
            // there. serve() returns an optional that is dereferenced at once: the clip on offer
            // must have plain text.
            if (ticks == 120)
                fetched << QString::fromUtf8(*f.pasteboard.serve(NSStringPboardType));
        };
        f.store.pasteAllAbove();
        // Three clips but two fetches: there is no wait after the last one, as no further clip
        // could overwrite it.
        QCOMPARE(fetched, (QStringList{QStringLiteral("c9"), QStringLiteral("c10")}));
        QCOMPARE(timeline(f.keyboard.posted),
                 (QStringList{QStringLiteral("wait6"), QStringLiteral("paste"), QStringLiteral("wait120*"),
                              QStringLiteral("wait18"), QStringLiteral("wait6"), QStringLiteral("paste"),
                              QStringLiteral("wait120*"), QStringLiteral("wait18"), QStringLiteral("wait6"),
                              QStringLiteral("paste")}));
    }

    // A receiver that never fetches delays the run but does not stop it. Three clips have two
    // gaps, and each gap uses up the full 120 ticks, about two seconds; the missing star marks a
    // wait that was not cut short.
    void runGoesOnWhenNobodyFetches()
    {
        Fixture f;
        f.fill(3);
        f.window.pos(11);
        f.store.pasteAllBeond();
        QCOMPARE(f.keyboard.pastedTexts,
                 (QStringList{QStringLiteral("c2"), QStringLiteral("c1"), QStringLiteral("c0")}));
        QCOMPARE(timeline(f.keyboard.posted).count(QStringLiteral("wait120")), 2);
    }

    void fetchBeforeTheKeystrokeIsNotTheReceivers()
    {
        // A clipboard manager copies our new content at once, during the
        // wait before the keystroke: that is no paste.
        Fixture f;
        f.fill(2);
        f.window.pos(10);
        f.keyboard.duringDelay = [&](int ticks) {
            // 6 ticks is the wait before the keystroke, when the new content is already on offer.
            // Were this fetch counted, the next clip could replace the first before the receiver
            // had read it.
            if (ticks == 6)
                f.pasteboard.serve(NSStringPboardType);
        };
        f.store.pasteAllAbove();
        QCOMPARE(timeline(f.keyboard.posted).count(QStringLiteral("wait120")), 1);
        QCOMPARE(timeline(f.keyboard.posted).count(QStringLiteral("wait120*")), 0);
    }

    // A terminal that gets Shift+Insert reads primary, so a fetch there has to end the wait just
    // as one from the clipboard does. The texts are taken from primary, because this keystroke has
    // no V for the keyboard to note.
    void primaryFetchEndsTheWaitOfATerminal()
    {
        Fixture f;
        f.focus.windowClass = QStringList{QStringLiteral("xterm"), QStringLiteral("XTerm")};
        f.fill(12);
        f.window.pos(9);
        QStringList fetched;
        f.keyboard.duringDelay = [&](int ticks) {
            if (ticks == 120)
                fetched << f.primary.serve();
        };
        f.store.pasteAllAbove();
        QCOMPARE(fetched, (QStringList{QStringLiteral("c9"), QStringLiteral("c10")}));
        QCOMPARE(f.primary.text, QStringLiteral("c11"));
        QCOMPARE(timeline(f.keyboard.posted).count(QStringLiteral("wait120*")), 2);
    }

    // The opposite direction: from the selected position towards older clips, so c2 comes first
    // and c0 last.
    void pasteAllBeondFromTwo()
    {
        Fixture f;
        f.fill(12);
        f.window.pos(2);
        f.store.pasteAllBeond();
        QCOMPARE(f.keyboard.pastedTexts,
                 (QStringList{QStringLiteral("c2"), QStringLiteral("c1"), QStringLiteral("c0")}));
    }

    void digitPastesTheClipWithThatDigit()
    {
        Fixture f;
        f.fill(5);
        // Clips are found by their sticky value, not by index or position. 10 is not a digit key,
        // and no clip has 7, so the second call pastes nothing.
        f.store.clips()[1]->insert(QStringLiteral("sticky"), PlistValue(3));
        f.store.clips()[3]->insert(QStringLiteral("sticky"), PlistValue(10));
        f.window.pos(11);
        f.store.pasteForHotKey(3, false);
        QCOMPARE(f.keyboard.pastedTexts, QStringList{QStringLiteral("c1")});
        f.store.pasteForHotKey(7, false);
        QCOMPARE(f.keyboard.pastedTexts.size(), 1);
    }

    // Index 1 of five clips shows at position 12 - 5 + 1 = 8. No position is set beforehand, as
    // the hot key finds the clip by itself.
    void digitPasteGoesThroughPositionEight()
    {
        Fixture f;
        f.fill(5);
        f.store.clips()[1]->insert(QStringLiteral("sticky"), PlistValue(3));
        f.store.pasteForHotKey(3, true);
        // Selected the position that shows it, then pasted it (plain here).
        QCOMPARE(f.keyboard.pastedTypes, QList<QStringList>{QStringList{NSStringPboardType}});
        QCOMPARE(f.keyboard.pastedTexts, QStringList{QStringLiteral("c1")});
    }

    void givingADigitTakesItFromTheOtherClip()
    {
        Fixture f;
        f.fill(5);
        const ClipRecord a = f.store.clips()[1];
        const ClipRecord b = f.store.clips()[3];
        // Clip a, at position 8, has the digit before b, at 10, is given it. Two clips with the
        // same digit would leave open which one the hot key pastes, so a drops to -1, both
        // positions are redrawn, and the change is saved once.
        a->insert(QStringLiteral("sticky"), PlistValue(3));
        f.window.pos(10); // b
        QSignalSpy saved(&f.store, &ClipControl::clipsSaved);
        f.store.setHotKeyForCurrentTo(3);
        QCOMPARE(ClipControl::stickyValue(a), -1);
        QCOMPARE(ClipControl::stickyValue(b), 3);
        QCOMPARE(f.window.redraws, (QList<int>{8, 10}));
        QCOMPARE(saved.size(), 1);
    }

    // Taking the digit from whoever has it must not end up clearing it on the clip that is to get
    // it.
    void givingTheSameDigitAgainKeepsIt()
    {
        Fixture f;
        f.fill(3);
        const ClipRecord b = f.store.clips()[2];
        b->insert(QStringLiteral("sticky"), PlistValue(4));
        f.window.pos(11);
        QSignalSpy saved(&f.store, &ClipControl::clipsSaved);
        f.store.setHotKeyForCurrentTo(4);
        QCOMPARE(ClipControl::stickyValue(b), 4);
        QCOMPARE(saved.size(), 1);
    }

    void statusMenuListsStickyClipsNewestFirst()
    {
        Fixture f;
        f.fill(5);
        // Tags are positions, not sticky values: index 4 of five clips is 11 and index 0 is 7,
        // although their sticky values are 10 and 2. The clip without a sticky key is left out,
        // just like those with -1, and a title of 40 characters is cut to 25.
        f.store.clips()[4] = text(QStringLiteral("newest and sticky"), 10);
        f.store.clips()[0] = text(QString(40, u'x'), 2);
        f.store.clips()[2] = record({NSStringPboardType}, {QByteArray("no sticky")});
        const auto entries = f.store.menuEntries();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].tag, 11);
        QCOMPARE(entries[0].title, QStringLiteral("newest and sticky"));
        QCOMPARE(entries[1].tag, 7);
        QCOMPARE(entries[1].title, QString(25, u'x'));

        // The callbacks capture these by reference, so they are declared before the menu and
        // outlive it.
        QList<int> pressed;
        int quits = 0;
        auto menu = StatusMenu::getMenu(
            f.store, [&](int tag) { pressed.append(tag); }, [&] { ++quits; });
        const auto actions = menu->actions();
        QCOMPARE(actions.size(), 4);
        QCOMPARE(actions[0]->data().toInt(), 11);
        QCOMPARE(actions[1]->data().toInt(), 7);
        QVERIFY(actions[2]->isSeparator());
        QCOMPARE(actions[3]->text(), QStringLiteral("Quit"));
        QCOMPARE(actions[3]->shortcut(), QKeySequence(QStringLiteral("Q")));
        for (QAction *a : actions)
            QVERIFY(a->isEnabled());
        actions[1]->trigger();
        actions[3]->trigger();
        QCOMPARE(pressed, QList<int>{7});
        QCOMPARE(quits, 1);
    }

    // What is left is the separator and Quit. Empty callbacks are accepted as long as nothing is
    // triggered.
    void statusMenuWithoutStickyClips()
    {
        Fixture f;
        f.fill(3);
        auto menu = StatusMenu::getMenu(f.store, {}, {});
        QCOMPARE(menu->actions().size(), 2);
        QVERIFY(menu->actions()[0]->isSeparator());
    }

    // Bytes are printed in hex in groups of four, so five bytes give "01020304 ff", and "Hi" is 48
    // 69. The string type appears under the heading "Plain Text", other types under their own
    // name.
    void dumpOfTheTwoTypeExample()
    {
        Fixture f;
        f.store.clips().append(record({NSStringPboardType, QStringLiteral("org.example.private")},
                                      {QByteArray("Hi"), QByteArray("\x01\x02\x03\x04\xff", 5)}));
        f.window.pos(11);
        const QString expected = QStringLiteral(
            "Types: \n\n(\n    NSStringPboardType,\n    org.example.private\n)"
            "\n\nObjectsForEachType: \n"
            "\nPlain Text:\n\n<4869>"
            "\norg.example.private:\n\n<01020304 ff>");
        QCOMPARE(f.store.dumpCurrent(), expected);
    }

    // A type name with spaces is put in double quotes; the names in the test above, made of
    // letters and dots, are not.
    void dumpQuotesTypesWithSpaces()
    {
        Fixture f;
        f.store.clips().append(record({QStringLiteral("Apple PNG pasteboard type")}, {QByteArray("")}));
        f.window.pos(11);
        QVERIFY(f.store.dumpCurrent().startsWith(
            QStringLiteral("Types: \n\n(\n    \"Apple PNG pasteboard type\"\n)")));
    }

    void dumpOfAnEmptyPosition()
    {
        Fixture f;
        // With no types the parentheses close at once, with no line break between them, and both
        // headings are still printed.
        QCOMPARE(f.store.dumpCurrent(),
                 QStringLiteral("Types: \n\n()\n\nObjectsForEachType: \n"));
    }

    void reportDeclined()
    {
        Fixture f;
        // The second button declines: the result is false, no reminder follows and no mail is
        // opened.
        f.alerts.queueAnswer(1);
        QVERIFY(!f.store.reportUnknown());
        QCOMPARE(f.alerts.shown.size(), 1);
        QCOMPARE(f.alerts.shown[0].title, QStringLiteral("Report unknown data"));
        QVERIFY(f.opened.isEmpty());
    }

    void reportSent()
    {
        Fixture f;
        f.prefs.address = QStringLiteral("data@example.org");
        f.store.clips().append(record({NSStringPboardType}, {QByteArray("Hi")}));
        f.window.pos(11);
        // No answer is queued here, so the test relies on what MemoryAlerts returns by itself
        // being taken as consent. The reminder comes as a second alert with a single button.
        QVERIFY(f.store.reportUnknown());
        QCOMPARE(f.alerts.shown.size(), 2);
        QCOMPARE(f.alerts.shown[1].title, QStringLiteral("Reminder"));
        QCOMPARE(f.alerts.shown[1].buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(f.opened.size(), 1);
        // The body is the text of dumpCurrent() after escaping: line breaks become %0A, spaces
        // %20, and the angle brackets around 4869 become %3C and %3E.
        QCOMPARE(f.opened[0].toEncoded(),
                 QByteArray("mailto:data@example.org?subject=Unknown%20Data%20Report&body="
                            "Types:%20%0A%0A(%0A%20%20%20%20NSStringPboardType%0A)%0A%0A"
                            "ObjectsForEachType:%20%0A%0APlain%20Text:%0A%0A%3C4869%3E"));
    }

    void percentEscaping()
    {
        // Works on UTF-8 bytes, so one é becomes %C3%A9. A percent sign is escaped itself, or the
        // reader would take it for the start of an escape, while the characters that structure a
        // link, such as : ? & and =, pass through.
        QCOMPARE(ClipControl::percentEscaped(QString::fromUtf8("a b\nc:?&=\u00e9%\"<>\t")),
                 QByteArray("a%20b%0Ac:?&=%C3%A9%25%22%3C%3E%09"));
        QCOMPARE(ClipControl::percentEscaped(QStringLiteral("x@y.org/~a_b-c")),
                 QByteArray("x@y.org/~a_b-c"));
        // In the body, '&' and '#' would cut the mail text short.
        QCOMPARE(ClipControl::percentEscaped(QStringLiteral("a&b=c#d?e"), true),
                 QByteArray("a%26b=c%23d?e"));
    }
};

// Needs a full QApplication, not the variant without a GUI, because the status menu tests create a
// QMenu, which is a widget.
QTEST_MAIN(TestPaste)
#include "tst_paste.moc"
