#pragma once

#include "PasteEngine.h"
#include "Preferences.h"
#include "StoreSettings.h"

#include <QColor>
#include <QMap>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class HotKey;

// The program's settings. value() and setValue() are driven by the rows of
// SettingsTable (form, default, first-read rule, accepted values, what a
// store does besides writing); the named accessors below are one line each
// over them. Every store writes the settings file before it returns. What a
// change means for the desktop (a repaint of the clip window, the tray icon
// shown or removed) is announced by a signal; the window and the status item
// listen, this object calls no widget.
//
// Adding a setting: one row in SettingsTable.cpp; a typed accessor here only
// when code wants one.
class PrefAccess : public QObject, public StoreSettings, public PasteSettings
{
    Q_OBJECT
public:
    explicit PrefAccess(const QString &domain = QStringLiteral("Tessaline"),
                        QObject *parent = nullptr);

    // The settings domain itself, for code that keeps its own keys there.
    Preferences &defaults() { return m_defaults; }

    // The value of a key of the table: the stored one when it counts (its
    // form, a value the row accepts), else the row's default, stored first
    // when the row says "written on first read".
    PlistValue value(const QString &key);
    // The stored value when it counts, else none; nothing is written.
    PlistValue storedValue(const QString &key);
    // Runs the row's hook before storing, writes the key to disk, sends
    // settingChanged(), then runs the row's hook after storing.
    void setValue(const QString &key, const PlistValue &value);

    bool placeClipsOnTop() override { return flag(QStringLiteral("placeClipsOnTop")); }
    void placeClipsOnTop(bool on) { setValue(QStringLiteral("placeClipsOnTop"), PlistValue(on)); }
    bool hideSplash() { return flag(QStringLiteral("hideSplash")); }
    void hideSplash(bool on) { setValue(QStringLiteral("hideSplash"), PlistValue(on)); }

    // A new key object at every call; an absent "openKey" stores the
    // standard key. Registering a stored key is the caller's task.
    std::unique_ptr<HotKey> openHotKey();
    void openHotKey(const HotKey &key);
    PlistValue openHotKeyArray() { return storedValue(QStringLiteral("openKey")); }
    // The quit key read at its first use in this run (HotKey::quitKey()).
    std::shared_ptr<HotKey> quitHotKey();
    void quitHotKey(const HotKey &key);
    PlistValue quitHotKeyArray() { return storedValue(QStringLiteral("quitKey")); }
    // The stored keys' display texts, for the texts that name them; read
    // without storing, since naming a key must not write settings.
    QString openHotKeyText() override { return openHotKeyTextIn(m_defaults); }
    QString quitHotKeyText() override { return quitHotKeyTextIn(m_defaults); }
    // The same for a settings domain read without a settings object (the
    // command line's help).
    static QString openHotKeyTextIn(const Preferences &defaults);
    static QString quitHotKeyTextIn(const Preferences &defaults);

    // "PureDvorak": absent reads as false.
    bool dvorak() { return flag(QStringLiteral("PureDvorak")); }
    void dvorak(bool pure) { setValue(QStringLiteral("PureDvorak"), PlistValue(pure)); }
    // The same key, with its absence told apart.
    std::optional<bool> pureDvorak() override;
    void setPureDvorak(bool pure) override { dvorak(pure); }

    QColor bgColor();
    void bgColor(const QColor &color);
    double opacity() { return bgColor().alphaF(); }
    void opacity(double alpha);

