// The paste engine of the clip store: hide, put the clip on the clipboard,
// and type Ctrl + the key that gives "v" in the user's layout (or the paste
// keystroke that the "pasteKeys" table gives the program, for terminals), so
// the clip lands in the application the user was working in. Also the clip shortcuts
// (sticky clips bound to a digit), the clip items of the status menu and the
// unknown-data report.

#include "ClipControl.h"
#include "ClipPositions.h"

#include "Alerts.h"
#include "FocusTracker.h"
#include "KeyboardServices.h"
#include "PasteEngine.h"
#include "PasteKeystroke.h"
#include "Pasteboard.h"
#include "PasteboardTypes.h"
#include "PrimarySelection.h"

#include <QSet>

#include <cstdio>

PasteSettings::~PasteSettings() = default;

namespace {

constexpr int noDigit = 10;

constexpr int waitBeforeKeystroke = 6; // ticks: 100 ms
// The longest wait for the user to let go of the modifiers of the key that
// asked for the paste (Ctrl of Ctrl+Return or Ctrl+digit).
constexpr int mostTicksForRelease = 90; // 1.5 s

// Whether only modifier keys are down (either side of the keyboard).
bool onlyModifiersHeld(const KeyboardServices::KeyMap &held)
{
    static const QSet<int> modifiers{KeyboardServices::kVK_Command, KeyboardServices::kVK_Shift,
                                     KeyboardServices::kVK_Option,  KeyboardServices::kVK_Control,
                                     54, 60, 61, 62}; // the right-hand Command, Shift, Option, Control
    bool any = false;
    for (int code = 0; code < 96; ++code) {
        if (!held.test(size_t(code)))
            continue;
        if (!modifiers.contains(code))
            return false;
        any = true;
    }
    return any;
}
constexpr int pauseBetweenClips = 18;  // ticks: 0.3 s
// The longest a receiver of a run gets to fetch one clip: 2 s.
constexpr int waitForFetch = 120;      // ticks

ClipRecord copyOf(const ClipRecord &record)
{
    return PlistValue(record).copy().dict();
}

// The platform's old textual form of a string inside a list: bare when it is
// made of letters, digits and a few safe signs, quoted otherwise.
QString quotedIfNeeded(const QString &text)
{
    bool bare = !text.isEmpty();
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
              || u == '_' || u == '$' || u == '.' || u == '/' || u == ':')) {
            bare = false;
            break;
        }
    }
    if (bare)
        return text;
    QString quoted = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'"' || c == u'\\')
            quoted += u'\\';
        if (c == u'\n')
            quoted += QStringLiteral("\\n");
        else
            quoted += c;
    }
    return quoted + u'"';
}

QString listDescription(const QStringList &items)
{
    if (items.isEmpty())
        return QStringLiteral("()");
    QStringList lines;
    for (const QString &item : items)
        lines << QStringLiteral("    ") + quotedIfNeeded(item);
    return QStringLiteral("(\n") + lines.join(QStringLiteral(",\n")) + QStringLiteral("\n)");
}

// A data block as the platform prints it: lower-case hexadecimal between
// angle brackets, a space after every four bytes.
QString dataDescription(const QByteArray &data)
{
    QString text = QStringLiteral("<");
    const QByteArray hex = data.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 8) {
        if (i)
            text += u' ';
        text += QString::fromLatin1(hex.mid(i, 8));
    }
    return text + u'>';
}

} // namespace

void ClipControl::setPasteServices(const PasteServices &services)
{
    m_paste = std::make_shared<PasteServices>(services);
}

QByteArray ClipControl::percentEscaped(const QString &text, bool insideValue)
{
    // What may stand in a URL as it is: the unreserved characters and the
    // delimiters, which a mailto: link needs literally. Everything else
    // (spaces, line ends, control and non-ASCII characters, and the percent
    // sign itself so that the link stays well-formed) is escaped as UTF-8.
    static const QByteArray keep = QByteArrayLiteral("-._~!*'();/?:@&=+$,#[]");
    const QByteArray utf8 = text.toUtf8();
    QByteArray escaped;
    escaped.reserve(utf8.size());
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        // Inside the body an '&' would start another header of the link and
        // a '#' its fragment, cutting the text short in the mail program.
        const bool cutsValue = insideValue && (ch == '&' || ch == '#');
        if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
             || keep.contains(ch))
            && !cutsValue) {
            escaped += ch;
        } else {
            escaped += '%';
            escaped += QByteArray::number(c >> 4, 16).toUpper();
            escaped += QByteArray::number(c & 0xF, 16).toUpper();
        }
    }
    return escaped;
}

void ClipControl::loadFromDictAt(int position)
{
    if (const ClipRecord record = clipAtIndex(position))
        loadFromDict(record);
}

