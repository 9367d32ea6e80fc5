// Settings accessors of the application object. Every setter writes its key
// and forces the settings file to disk before it returns; getters read the
// settings on every call.
#include "VuvuRozuzUva.h"

void VuvuRozuzUva::storeBool(const QString &key, bool value)
{
    m_defaults.setValue(key, PlistValue(value));
    m_defaults.synchronize();
}

// A boolean with a stored default: the first read of an absent key stores the
// default through the setter, with the setter's side effects.
bool VuvuRozuzUva::boolWithStoredDefault(const QString &key, bool fallback,
                                         void (VuvuRozuzUva::*setter)(bool))
{
    const PlistValue stored = m_defaults.value(key);
    if (stored.isNone()) {
        (this->*setter)(fallback);
        return fallback;
    }
    return stored.boolean();
}

bool VuvuRozuzUva::checkForDuplicates()
{
    return boolWithStoredDefault(QStringLiteral("checkForDuplicates"), true,
                                 &VuvuRozuzUva::checkForDuplicates);
}

void VuvuRozuzUva::checkForDuplicates(bool on)
{
    storeBool(QStringLiteral("checkForDuplicates"), on);
}

bool VuvuRozuzUva::createPreview()
{
    return boolWithStoredDefault(QStringLiteral("createPreview"), true, &VuvuRozuzUva::createPreview);
}

void VuvuRozuzUva::createPreview(bool on)
{
    storeBool(QStringLiteral("createPreview"), on);
}

// The rest of the settings. Booleans with a stored default go through
// boolWithStoredDefault(); the others read an absent key as false and store
// nothing.

#include "ClipControl.h"
#include "ClipMainView.h"
#include "HotKey.h"
#include "PlistCodec.h"
#include "StatusItem.h"
#include "UpdateCheck.h"

#include <algorithm>
#include <limits>

namespace {

const QString timeDateFormatKey = QStringLiteral("NSTimeDateFormatString");
// The scheduled update checks' own setting, beside "updateCheck".
const QString updateCheckIntervalKey = QStringLiteral("updateCheckInterval");

} // namespace

bool VuvuRozuzUva::placeClipsOnTop()
{
    return m_defaults.value(QStringLiteral("placeClipsOnTop")).boolean();
}

void VuvuRozuzUva::placeClipsOnTop(bool on)
{
    storeBool(QStringLiteral("placeClipsOnTop"), on);
}

bool VuvuRozuzUva::hideSplash()
{
    return m_defaults.value(QStringLiteral("hideSplash")).boolean();
}

void VuvuRozuzUva::hideSplash(bool on)
{
    storeBool(QStringLiteral("hideSplash"), on);
}

PlistValue VuvuRozuzUva::openHotKeyArray()
{
    const PlistValue stored = m_defaults.value(QStringLiteral("openKey"));
    return stored.isArray() ? stored : PlistValue();
}

std::unique_ptr<HotKey> VuvuRozuzUva::openHotKey()
{
    if (std::unique_ptr<HotKey> key = HotKey::hotKeyFromArray(openHotKeyArray()))
        return key;
    std::unique_ptr<HotKey> standard = HotKey::standardOpenKey();
    openHotKey(*standard);
    return standard;
}

void VuvuRozuzUva::openHotKey(const HotKey &key)
{
    // Registering the new key is the caller's task (setOpenHotKey).
    m_defaults.setValue(QStringLiteral("openKey"), key.asArray());
    m_defaults.synchronize();
}

PlistValue VuvuRozuzUva::quitHotKeyArray()
{
    const PlistValue stored = m_defaults.value(QStringLiteral("quitKey"));
    return stored.isArray() ? stored : PlistValue();
}

std::shared_ptr<HotKey> VuvuRozuzUva::quitHotKey()
{
    // Read once per run by the class-level key: a key stored later counts
    // from the next start on.
    return HotKey::quitKey();
}

void VuvuRozuzUva::quitHotKey(const HotKey &key)
{
    m_defaults.setValue(QStringLiteral("quitKey"), key.asArray());
    m_defaults.synchronize();
}

QString VuvuRozuzUva::openHotKeyText()
{
    return openHotKeyTextIn(m_defaults);
}

QString VuvuRozuzUva::quitHotKeyText()
{
    return quitHotKeyTextIn(m_defaults);
}

// Read without storing: naming a key must not write settings.
QString VuvuRozuzUva::openHotKeyTextIn(const Preferences &defaults)
{
    const std::unique_ptr<HotKey> stored =
        HotKey::hotKeyFromArray(defaults.value(QStringLiteral("openKey")));
    return stored ? stored->description() : HotKey::standardOpenKey()->description();
}