    bool showStatusItem() { return flag(QStringLiteral("showStatusItem")); }
    void showStatusItem(bool on) { setValue(QStringLiteral("showStatusItem"), PlistValue(on)); }
    bool allwaysPastePlain() override { return flag(QStringLiteral("allwaysPastePlain")); }
    void allwaysPastePlain(bool on) { setValue(QStringLiteral("allwaysPastePlain"), PlistValue(on)); }
    bool autoHide() { return flag(QStringLiteral("autoHide")); }
    void autoHide(bool on) { setValue(QStringLiteral("autoHide"), PlistValue(on)); }
    bool createPreview() override { return flag(QStringLiteral("createPreview")); }
    void createPreview(bool on) { setValue(QStringLiteral("createPreview"), PlistValue(on)); }
    bool dateAs24h() { return flag(QStringLiteral("dateAs24h")); }
    void dateAs24h(bool on) { setValue(QStringLiteral("dateAs24h"), PlistValue(on)); }
    // Under "NSTimeDateFormatString", the strftime format of clip dates.
    const QMap<QString, QString> &localeDictionary();
    void initLocaleDictionary();
    bool checkForDuplicates() override { return flag(QStringLiteral("checkForDuplicates")); }
    void checkForDuplicates(bool on) { setValue(QStringLiteral("checkForDuplicates"), PlistValue(on)); }
    // Whether text selected with the mouse (PRIMARY) is recorded too.
    bool recordPrimarySelection() { return flag(QStringLiteral("recordPrimarySelection")); }
    void recordPrimarySelection(bool on) { setValue(QStringLiteral("recordPrimarySelection"), PlistValue(on)); }
    // "updateCheck"; its store also sets (3600 s) or removes
    // "updateCheckInterval".
    bool checkForUpdates() { return flag(QStringLiteral("updateCheck")); }
    void checkForUpdates(bool on) { setValue(QStringLiteral("updateCheck"), PlistValue(on)); }
    // Seconds between scheduled update checks, 0 for none.
    int updateCheckInterval() { return number(QStringLiteral("updateCheckInterval")); }

    // Kept for this run only, never stored.
    bool canMoveByBackground() const { return m_canMoveByBackground; }
    void canMoveByBackground(bool on);

    // The pointer button that shows the clip window; 0 is off.
    int mouseButton() { return number(QStringLiteral("mouseButton")); }
    void mouseButton(int button) { setValue(QStringLiteral("mouseButton"), PlistValue(button)); }
    // The address of the update server; empty means no update check.
    QString updateServer() { return text(QStringLiteral("updateServer")); }
    void updateServer(const QString &address) { setValue(QStringLiteral("updateServer"), PlistValue(address)); }

    // The clip window's frame ("WindowPos"), its screen ("ScreenNum") and
    // the search field's recent searches ("recentSearches").
    QString windowPos() { return text(QStringLiteral("WindowPos")); }
    void windowPos(const QString &frame) { setValue(QStringLiteral("WindowPos"), PlistValue(frame)); }
    int screenNum() { return number(QStringLiteral("ScreenNum")); }
    void screenNum(int number) { setValue(QStringLiteral("ScreenNum"), PlistValue(number)); }
    // "ScreenNum" with its absence told apart: the clip window centres
    // itself and stores 0 while the key is absent.
    std::optional<int> storedScreenNum();
    QStringList recentSearches();
    void recentSearches(const QStringList &searches);

    QString supportAddress() override { return text(QStringLiteral("supportAddress")); }
    // The paste keystroke per window class: the built-in table with the
    // user's own "pasteKeys" entries laid over it.
    QMap<QString, QString> pasteKeys() override;
    static QMap<QString, QString> standardPasteKeys();
    // "clipSizeLimitMB": a positive number of MB, else the default.
    int clipSizeLimitMB() { return number(QStringLiteral("clipSizeLimitMB")); }
    // "splashDelayMs": how long the splash stays, 0 to 60000 ms.
    int splashDelayMs() { return number(QStringLiteral("splashDelayMs")); }

signals:
    // After every store, with the key written.
    void settingChanged(const QString &key);
    // The background colour was stored: the clip window repaints.
    void bgColorChanged(const QColor &color);
    // Sent before "showStatusItem" is stored: the tray icon comes or goes.
    void statusItemShown(bool shown);
    // The date format changed ("dateAs24h").
    void localeDictionaryChanged();
    // "updateCheck" was stored.
    void checkForUpdatesChanged(bool on);
    // "mouseButton" was stored.
    void mouseButtonChanged(int button);
    // "recordPrimarySelection" was stored.
    void recordPrimarySelectionChanged(bool on);
    void canMoveByBackgroundChanged(bool on);

private:
    bool flag(const QString &key) { return value(key).boolean(); }
    int number(const QString &key) { return int(value(key).integer()); }
    QString text(const QString &key) { return value(key).string(); }

    Preferences m_defaults;
    QMap<QString, QString> m_localeDictionary;
    bool m_canMoveByBackground = false;
};