int ClipControl::keyCodeForV()
{
    KeyboardServices &keyboard = *m_paste->keyboard;
    PasteSettings &prefs = *m_paste->settings;
    if (keyboard.translateKey(KeyboardServices::kVK_V) == U'v')
        return KeyboardServices::kVK_V;

    if (keyboard.translateKey(KeyboardServices::kVK_Period) == U'v') {
        std::optional<bool> pure = prefs.pureDvorak();
        if (!pure) {
            const int answer = alerts().run(
                Alerts::Style::Informational, QStringLiteral("Keyboard Layout"),
                QStringLiteral("It seems you use a Dvorak keyboard layout. Do you use Dvorak, "
                               "or Dvorak QWERTY?"),
                {QStringLiteral("Dvorak"), QStringLiteral("Dvorak QWERTY")});
            pure = answer == 0;
            prefs.setPureDvorak(*pure);
        }
        return *pure ? KeyboardServices::kVK_Period : KeyboardServices::kVK_V;
    }

    const int answer = alerts().run(
        Alerts::Style::Informational, QStringLiteral("Error"),
        QStringLiteral("You use a keyboard layout that Tessaline does not know. Would you "
                       "like to report this to the developer of Tessaline?"),
        {QStringLiteral("Yes"), QStringLiteral("No")});
    if (answer != 0)
        return KeyboardServices::kVK_Period;

    int code = KeyboardServices::kVK_Period;
    for (int candidate = 0; candidate <= 254; ++candidate) {
        if (keyboard.translateKey(quint8(candidate)) == U'v') {
            code = candidate;
            break;
        }
    }
    const QByteArray link = "mailto:"
        + percentEscaped(prefs.supportAddress()
                         + QStringLiteral("?subject=Unknown Keyboard Layout&body="))
        + percentEscaped(QStringLiteral("Please do not delete this:\n keyCode for v is 0x%1\n ")
                             .arg(code, 2, 16, QLatin1Char('0')),
                         true);
    if (m_paste->openUrl)
        m_paste->openUrl(QUrl::fromEncoded(link));
    return -1;
}

PasteKeystroke ClipControl::pasteKeystrokeForTarget()
{
    if (!m_paste->focus)
        return PasteKeystroke::standard();
    // WM_CLASS is (instance, class); the class names the program whatever
    // its instance was called (-name), so it is looked up first.
    const QStringList names = m_paste->focus->targetWindowClass();
    const QMap<QString, QString> table = m_paste->settings->pasteKeys();
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        const QString &name = names.at(i);
        if (name.isEmpty())
            continue;
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (it.value().trimmed().isEmpty())
                return PasteKeystroke::standard();
            if (const std::optional<PasteKeystroke> stroke = PasteKeystroke::fromText(it.value()))
                return *stroke;
            std::fprintf(stderr, "[-] pasteKeys: \"%s\" for %s is no keystroke; pasting with Ctrl+V\n",
                         qPrintable(it.value()), qPrintable(it.key()));
            return PasteKeystroke::standard();
        }
    }
    return PasteKeystroke::standard();
}

void ClipControl::pasteIt()
{
    postPasteKeystroke();
}

