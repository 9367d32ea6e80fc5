// The settings accessors. Defaults and first-read rules come from
// SettingsTable; every setter writes through (Preferences writes the whole
// domain atomically before setValue() returns) and then announces the
// change.
#include "PrefAccess.h"

#include "ColorArchive.h"
#include "HotKey.h"
#include "SettingsTable.h"

namespace {

const QString timeDateFormatKey = QStringLiteral("NSTimeDateFormatString");

} // namespace

PrefAccess::PrefAccess(const QString &domain, QObject *parent)
    : QObject(parent), m_defaults(domain)
{
}

void PrefAccess::store(const QString &key, const PlistValue &value)
{
    m_defaults.setValue(key, value);
    m_defaults.synchronize();
    emit settingChanged(key);
}

PlistValue PrefAccess::storedValue(const QString &key)
{
    const PlistValue stored = m_defaults.value(key);
    const SettingsTable::Setting *setting = SettingsTable::find(key);
    if (setting && !stored.isNone() && !SettingsTable::hasForm(*setting, stored))
        return PlistValue();
    return stored;
}

bool PrefAccess::boolNotWritten(const QString &key)
{
    const PlistValue stored = storedValue(key);
    return stored.isNone() ? SettingsTable::fallback(key).boolean() : stored.boolean();
}

// The first read of an absent key stores the default through the key's own
// setter, with the setter's side effects, and yields it.
bool PrefAccess::boolWrittenOnFirstRead(const QString &key, void (PrefAccess::*setter)(bool))
{
    const PlistValue stored = storedValue(key);
    if (stored.isNone()) {
        const bool standard = SettingsTable::fallback(key).boolean();
        (this->*setter)(standard);
        return standard;
    }
    return stored.boolean();
}

bool PrefAccess::placeClipsOnTop()
{
    return boolNotWritten(QStringLiteral("placeClipsOnTop"));
}

void PrefAccess::placeClipsOnTop(bool on)
{
    store(QStringLiteral("placeClipsOnTop"), PlistValue(on));
}

bool PrefAccess::hideSplash()
{
    return boolNotWritten(QStringLiteral("hideSplash"));
}

void PrefAccess::hideSplash(bool on)
{
    store(QStringLiteral("hideSplash"), PlistValue(on));
}

PlistValue PrefAccess::openHotKeyArray()
{
    return storedValue(QStringLiteral("openKey"));
}

std::unique_ptr<HotKey> PrefAccess::openHotKey()
{
    if (std::unique_ptr<HotKey> key = HotKey::hotKeyFromArray(openHotKeyArray()))
        return key;
    std::unique_ptr<HotKey> standard = HotKey::hotKeyFromArray(SettingsTable::fallback(QStringLiteral("openKey")));
    openHotKey(*standard);
    return standard;
}

void PrefAccess::openHotKey(const HotKey &key)
{
    store(QStringLiteral("openKey"), key.asArray());
}

PlistValue PrefAccess::quitHotKeyArray()
{
    return storedValue(QStringLiteral("quitKey"));
}

std::shared_ptr<HotKey> PrefAccess::quitHotKey()
{
    return HotKey::quitKey();
}

void PrefAccess::quitHotKey(const HotKey &key)
{
    store(QStringLiteral("quitKey"), key.asArray());
}

bool PrefAccess::dvorak()
{
    return storedValue(QStringLiteral("PureDvorak")).boolean();
}

void PrefAccess::dvorak(bool pure)
{
    store(QStringLiteral("PureDvorak"), PlistValue(pure));
}

std::optional<bool> PrefAccess::pureDvorak()
{
    const PlistValue stored = storedValue(QStringLiteral("PureDvorak"));
    if (stored.isNone())
        return std::nullopt;
    return stored.boolean();
}

QColor PrefAccess::bgColor()
{
    const PlistValue stored = storedValue(QStringLiteral("bgColor"));
    if (stored.isData()) {
        if (const std::optional<QColor> color = ColorArchive::unarchived(stored.data()))
            return *color;
    }
    const QColor standard = ColorArchive::defaultBgColor();
    bgColor(standard);
    return standard;
}

void PrefAccess::bgColor(const QColor &color)
{
    store(QStringLiteral("bgColor"), PlistValue(ColorArchive::archived(color)));
    emit bgColorChanged(color);
}

double PrefAccess::opacity()
{
    return bgColor().alphaF();
}

