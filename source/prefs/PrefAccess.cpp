// The settings accessors: value() and setValue() do what the key's row of
// SettingsTable says; every store writes through (Preferences writes the
// whole domain atomically before setValue() returns) and then announces the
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

PlistValue PrefAccess::storedValue(const QString &key)
{
    const PlistValue stored = m_defaults.value(key);
    const SettingsTable::Setting *setting = SettingsTable::find(key);
    if (setting && !SettingsTable::counts(*setting, stored))
        return PlistValue();
    return stored;
}

PlistValue PrefAccess::value(const QString &key)
{
    const PlistValue stored = storedValue(key);
    if (!stored.isNone())
        return stored;
    const SettingsTable::Setting *setting = SettingsTable::find(key);
    if (!setting)
        return PlistValue();
    // The first read of an absent key may store the default, with the
    // store's side effects (the tray icon shown, the window repainted).
    if (setting->firstRead == SettingsTable::FirstRead::Written)
        setValue(key, setting->fallback);
    return setting->fallback;
}

void PrefAccess::setValue(const QString &key, const PlistValue &value)
{
    const SettingsTable::Setting *setting = SettingsTable::find(key);
    if (setting && setting->beforeStore)
        setting->beforeStore(*this, value);
    m_defaults.setValue(key, value);
    m_defaults.synchronize();
    emit settingChanged(key);
    if (setting && setting->afterStore)
        setting->afterStore(*this, value);
}

std::unique_ptr<HotKey> PrefAccess::openHotKey()
{
    return HotKey::hotKeyFromArray(value(QStringLiteral("openKey")));
}

void PrefAccess::openHotKey(const HotKey &key)
{
    setValue(QStringLiteral("openKey"), key.asArray());
}

std::shared_ptr<HotKey> PrefAccess::quitHotKey()
{
    return HotKey::quitKey();
}

void PrefAccess::quitHotKey(const HotKey &key)
{
    setValue(QStringLiteral("quitKey"), key.asArray());
}

QString PrefAccess::openHotKeyTextIn(const Preferences &defaults)
{
    const std::unique_ptr<HotKey> stored = HotKey::hotKeyFromArray(defaults.value(QStringLiteral("openKey")));
    return stored ? stored->description() : HotKey::standardOpenKey()->description();
}

QString PrefAccess::quitHotKeyTextIn(const Preferences &defaults)
{
    const std::unique_ptr<HotKey> stored = HotKey::hotKeyFromArray(defaults.value(QStringLiteral("quitKey")));
    return stored ? stored->description() : HotKey::standardQuitKey()->description();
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
    return ColorArchive::unarchived(value(QStringLiteral("bgColor")).data()).value_or(ColorArchive::defaultBgColor());
}

void PrefAccess::bgColor(const QColor &color)
{
    setValue(QStringLiteral("bgColor"), PlistValue(ColorArchive::archived(color)));
}

void PrefAccess::opacity(double alpha)
{
    QColor color = bgColor();
    color.setAlphaF(float(qBound(0.0, alpha, 1.0)));
    bgColor(color);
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

void PrefAccess::canMoveByBackground(bool on)
{
    m_canMoveByBackground = on;
    emit canMoveByBackgroundChanged(on);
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
    if (const PlistArrayRef array = value(QStringLiteral("recentSearches")).array()) {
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
    setValue(QStringLiteral("recentSearches"), PlistValue(array));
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
    if (const PlistDictRef mine = value(QStringLiteral("pasteKeys")).dict()) {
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