bool ClipControl::postPasteKeystroke()
{
    if (!m_paste || !m_paste->keyboard || !m_paste->settings)
        return false;
    KeyboardServices &keyboard = *m_paste->keyboard;

    keyboard.delay(waitBeforeKeystroke);

    // The user may still hold the modifier of the key that asked for the
    // paste: posted now, our keystroke would carry the user's Ctrl too (in
    // rxvt, Ctrl+Shift+Insert types "ESC[2@" instead of pasting). Wait until
    // the modifiers are let go, a tick at a time, but not for ever.
    KeyboardServices::KeyMap held = keyboard.heldKeys();
    for (int waited = 0; waited < mostTicksForRelease && onlyModifiersHeld(held); ++waited) {
        keyboard.delay(1);
        held = keyboard.heldKeys();
    }

    // A key still held would mix with ours (Option held turns Ctrl+V into
    // something else); only Shift alone or Command alone are harmless.
    QSet<int> down;
    for (int code = 0; code < 96; ++code) {
        if (held.test(size_t(code)))
            down.insert(code);
    }
    if (!down.isEmpty() && down != QSet<int>{KeyboardServices::kVK_Shift}
        && down != QSet<int>{KeyboardServices::kVK_Command})
        return false;

    const PasteKeystroke stroke = pasteKeystrokeForTarget();
    int k = stroke.keyCode;
    if (k < 0 && stroke.character == U'v') {
        k = keyCodeForV();
        if (k < 0)
            return false;
    } else if (k < 0) {
        for (int candidate = 0; candidate < 128 && k < 0; ++candidate) {
            if (keyboard.translateKey(quint8(candidate)) == stroke.character)
                k = candidate;
        }
        if (k < 0) {
            std::fprintf(stderr, "[-] no key types \"%s\" in this keyboard layout; nothing pasted\n",
                         qPrintable(QString::fromUcs4(&stroke.character, 1)));
            return false;
        }
    }

    // xterm and rxvt paste PRIMARY on Shift+Insert: it gets the clip's text.
    if (stroke.pastesPrimary() && m_paste->primary) {
        ClipRecord onClipboard = std::make_shared<PlistDict>();
        if (saveToDict(onClipboard, generalPasteboard())) {
            if (const std::optional<QString> text = stringForDict(onClipboard))
                m_paste->primary->offerText(*text);
        }
    }

    // Our window took the keyboard when it came forward, and a question
    // about the layout may just have taken it again: the keystroke must
    // reach the window the user was typing in. The focus change is through
    // at the server before our key events are.
    if (m_paste->focus)
        m_paste->focus->awaitTargetFocus();

    // Another keystroke than Ctrl+V may be one of our own hot keys (Ctrl+
    // Shift+V is the default open key), so our grabs are let go while it
    // passes.
    const bool suspend = !stroke.isStandard();
    if (suspend)
        keyboard.setHotKeysSuspended(true);
    for (quint8 modifier : stroke.modifiers)
        keyboard.postKeyboardEvent(0, modifier, true);
    const char16_t character =
        stroke.character ? char16_t(QChar(char16_t(stroke.character)).toUpper().unicode()) : 0;
    keyboard.postKeyboardEvent(character, quint8(k), true);
    keyboard.postKeyboardEvent(character, quint8(k), false);
    for (auto it = stroke.modifiers.crbegin(); it != stroke.modifiers.crend(); ++it)
        keyboard.postKeyboardEvent(0, *it, false);
    if (suspend)
        keyboard.setHotKeysSuspended(false);
    return true;
}

void ClipControl::pasteCurrentPlain(bool plain)
{
    const ClipRecord selected = clipAtIndex(pos());
    if (!selected)
        return;
    if (window())
        window()->prepareForPaste();

    const ClipRecord c = copyOf(selected);
    const bool onTop = m_paste && m_paste->settings && m_paste->settings->placeClipsOnTop();
    if (onTop) {
        const qsizetype fullIndex = m_clips.indexOf(selected);
        if (fullIndex >= 0)
            m_clips.removeAt(fullIndex);
        // By the record, not by its place: hiding the window above ended a
        // search in force, so the shown list may be another one now.
        ClipList &shown = filteredClips();
        const qsizetype shownIndex = shown.indexOf(selected);
        if (shownIndex >= 0)
            shown.removeAt(shownIndex);
        m_clips.append(c);
        filteredClips().append(c);
        // The new order is kept like every other change of the list: left
        // unsaved it was lost when Tessaline quit before the next copy.
        saveClips();
    }

    pos(kNewestPosition);
    if (window())
        window()->redrawSubsAndSelect(kNewestPosition);

    const bool alwaysPlain = m_paste && m_paste->settings && m_paste->settings->allwaysPastePlain();
    if (plain != alwaysPlain) {
        const std::optional<QString> text = stringForDict(c);
        if (!text)
            return;
        loadFromDict(makeClipRecord({NSStringPboardType}, {text->toUtf8()}));
    } else {
        loadFromDict(c);
    }
    pasteIt();
}

void ClipControl::pasteAllAbove()
{
    pasteRun(+1);
}

void ClipControl::pasteAllBeond()
{
    pasteRun(-1);
}