void PrefAccess::opacity(double alpha)
{
    QColor color = bgColor();
    color.setAlphaF(float(qBound(0.0, alpha, 1.0)));
    bgColor(color);
}

bool PrefAccess::showStatusItem()
{
    return boolWrittenOnFirstRead(QStringLiteral("showStatusItem"), &PrefAccess::showStatusItem);
}

void PrefAccess::showStatusItem(bool on)
{
    // The icon comes or goes first, then the choice is stored.
    emit statusItemShown(on);
    store(QStringLiteral("showStatusItem"), PlistValue(on));
}

bool PrefAccess::allwaysPastePlain()
{
    return boolWrittenOnFirstRead(QStringLiteral("allwaysPastePlain"), &PrefAccess::allwaysPastePlain);
}

void PrefAccess::allwaysPastePlain(bool on)
{
    store(QStringLiteral("allwaysPastePlain"), PlistValue(on));
}

bool PrefAccess::autoHide()
{
    return boolWrittenOnFirstRead(QStringLiteral("autoHide"), &PrefAccess::autoHide);
}

void PrefAccess::autoHide(bool on)
{
    store(QStringLiteral("autoHide"), PlistValue(on));
}

bool PrefAccess::createPreview()
{
    return boolWrittenOnFirstRead(QStringLiteral("createPreview"), &PrefAccess::createPreview);
}

void PrefAccess::createPreview(bool on)
{
    store(QStringLiteral("createPreview"), PlistValue(on));
}

bool PrefAccess::dateAs24h()
{
    return boolWrittenOnFirstRead(QStringLiteral("dateAs24h"), &PrefAccess::dateAs24h);
}

void PrefAccess::dateAs24h(bool on)
{
    store(QStringLiteral("dateAs24h"), PlistValue(on));
    initLocaleDictionary();
    emit localeDictionaryChanged();
}

void PrefAccess::initLocaleDictionary()
{
    m_localeDictionary.clear();
    m_localeDictionary.insert(timeDateFormatKey, dateAs24h()
                                                     ? QStringLiteral("%d.%m %y - %H:%M:%S")
                                                     : QStringLiteral("%d.%m %y - %I:%M:%S%p"));
}

const QMap<QString, QString> &PrefAccess::localeDictionary()
{
    if (m_localeDictionary.isEmpty())
        initLocaleDictionary();
    return m_localeDictionary;
}

bool PrefAccess::checkForDuplicates()
{
    return boolWrittenOnFirstRead(QStringLiteral("checkForDuplicates"), &PrefAccess::checkForDuplicates);
}

void PrefAccess::checkForDuplicates(bool on)
{
    store(QStringLiteral("checkForDuplicates"), PlistValue(on));
}

bool PrefAccess::checkForUpdates()
{
    return boolNotWritten(QStringLiteral("updateCheck"));
}

void PrefAccess::checkForUpdates(bool on)
{
    // The scheduled checks' interval goes with the switch: an hour when on,
    // removed when off. Both reach the disk with the switch's own write.
    if (on)
        m_defaults.setValue(QStringLiteral("updateCheckInterval"), PlistValue(3600));
    else
        m_defaults.remove(QStringLiteral("updateCheckInterval"));
    store(QStringLiteral("updateCheck"), PlistValue(on));
    emit checkForUpdatesChanged(on);
}

int PrefAccess::updateCheckInterval()
{
    // At most a week: anything else stored there by hand means no checks.
    const PlistValue stored = storedValue(QStringLiteral("updateCheckInterval"));
    if (stored.isNone() || stored.integer() <= 0 || stored.integer() > 7 * 24 * 3600)
        return 0;
    return int(stored.integer());
}

void PrefAccess::canMoveByBackground(bool on)
{
    m_canMoveByBackground = on;
    emit canMoveByBackgroundChanged(on);
}

int PrefAccess::mouseButton()
{
    const PlistValue stored = storedValue(QStringLiteral("mouseButton"));
    // X11 knows pointer buttons 1 to 255; anything else is off.
    if (stored.isNone() || stored.integer() < 0 || stored.integer() > 255)
        return int(SettingsTable::fallback(QStringLiteral("mouseButton")).integer());
    return int(stored.integer());
}

void PrefAccess::mouseButton(int button)
{
    store(QStringLiteral("mouseButton"), PlistValue(button));
    emit mouseButtonChanged(button);
}

QString PrefAccess::updateServer()
{
    const PlistValue stored = storedValue(QStringLiteral("updateServer"));
    return stored.isNone() ? SettingsTable::fallback(QStringLiteral("updateServer")).string()
                           : stored.string();
}

