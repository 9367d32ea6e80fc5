#include "SettingsTable.h"

#include "ColorArchive.h"
#include "HotKey.h"
#include "PrefAccess.h"

namespace SettingsTable {

namespace {

Setting row(const char *key, Form form, FirstRead firstRead, const PlistValue &fallback,
            const char *writtenAlsoBy = "")
{
    return Setting{QString::fromLatin1(key), form, firstRead, fallback, QString::fromLatin1(writtenAlsoBy)};
}

// The same row with the values it accepts and what a store does besides.
Setting row(Setting setting, bool (*accepts)(const PlistValue &), StoreHook before = nullptr,
            StoreHook after = nullptr)
{
    setting.accepts = accepts;
    setting.beforeStore = before;
    setting.afterStore = after;
    return setting;
}

template <qint64 Low, qint64 High>
bool within(const PlistValue &value)
{
    return value.integer() >= Low && value.integer() <= High;
}

// A whole number in the range: a real stored by hand does not count.
template <qint64 Low, qint64 High>
bool wholeWithin(const PlistValue &value)
{
    return value.isInteger() && within<Low, High>(value);
}

bool isColour(const PlistValue &value)
{
    return ColorArchive::unarchived(value.data()).has_value();
}

bool isHotKey(const PlistValue &value)
{
    return HotKey::hotKeyFromArray(value) != nullptr;
}

std::vector<Setting> makeTable()
{
    using F = Form;
    const FirstRead written = FirstRead::Written;
    const FirstRead notWritten = FirstRead::NotWritten;
    return {
        // The preferences panel's settings.
        // Read as false while absent; start-up writes true when absent, so
        // a pasted clip moves to the newest place unless the user says no.
        row("placeClipsOnTop", F::Boolean, notWritten, PlistValue(false), "start-up"),
        row("hideSplash", F::Boolean, notWritten, PlistValue(false)),
        // Registering a stored key is the caller's task.
        row(row("openKey", F::Array, written, HotKey::standardOpenKey()->asArray()), isHotKey),
        // Read once per run by HotKey::quitKey(); a key stored later counts
        // from the next start.
        row("quitKey", F::Array, notWritten, HotKey::standardQuitKey()->asArray()),
        // Absent until the user answers the paste engine's layout question;
        // reads as false meanwhile.
        row("PureDvorak", F::Boolean, notWritten, PlistValue(), "the paste engine"),
        // The clip window repaints with the new colour.
        row(row("bgColor", F::Data, written, PlistValue(ColorArchive::archived(ColorArchive::defaultBgColor()))),
            isColour, nullptr,
            [](PrefAccess &s, const PlistValue &v) { emit s.bgColorChanged(*ColorArchive::unarchived(v.data())); }),
        // The tray icon comes or goes first, then the choice is stored.
        row(row("showStatusItem", F::Boolean, written, PlistValue(true)), nullptr,
            [](PrefAccess &s, const PlistValue &v) { emit s.statusItemShown(v.boolean()); }),
        row("allwaysPastePlain", F::Boolean, written, PlistValue(false)),
        row("autoHide", F::Boolean, written, PlistValue(true), "the clip window at every start"),
        row("createPreview", F::Boolean, written, PlistValue(true)),
        // The date format of the info line follows.
        row(row("dateAs24h", F::Boolean, written, PlistValue(true)), nullptr, nullptr,
            [](PrefAccess &s, const PlistValue &) {
                s.initLocaleDictionary();
                emit s.localeDictionaryChanged();
            }),
        row("checkForDuplicates", F::Boolean, written, PlistValue(true)),
        // Whether the PRIMARY selection (text selected with the mouse, as in
        // a terminal) is recorded as well as the clipboard; the reader of it
        // starts or stops at once.
        row(row("recordPrimarySelection", F::Boolean, notWritten, PlistValue(false)), nullptr, nullptr,
            [](PrefAccess &s, const PlistValue &v) { emit s.recordPrimarySelectionChanged(v.boolean()); }),
        // The scheduled checks' interval goes with the switch: an hour when
        // on, removed when off; both reach the disk with the switch's write.
        row(row("updateCheck", F::Boolean, notWritten, PlistValue(false), "start-up writes it back"), nullptr,
            [](PrefAccess &s, const PlistValue &v) {
                if (v.boolean())
                    s.defaults().setValue(QStringLiteral("updateCheckInterval"), PlistValue(3600));
                else
                    s.defaults().remove(QStringLiteral("updateCheckInterval"));
            },
            [](PrefAccess &s, const PlistValue &v) { emit s.checkForUpdatesChanged(v.boolean()); }),
        // Seconds between scheduled update checks, at most a week; set and
        // removed with "updateCheck". Anything else means no checks.
        row(row("updateCheckInterval", F::Integer, notWritten, PlistValue(0), "updateCheck's store"),
            within<1, 7 * 24 * 3600>),
        // The pointer button (X11 numbers 1 to 255) that shows the clip
        // window; 0 is off. The new button is taken at once.
        row(row("mouseButton", F::Integer, notWritten, PlistValue(0)), within<0, 255>, nullptr,
            [](PrefAccess &s, const PlistValue &v) { emit s.mouseButtonChanged(int(v.integer())); }),
        // The https:// address the update check reads the version file from;
        // empty means no check and no network access.
        row("updateServer", F::String, notWritten, PlistValue(QString())),

        // The clip window's own keys.
        row("ScreenNum", F::Integer, notWritten, PlistValue(0), "the clip window"),
        row("WindowPos", F::String, notWritten, PlistValue(QString()), "the clip window"),
        row("recentSearches", F::Array, notWritten, PlistValue(), "the search field"),

        // Settings without a control in the panel, edited in the file.
        row("supportAddress", F::String, notWritten, PlistValue(QString())),
        // The user's own paste keystrokes by window class, laid over the
        // built-in table.
        row("pasteKeys", F::Dictionary, notWritten, PlistValue()),
        // The largest clip read from another program, in MB (at most a TB).
        row(row("clipSizeLimitMB", F::Integer, notWritten, PlistValue(256)), wholeWithin<1, 1024 * 1024>),
        // How long the splash stays at start-up, in milliseconds, at most a
        // minute (the tests shorten it).
        row(row("splashDelayMs", F::Integer, notWritten, PlistValue(5000)), within<0, 60000>),
    };
}

} // namespace

const std::vector<Setting> &all()
{
    static const std::vector<Setting> table = makeTable();
    return table;
}

const Setting *find(const QString &key)
{
    for (const Setting &setting : all()) {
        if (setting.key == key)
            return &setting;
    }
    return nullptr;
}

PlistValue fallback(const QString &key)
{
    const Setting *setting = find(key);
    return setting ? setting->fallback : PlistValue();
}

bool hasForm(const Setting &setting, const PlistValue &value)
{
    using T = PlistValue::Type;
    const T type = value.type();
    switch (setting.form) {
    case Form::Boolean:
        return type == T::Boolean || type == T::Integer || type == T::Real;
    case Form::Integer:
        return type == T::Integer || type == T::Real;
    case Form::String:
        return type == T::String;
    case Form::Array:
        return type == T::Array;
    case Form::Dictionary:
        return type == T::Dict;
    case Form::Data:
        return type == T::Data;
    }
    return false;
}

bool counts(const Setting &setting, const PlistValue &value)
{
    return !value.isNone() && hasForm(setting, value) && (!setting.accepts || setting.accepts(value));
}

} // namespace SettingsTable