// Pastes the selected clip and then each newer (+1) or older (-1) one, each
// by its own keystroke, so the receiving program inserts them in turn.
//
// The receiver fetches the clip from us after it has read the keystroke,
// through our event loop, which the waits keep running. Offering the next
// clip before that fetch would hand it the wrong clip, so after each
// keystroke the run waits until a request for one of the clip's types (or
// for PRIMARY) has been served, or a time-out, then pauses as before.
void ClipControl::pasteRun(int step)
{
    const int first = filteredPos();
    if (!clipAtIndex(pos()) || !m_paste || !m_paste->keyboard)
        return;
    if (window())
        window()->prepareForPaste();
    KeyboardServices &keyboard = *m_paste->keyboard;

    QStringList offered;
    bool awaiting = false;
    const auto fetched = [&] {
        if (awaiting) {
            awaiting = false;
            keyboard.wakeUp();
        }
    };
    const QMetaObject::Connection clipboardFetch =
        connect(&generalPasteboard(), &Pasteboard::dataServed, this,
                [&](const QString &type) {
                    if (offered.contains(type))
                        fetched();
                });
    QMetaObject::Connection primaryFetch;
    if (m_paste->primary)
        primaryFetch = connect(m_paste->primary, &PrimarySelection::dataServed, this, fetched);

    const ClipList list = filteredClips();
    for (int index = first; index >= 0 && index < list.size(); index += step) {
        if (index != first)
            keyboard.delay(pauseBetweenClips);
        const ClipRecord clip = copyOf(list.at(index));
        offered.clear();
        if (const PlistArrayRef types = plistLookup(clip, ClipKeys::types).array()) {
            for (const PlistValue &type : *types)
                offered << type.string();
        }
        loadFromDict(clip);
        // Requests served before the keystroke (a clipboard manager copying
        // our new content) are not the receiver's.
        const bool posted = postPasteKeystroke();
        const bool last = index + step < 0 || index + step >= list.size();
        if (!posted || last)
            continue;
        awaiting = true;
        if (!keyboard.delay(waitForFetch))
            std::fprintf(stderr, "[-] paste run: clip %d was not fetched within %d ms\n",
                         index, waitForFetch * 1000 / 60);
        awaiting = false;
    }
    disconnect(clipboardFetch);
    disconnect(primaryFetch);
}

void ClipControl::pasteForHotKey(int digit, bool plain)
{
    const ClipList &list = filteredClips();
    const int n = int(list.size());
    for (int index = 0; index < n; ++index) {
        const ClipRecord &record = list.at(index);
        if (record && record->contains(ClipKeys::sticky) && stickyValue(record) == digit) {
            pos(index + kClipPositions - n);
            pasteCurrentPlain(plain);
            return;
        }
    }
}

void ClipControl::setHotKeyForCurrentTo(int digit)
{
    const int selectedPosition = pos();
    const ClipRecord selected = clipAtIndex(selectedPosition);
    if (!selected)
        return;
    for (const ClipRecord &record : std::as_const(m_clips)) {
        if (record && stickyValue(record) == digit) {
            // Taking the digit away leaves the clip not sticky at all.
            record->insert(ClipKeys::sticky, PlistValue(-1));
            const qsizetype shownIndex = filteredClips().indexOf(record);
            if (shownIndex >= 0 && window()) {
                const int position = int(shownIndex) + kClipPositions - count();
                if (position >= 0 && position < kClipPositions)
                    window()->redrawSubAtIndex(position);
            }
            break;
        }
    }
    selected->insert(ClipKeys::sticky, PlistValue(digit));
    if (window())
        window()->redrawSubAtIndex(selectedPosition);
    saveClips();
}

QList<ClipControl::MenuEntry> ClipControl::menuEntries()
{
    QList<MenuEntry> entries;
    const ClipList &list = filteredClips();
    const int n = int(list.size());
    for (int index = n - 1; index >= 0; --index) {
        const ClipRecord &record = list.at(index);
        if (!record || !record->contains(ClipKeys::sticky))
            continue;
        const int sticky = stickyValue(record);
        if (sticky < 0 || sticky > noDigit)
            continue;
        entries.append({stringForDict(record, 25), index + kClipPositions - n});
    }
    return entries;
}

QString ClipControl::dumpCurrent()
{
    const QStringList clipTypes = types();
    QString dump = QStringLiteral("Types: \n\n");
    dump += listDescription(clipTypes);
    dump += QStringLiteral("\n\nObjectsForEachType: \n");
    for (const QString &type : clipTypes) {
        dump += u'\n';
        dump += stringFromType(type).value_or(type);
        dump += QStringLiteral(":\n\n");
        dump += dataDescription(currentDataForType(type).value_or(QByteArray()));
    }
    return dump;
}

bool ClipControl::reportUnknown()
{
    const int answer = alerts().run(
        Alerts::Style::Informational, QStringLiteral("Report unknown data"),
        QStringLiteral("Do you want to report this unknown data to the developer?"),
        {QStringLiteral("Yes"), QStringLiteral("No")});
    if (answer != 0)
        return false;
    const QString address =
        m_paste && m_paste->settings ? m_paste->settings->supportAddress() : QString();
    const QByteArray link = "mailto:"
        + percentEscaped(address + QStringLiteral("?subject=Unknown Data Report&body="))
        + percentEscaped(dumpCurrent(), true);
    alerts().run(Alerts::Style::Informational, QStringLiteral("Reminder"),
                 QStringLiteral("Please add a comment to the mail about where you got this data "
                                "from\n(in which program did you select what, and copy it?)"),
                 {QStringLiteral("OK")});
    if (m_paste && m_paste->openUrl)
        m_paste->openUrl(QUrl::fromEncoded(link));
    return true;
}
