#include "SettingsTable.h"

#include "ColorArchive.h"
#include "HotKey.h"

namespace SettingsTable {

namespace {

Setting row(const char *key, Form form, FirstRead firstRead, const PlistValue &fallback,
            const char *writtenAlsoBy = "")
{
    return Setting{QString::fromLatin1(key), form, firstRead, fallback,
                   QString::fromLatin1(writtenAlsoBy)};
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
        row("openKey", F::Array, written, HotKey::standardOpenKey()->asArray()),
        // Read once per run by HotKey::quitKey(); a key stored later counts
        // from the next start.
        row("quitKey", F::Array, notWritten, HotKey::standardQuitKey()->asArray()),
        // Absent until the user answers the paste engine's layout question;
        // reads as false meanwhile.
        row("PureDvorak", F::Boolean, notWritten, PlistValue(), "the paste engine"),
        row("bgColor", F::Data, written, PlistValue(ColorArchive::archived(ColorArchive::defaultBgColor()))),
        row("showStatusItem", F::Boolean, written, PlistValue(true)),
        row("allwaysPastePlain", F::Boolean, written, PlistValue(false)),
        row("autoHide", F::Boolean, written, PlistValue(true), "the clip window at every start"),
        row("createPreview", F::Boolean, written, PlistValue(true)),
        row("dateAs24h", F::Boolean, written, PlistValue(true)),
        row("checkForDuplicates", F::Boolean, written, PlistValue(true)),
        row("updateCheck", F::Boolean, notWritten, PlistValue(false), "start-up writes it back"),
        // Seconds between scheduled update checks; set and removed with
        // "updateCheck".
        row("updateCheckInterval", F::Integer, notWritten, PlistValue(0), "updateCheck's setter"),
        // The pointer button (X11 button number) that shows the clip window;
        // 0 is off.
        row("mouseButton", F::Integer, notWritten, PlistValue(0)),
        // The https:// address the update check reads the version file from;
        // empty means no check and no network access.
        row("updateServer", F::String, notWritten, PlistValue(QString())),

        // The clip window's own keys.
        row("ScreenNum", F::Integer, notWritten, PlistValue(0), "the clip window"),
        row("WindowPos", F::String, notWritten, PlistValue(QString()), "the clip window"),
        row("recentSearches", F::Array, notWritten, PlistValue(), "the search field"),

        // Settings without a control in the panel, edited in the file.
        row("supportAddress", F::String, notWritten, PlistValue(QString())),
        row("pasteKeys", F::Dictionary, notWritten, PlistValue()),
        row("clipSizeLimitMB", F::Integer, notWritten, PlistValue(256)),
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

} // namespace SettingsTable