void PrefAccess::updateServer(const QString &address)
{
    store(QStringLiteral("updateServer"), PlistValue(address));
}

QString PrefAccess::windowPos()
{
    return storedValue(QStringLiteral("WindowPos")).string();
}

void PrefAccess::windowPos(const QString &frame)
{
    store(QStringLiteral("WindowPos"), PlistValue(frame));
}

int PrefAccess::screenNum()
{
    return int(storedValue(QStringLiteral("ScreenNum")).integer());
}

void PrefAccess::screenNum(int number)
{
    store(QStringLiteral("ScreenNum"), PlistValue(number));
}

std::optional<int> PrefAccess::storedScreenNum()
{
    const PlistValue stored = storedValue(QStringLiteral("ScreenNum"));
    if (stored.isNone())
        return std::nullopt;
    return int(stored.integer());
}

QStringList PrefAccess::recentSearches()
{
    QStringList result;
    if (const PlistArrayRef array = storedValue(QStringLiteral("recentSearches")).array()) {
        for (const PlistValue &item : *array) {
            if (item.isString())
                result << item.string();
        }
    }
    return result;
}

void PrefAccess::recentSearches(const QStringList &searches)
{
    auto array = std::make_shared<PlistArray>();
    for (const QString &item : searches)
        array->append(PlistValue(item));
    store(QStringLiteral("recentSearches"), PlistValue(array));
}

QString PrefAccess::supportAddress()
{
    return storedValue(QStringLiteral("supportAddress")).string();
}

// Terminal emulators read Ctrl+V as a control character; each binds its
// own paste key. By the class of their windows (WM_CLASS), as each program
// sets it when started plainly. Ctrl+Shift+V: the default paste key of each
// (gnome-terminal, konsole, xfce4-terminal, tilix, terminator, Alacritty,
// kitty, WezTerm, foot, qterminal, LXTerminal, MATE Terminal, st). xterm
// and rxvt-unicode bind no clipboard key by default; both paste PRIMARY on
// Shift+Insert, so the paste engine puts the clip's text there as well.
QMap<QString, QString> PrefAccess::standardPasteKeys()
{
    const QString shiftV = QStringLiteral("Ctrl+Shift+V");
    const QString shiftInsert = QStringLiteral("Shift+Insert");
    QMap<QString, QString> keys;
    // X11 class names, and the app_ids that the same terminals give their
    // windows on Wayland (names are matched without regard to case).
    for (const char *name : {"Gnome-terminal", "konsole", "Xfce4-terminal", "Tilix", "Terminator",
                             "Alacritty", "kitty", "org.wezfurlong.wezterm", "foot", "qterminal",
                             "Lxterminal", "Mate-terminal", "st-256color", "footclient",
                             "org.kde.konsole", "org.gnome.Terminal", "org.gnome.Console",
                             "com.gexperts.Tilix"})
        keys.insert(QString::fromLatin1(name), shiftV);
    keys.insert(QStringLiteral("XTerm"), shiftInsert);
    keys.insert(QStringLiteral("URxvt"), shiftInsert);
    return keys;
}

// "pasteKeys" holds the user's own entries (class name to keystroke); they
// are laid over the built-in table, so adding one program keeps the others.
// An empty keystroke gives a program plain Ctrl+V again.
QMap<QString, QString> PrefAccess::pasteKeys()
{
    QMap<QString, QString> keys = standardPasteKeys();
    if (const PlistDictRef mine = storedValue(QStringLiteral("pasteKeys")).dict()) {
        for (auto it = mine->cbegin(); it != mine->cend(); ++it) {
            if (!it.value().isString())
                continue;
            // One entry per program, whatever the case of its name.
            for (auto known = keys.begin(); known != keys.end();) {
                if (known.key().compare(it.key(), Qt::CaseInsensitive) == 0)
                    known = keys.erase(known);
                else
                    ++known;
            }
            keys.insert(it.key(), it.value().string());
        }
    }
    return keys;
}

int PrefAccess::clipSizeLimitMB()
{
    // A positive number of megabytes, at most a terabyte; anything else
    // gives the default.
    const PlistValue stored = m_defaults.value(QStringLiteral("clipSizeLimitMB"));
    if (!stored.isInteger() || stored.integer() <= 0 || stored.integer() > 1024 * 1024)
        return int(SettingsTable::fallback(QStringLiteral("clipSizeLimitMB")).integer());
    return int(stored.integer());
}
