#pragma once

#include "Preferences.h"

#include <QColor>
#include <QMap>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class HotKey;

// The program's settings: one getter and one setter per key of the settings
// domain (the keys, their forms and defaults are in SettingsTable). Every
// setter writes its key to the settings file before it returns. What a
// change means for the desktop (a repaint of the clip window, the tray icon
// shown or removed) is announced by a signal; the window and the status item
// listen, this object calls no widget.
class PrefAccess : public QObject
{
    Q_OBJECT
public:
    explicit PrefAccess(const QString &domain = QStringLiteral("Tessaline"),
                        QObject *parent = nullptr);

    // The settings domain itself, for code that keeps its own keys there.
    Preferences &defaults() { return m_defaults; }

    bool placeClipsOnTop();
    void placeClipsOnTop(bool on);
    bool hideSplash();
    void hideSplash(bool on);

    // A new key object at every call; an absent "openKey" stores the
    // standard key. Registering a stored key is the caller's task.
    std::unique_ptr<HotKey> openHotKey();
    void openHotKey(const HotKey &key);
    PlistValue openHotKeyArray();
    // The quit key read at its first use in this run (HotKey::quitKey()).
    std::shared_ptr<HotKey> quitHotKey();
    void quitHotKey(const HotKey &key);
    PlistValue quitHotKeyArray();

    // "PureDvorak": absent reads as false.
    bool dvorak();
    void dvorak(bool pure);
    // The same key, with its absence told apart.
    std::optional<bool> pureDvorak();

    QColor bgColor();
    void bgColor(const QColor &color);
    double opacity();
    void opacity(double alpha);

    bool showStatusItem();
    void showStatusItem(bool on);
    bool allwaysPastePlain();
    void allwaysPastePlain(bool on);
    bool autoHide();
    void autoHide(bool on);
    bool createPreview();
    void createPreview(bool on);
    bool dateAs24h();
    void dateAs24h(bool on);
    // Under "NSTimeDateFormatString", the strftime format of clip dates.
    const QMap<QString, QString> &localeDictionary();
    void initLocaleDictionary();
    bool checkForDuplicates();
    void checkForDuplicates(bool on);
    // "updateCheck".
    bool checkForUpdates();
    // Stores "updateCheck" and sets (3600 s) or removes "updateCheckInterval".
    void checkForUpdates(bool on);
    // Seconds between scheduled update checks, 0 for none.
    int updateCheckInterval();

    // Kept for this run only, never stored.
    bool canMoveByBackground() const { return m_canMoveByBackground; }
    void canMoveByBackground(bool on);

    // The pointer button that shows the clip window; 0 is off.
    int mouseButton();
    void mouseButton(int button);
    // The address of the update server; empty means no update check.
    QString updateServer();
    void updateServer(const QString &address);

    // The clip window's frame ("WindowPos"), its screen ("ScreenNum") and
    // the search field's recent searches ("recentSearches").
    QString windowPos();
    void windowPos(const QString &frame);
    int screenNum();
    void screenNum(int number);
    // "ScreenNum" with its absence told apart: the clip window centres
    // itself and stores 0 while the key is absent.
    std::optional<int> storedScreenNum();
    QStringList recentSearches();
    void recentSearches(const QStringList &searches);

    QString supportAddress();
    // The paste keystroke per window class: the built-in table with the
    // user's own "pasteKeys" entries laid over it.
    QMap<QString, QString> pasteKeys();
    static QMap<QString, QString> standardPasteKeys();
    // "clipSizeLimitMB": a positive number of MB, else the default.
    int clipSizeLimitMB();

signals:
    // After every setter's write, with the key written.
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
    void canMoveByBackgroundChanged(bool on);

private:
    void store(const QString &key, const PlistValue &value);
    // The stored value when it has the key's form, else none.
    PlistValue storedValue(const QString &key);
    bool boolNotWritten(const QString &key);
    bool boolWrittenOnFirstRead(const QString &key, void (PrefAccess::*setter)(bool));

    Preferences m_defaults;
    QMap<QString, QString> m_localeDictionary;
    bool m_canMoveByBackground = false;
};