QString VuvuRozuzUva::quitHotKeyTextIn(const Preferences &defaults)
{
    const std::unique_ptr<HotKey> stored =
        HotKey::hotKeyFromArray(defaults.value(QStringLiteral("quitKey")));
    return stored ? stored->description() : HotKey::standardQuitKey()->description();
}

bool VuvuRozuzUva::dvorak()
{
    return m_defaults.value(QStringLiteral("PureDvorak")).boolean();
}

void VuvuRozuzUva::dvorak(bool pure)
{
    storeBool(QStringLiteral("PureDvorak"), pure);
}

std::optional<bool> VuvuRozuzUva::pureDvorak()
{
    const PlistValue stored = m_defaults.value(QStringLiteral("PureDvorak"));
    if (stored.isNone())
        return std::nullopt;
    return stored.boolean();
}

void VuvuRozuzUva::setPureDvorak(bool pure)
{
    dvorak(pure);
}

QColor VuvuRozuzUva::defaultBgColor()
{
    return QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.3f);
}

// The colour is kept as a small binary property list, the array of its red,
// green, blue and alpha components as reals: our own archive, read back only
// by us.
QByteArray VuvuRozuzUva::archivedColor(const QColor &color)
{
    PlistValue components = PlistValue::newArray();
    const QColor rgb = color.toRgb();
    components.array()->append(PlistValue(double(rgb.redF())));
    components.array()->append(PlistValue(double(rgb.greenF())));
    components.array()->append(PlistValue(double(rgb.blueF())));
    components.array()->append(PlistValue(double(rgb.alphaF())));
    return Plist::writeBinary(components);
}

std::optional<QColor> VuvuRozuzUva::unarchivedColor(const QByteArray &data)
{
    const PlistReadResult read = Plist::read(data);
    const PlistArrayRef components = read.ok() ? read.value.array() : PlistArrayRef();
    if (!components || components->size() != 4)
        return std::nullopt;
    float c[4];
    for (int i = 0; i < 4; ++i) {
        const PlistValue &v = components->at(i);
        if (v.type() != PlistValue::Type::Real && v.type() != PlistValue::Type::Integer)
            return std::nullopt;
        c[i] = float(qBound(0.0, v.real(), 1.0));
    }
    return QColor::fromRgbF(c[0], c[1], c[2], c[3]);
}

QColor VuvuRozuzUva::bgColor()
{
    const PlistValue stored = m_defaults.value(QStringLiteral("bgColor"));
    if (stored.isData()) {
        if (const std::optional<QColor> color = unarchivedColor(stored.data()))
            return *color;
    }
    const QColor standard = defaultBgColor();
    bgColor(standard);
    return standard;
}

void VuvuRozuzUva::bgColor(const QColor &color)
{
    m_defaults.setValue(QStringLiteral("bgColor"), PlistValue(archivedColor(color)));
    m_defaults.synchronize();
    if (m_mainView) {
        m_mainView->setWindowBackground();
        m_mainView->repaint();
        m_mainView->redrawSubs();
    }
}

double VuvuRozuzUva::opacity()
{
    return bgColor().alphaF();
}

void VuvuRozuzUva::opacity(double alpha)
{
    QColor color = bgColor();
    color.setAlphaF(float(qBound(0.0, alpha, 1.0)));
    bgColor(color);
}

bool VuvuRozuzUva::showStatusItem()
{
    return boolWithStoredDefault(QStringLiteral("showStatusItem"), true,
                                 &VuvuRozuzUva::showStatusItem);
}

void VuvuRozuzUva::showStatusItem(bool on)
{
    if (m_statusItem)
        m_statusItem->displayStatusItem(on);
    storeBool(QStringLiteral("showStatusItem"), on);
}

bool VuvuRozuzUva::allwaysPastePlain()
{
    return boolWithStoredDefault(QStringLiteral("allwaysPastePlain"), false,
                                 &VuvuRozuzUva::allwaysPastePlain);
}

void VuvuRozuzUva::allwaysPastePlain(bool on)
{
    storeBool(QStringLiteral("allwaysPastePlain"), on);
}

bool VuvuRozuzUva::autoHide()
{
    return boolWithStoredDefault(QStringLiteral("autoHide"), true, &VuvuRozuzUva::autoHide);
}

void VuvuRozuzUva::autoHide(bool on)
{
    storeBool(QStringLiteral("autoHide"), on);
}

bool VuvuRozuzUva::dateAs24h()
{
    return boolWithStoredDefault(QStringLiteral("dateAs24h"), true, &VuvuRozuzUva::dateAs24h);
}

void VuvuRozuzUva::dateAs24h(bool on)
{
    storeBool(QStringLiteral("dateAs24h"), on);
    initLocaleDictionary();
}

