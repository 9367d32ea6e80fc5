// The paste engine of the clip store: hide, put the clip on the clipboard,
// and type Ctrl + the key that gives "v" in the user's layout, so the clip
// lands in the application the user was working in. Also the clip shortcuts
// (sticky clips bound to a digit), the clip items of the status menu and the
// unknown-data report.

#include "ClipControl.h"

#include "Alerts.h"
#include "FocusTracker.h"
#include "KeyboardServices.h"
#include "PasteEngine.h"
#include "PasteboardTypes.h"

#include <QSet>

PasteSettings::~PasteSettings() = default;

namespace {

constexpr int positions = 12;
constexpr int noDigit = 10;

constexpr int waitBeforeKeystroke = 6; // ticks: 100 ms
constexpr int pauseBetweenClips = 18;  // ticks: 0.3 s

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
                QStringLiteral("It seems you use a Dvorak Keyboard-Layout, do you use Dvorak, "
                               "or Dvorak QWERTY"),
                {QStringLiteral("Dvorak"), QStringLiteral("Dvorak QWERTY")});
            pure = answer == 0;
            prefs.setPureDvorak(*pure);
        }
        return *pure ? KeyboardServices::kVK_Period : KeyboardServices::kVK_V;
    }

    const int answer = alerts().run(
        Alerts::Style::Informational, QStringLiteral("Error"),
        QStringLiteral("You use an unsupported Keyboard Layout, would you like to report this "
                       "to the developer of Tessaline?"),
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

void ClipControl::pasteIt()
{
    if (!m_paste || !m_paste->keyboard || !m_paste->settings)
        return;
    KeyboardServices &keyboard = *m_paste->keyboard;

    keyboard.delay(waitBeforeKeystroke);

    // A key still held would mix with ours (Option held turns Ctrl+V into
    // something else); only Shift alone or Command alone are harmless.
    const KeyboardServices::KeyMap held = keyboard.heldKeys();
    QSet<int> down;
    for (int code = 0; code < 96; ++code) {
        if (held.test(size_t(code)))
            down.insert(code);
    }
    if (!down.isEmpty() && down != QSet<int>{KeyboardServices::kVK_Shift}
        && down != QSet<int>{KeyboardServices::kVK_Command})
        return;

    const int k = keyCodeForV();
    if (k < 0)
        return;

    // Our window took the keyboard when it came forward, and a question
    // about the layout may just have taken it again: the keystroke must
    // reach the window the user was typing in. The focus change is through
    // at the server before our key events are.
    if (m_paste->focus)
        m_paste->focus->restoreFocus();

    // Terminal emulators read Ctrl+V as a control character and paste on
    // Ctrl+Shift+V; that combination is also our own default open hot key,
    // so our grabs are let go while the keystroke passes.
    bool terminal = false;
    if (m_paste->focus) {
        const QStringList names = m_paste->focus->targetWindowClass();
        const QStringList terminals = m_paste->settings->pasteWithShiftClasses();
        for (const QString &name : names) {
            if (!name.isEmpty() && terminals.contains(name, Qt::CaseInsensitive))
                terminal = true;
        }
    }

    const quint8 v = quint8(k);
    if (terminal) {
        keyboard.setHotKeysSuspended(true);
        keyboard.postKeyboardEvent(0, KeyboardServices::kVK_Command, true);
        keyboard.postKeyboardEvent(0, KeyboardServices::kVK_Shift, true);
        keyboard.postKeyboardEvent(u'V', v, true);
        keyboard.postKeyboardEvent(u'V', v, false);
        keyboard.postKeyboardEvent(0, KeyboardServices::kVK_Shift, false);
        keyboard.postKeyboardEvent(0, KeyboardServices::kVK_Command, false);
        keyboard.setHotKeysSuspended(false);
    } else {
        keyboard.postKeyboardEvent(0, KeyboardServices::kVK_Command, true);
        keyboard.postKeyboardEvent(u'V', v, true);
        keyboard.postKeyboardEvent(u'V', v, false);
        keyboard.postKeyboardEvent(0, KeyboardServices::kVK_Command, false);
    }
}

void ClipControl::pasteCurrentPlain(bool plain)
{
    const ClipRecord selected = clipAtIndex(pos());
    if (!selected)
        return;
    const int i = filteredPos();
    if (window())
        window()->prepareForPaste();

    const ClipRecord c = copyOf(selected);
    const bool onTop = m_paste && m_paste->settings && m_paste->settings->placeClipsOnTop();
    if (onTop) {
        const qsizetype fullIndex = m_clips.indexOf(selected);
        if (fullIndex >= 0)
            m_clips.removeAt(fullIndex);
        ClipList &shown = filteredClips();
        if (i >= 0 && i < shown.size())
            shown.removeAt(i);
        m_clips.append(c);
        filteredClips().append(c);
        // Not saved here: the next change of the list writes the file.
    }

    pos(positions - 1);
    if (window())
        window()->redrawSubsAndSelect(positions - 1);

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
void ClipControl::pasteRun(int step)
{
    const int first = filteredPos();
    if (!clipAtIndex(pos()) || !m_paste || !m_paste->keyboard)
        return;
    if (window())
        window()->prepareForPaste();
    const ClipList list = filteredClips();
    for (int index = first; index >= 0 && index < list.size(); index += step) {
        if (index != first)
            m_paste->keyboard->delay(pauseBetweenClips);
        loadFromDict(copyOf(list.at(index)));
        pasteIt();
    }
}

void ClipControl::pasteForHotKey(int digit, bool plain)
{
    const ClipList &list = filteredClips();
    const int n = int(list.size());
    for (int index = 0; index < n; ++index) {
        const ClipRecord &record = list.at(index);
        if (record && record->contains(ClipKeys::sticky) && stickyValue(record) == digit) {
            pos(index + positions - n);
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
                const int position = int(shownIndex) + positions - count();
                if (position >= 0 && position < positions)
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
        entries.append({stringForDict(record, 25), index + positions - n});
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
                 QStringLiteral("Please add a comment to the Mail about where you got this data "
                                "from\n(in which Application did you select what and copied it "
                                "from?)"),
                 {QStringLiteral("OK")});
    if (m_paste && m_paste->openUrl)
        m_paste->openUrl(QUrl::fromEncoded(link));
    return true;
}
