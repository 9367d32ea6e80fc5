#pragma once

#include <QMap>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class FocusTracker;
class KeyboardServices;
class PrimarySelection;

// The settings the paste engine reads and writes, answered by the
// application object's preference accessors (tests answer them directly).
class PasteSettings
{
public:
    virtual ~PasteSettings();
    virtual bool placeClipsOnTop() = 0;
    virtual bool allwaysPastePlain() = 0;
    // The answer to the Dvorak question ("PureDvorak"); nullopt while the
    // user has not been asked.
    virtual std::optional<bool> pureDvorak() = 0;
    // Stores the answer and writes the settings to disk at once.
    virtual void setPureDvorak(bool pure) = 0;
    // Where layout and unknown-data reports are mailed; may be empty.
    virtual QString supportAddress() = 0;
    // The keystroke that makes a program paste, by the class name of its
    // window (WM_CLASS): terminals take Ctrl+Shift+V or Shift+Insert, since
    // Ctrl+V is a control character there. Programs not named get Ctrl+V.
    virtual QMap<QString, QString> pasteKeys() = 0;
};

// What the paste engine is built on besides the store's own services. Every
// pointer must outlive the store.
struct PasteServices {
    KeyboardServices *keyboard = nullptr;
    FocusTracker *focus = nullptr;
    PasteSettings *settings = nullptr;
    // PRIMARY, set to the clip's text for programs that paste it on
    // Shift+Insert; may be null.
    PrimarySelection *primary = nullptr;
    // Hands a URL to the desktop (the mail program for mailto: links).
    std::function<bool(const QUrl &)> openUrl;
};
