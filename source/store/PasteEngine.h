#pragma once

#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class FocusTracker;
class KeyboardServices;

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
    // WM_CLASS names of terminal emulators, which paste on Ctrl+Shift+V.
    virtual QStringList pasteWithShiftClasses() = 0;
};

// What the paste engine is built on besides the store's own services. Every
// pointer must outlive the store.
struct PasteServices {
    KeyboardServices *keyboard = nullptr;
    FocusTracker *focus = nullptr;
    PasteSettings *settings = nullptr;
    // Hands a URL to the desktop (the mail program for mailto: links).
    std::function<bool(const QUrl &)> openUrl;
};