void VuvuRozuzUva::initLocaleDictionary()
{
    m_localeDictionary.clear();
    m_localeDictionary.insert(timeDateFormatKey, dateAs24h()
                                                     ? QStringLiteral("%d.%m %y - %H:%M:%S")
                                                     : QStringLiteral("%d.%m %y - %I:%M:%S%p"));
}

const QMap<QString, QString> &VuvuRozuzUva::localeDictionary()
{
    if (m_localeDictionary.isEmpty())
        initLocaleDictionary();
    return m_localeDictionary;
}

void VuvuRozuzUva::canMoveByBackground(bool on)
{
    // Not a setting: kept for this run only. Nothing reads it; the clip
    // window answers canMoveByBackground() from its own buttons.
    m_canMoveByBackground = on;
}

bool VuvuRozuzUva::checkForUpdates()
{
    return m_defaults.value(QStringLiteral("updateCheck")).boolean();
}

void VuvuRozuzUva::checkForUpdates(bool on)
{
    m_defaults.setValue(QStringLiteral("updateCheck"), PlistValue(on));
    if (on)
        m_defaults.setValue(updateCheckIntervalKey, PlistValue(3600));
    else
        m_defaults.remove(updateCheckIntervalKey);
    if (m_updateCheck)
        m_updateCheck->scheduleChecks(updateCheckInterval());
    m_defaults.synchronize();
}

int VuvuRozuzUva::updateCheckInterval()
{
    // At most a week: anything else stored there by hand means no checks.
    const PlistValue stored = m_defaults.value(updateCheckIntervalKey);
    if (!stored.isInteger() || stored.integer() <= 0 || stored.integer() > 7 * 24 * 3600)
        return 0;
    return int(stored.integer());
}

QString VuvuRozuzUva::updateServer()
{
    return m_defaults.value(QStringLiteral("updateServer")).string();
}

void VuvuRozuzUva::updateServer(const QString &server)
{
    m_defaults.setValue(QStringLiteral("updateServer"), PlistValue(server));
    m_defaults.synchronize();
}

int VuvuRozuzUva::mouseButton()
{
    const PlistValue stored = m_defaults.value(QStringLiteral("mouseButton"));
    if (!stored.isInteger() || stored.integer() < 0 || stored.integer() > 255)
        return 0;
    return int(stored.integer());
}

void VuvuRozuzUva::mouseButton(int button)
{
    m_defaults.setValue(QStringLiteral("mouseButton"), PlistValue(button));
    m_defaults.synchronize();
    applyMouseButton();
}

QString VuvuRozuzUva::supportAddress()
{
    return m_defaults.value(QStringLiteral("supportAddress")).string();
}

// Terminal emulators read Ctrl+V as a control character; each binds its
// own paste key. By the class of their windows (WM_CLASS), as each program
// sets it when started plainly. Ctrl+Shift+V: the default paste key of each
// (gnome-terminal, konsole, xfce4-terminal, tilix, terminator, Alacritty,
// kitty, WezTerm, foot, qterminal, LXTerminal, MATE Terminal, st). xterm
// and rxvt-unicode bind no clipboard key by default; both paste PRIMARY on
// Shift+Insert, so the paste engine puts the clip's text there as well.
QMap<QString, QString> VuvuRozuzUva::standardPasteKeys()
{
    const QString shiftV = QStringLiteral("Ctrl+Shift+V");
    const QString shiftInsert = QStringLiteral("Shift+Insert");
    QMap<QString, QString> keys;
    for (const char *name : {"Gnome-terminal", "konsole", "Xfce4-terminal", "Tilix", "Terminator",
                             "Alacritty", "kitty", "org.wezfurlong.wezterm", "foot", "qterminal",
                             "Lxterminal", "Mate-terminal", "st-256color"})
        keys.insert(QString::fromLatin1(name), shiftV);
    keys.insert(QStringLiteral("XTerm"), shiftInsert);
    keys.insert(QStringLiteral("URxvt"), shiftInsert);
    return keys;
}

// "pasteKeys" holds the user's own entries (class name to keystroke); they
// are laid over the built-in table, so adding one program keeps the others.
// An empty keystroke gives a program plain Ctrl+V again. Not written when
// absent.
QMap<QString, QString> VuvuRozuzUva::pasteKeys()
{
    QMap<QString, QString> keys = standardPasteKeys();
    const PlistValue stored = m_defaults.value(QStringLiteral("pasteKeys"));
    if (const PlistDictRef mine = stored.dict()) {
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

int VuvuRozuzUva::clipSizeLimitMB()
{
    // A positive number of megabytes, at most a terabyte; anything else
    // gives the default.
    const PlistValue stored = m_defaults.value(QStringLiteral("clipSizeLimitMB"));
    if (!stored.isInteger() || stored.integer() <= 0 || stored.integer() > 1024 * 1024)
        return ClipControl::defaultClipSizeLimitMB;
    return int(stored.integer());
}
