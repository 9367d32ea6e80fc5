#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <QStringList>

#include <functional>
#include <optional>

class Alerts;
class ClipControl;
class CompositorWatch;
class FocusTracker;

// What the clip window's commands ask of the rest of the program beyond the
// store's list: pasting, titles, searching and quitting. StoreCommands
// answers them for the running program; tests put a recorder in its place.
class ClipCommands
{
public:
    virtual ~ClipCommands();

    // Pasting (all of them hide the window first).
    virtual void pasteCurrentPlain(bool plain) = 0;
    virtual void pasteForHotKey(int digit, bool plain) = 0;
    virtual void pasteAllAbove() = 0;
    virtual void pasteAllBeond() = 0;
    // The selected clip onto the clipboard, nothing pasted.
    virtual void loadFromDictAt(int position) = 0;
    // Posts the paste keystroke for what is on the clipboard now.
    virtual void pasteIt() = 0;
    virtual void setHotKeyForCurrentTo(int digit) = 0;

    // The list.
    virtual void toggleIsStickyAtIndex(int position) = 0;
    virtual void removeCurrent() = 0;
    virtual void removeAll() = 0;

    // Titles and pictures of clips. A null string for a position without a
    // clip.
    virtual QString stringForIndex(int position) = 0;
    virtual void setPreviewString(const QString &title, int position) = 0;
    virtual QImage dragImageAt(int position) = 0;

    // Searching.
    virtual void newSearcher() = 0;
    virtual void searchFor(const QString &text) = 0;
};

// The clip window's own settings: its frame ("WindowPos"), its screen
// ("ScreenNum") and the search field's recent searches ("recentSearches").
// They are kept by the program's settings object, which writes each change
// to disk and announces it; the window only reads and asks for writes
// through these hooks. An empty hook reads as nothing stored and drops the
// write.
struct WindowSettings {
    std::function<QString()> windowPos;
    std::function<void(const QString &)> setWindowPos;
    // None while the key is absent.
    std::function<std::optional<int>()> screenNum;
    std::function<void(int)> setScreenNum;
    std::function<QStringList()> recentSearches;
    std::function<void(const QStringList &)> setRecentSearches;
};

// The hooks onto a settings object with the accessors windowPos(),
// storedScreenNum(), screenNum(int) and recentSearches() with their setters.
// A template, so that this layer needs no header of the settings library.
template <class Settings>
WindowSettings windowSettingsOf(Settings &settings)
{
    WindowSettings hooks;
    hooks.windowPos = [&settings] { return settings.windowPos(); };
    hooks.setWindowPos = [&settings](const QString &frame) { settings.windowPos(frame); };
    hooks.screenNum = [&settings] { return settings.storedScreenNum(); };
    hooks.setScreenNum = [&settings](int number) { settings.screenNum(number); };
    hooks.recentSearches = [&settings] { return settings.recentSearches(); };
    hooks.setRecentSearches = [&settings](const QStringList &searches) { settings.recentSearches(searches); };
    return hooks;
}

// Everything the clip window is built on. Every pointer must outlive the
// window.
struct ClipWindowServices {
    ClipControl *store = nullptr;
    ClipCommands *commands = nullptr;
    WindowSettings settings;           // "WindowPos", "ScreenNum", "recentSearches"
    FocusTracker *focus = nullptr;     // the window the paste must land in
    Alerts *alerts = nullptr;
    CompositorWatch *compositor = nullptr; // none: the windows stay translucent
    std::function<QColor()> bgColor;   // the background colour preference
    std::function<QString()> timeDateFormat; // strftime format of clip dates (locale dictionary)
    std::function<bool()> autoHide;
    std::function<void(bool)> setAutoHide;
    std::function<void()> terminate;   // ends the program (unregisters hot keys)
    std::function<void()> showPrefs;   // opens the preferences panel
};

// Black at alpha 0.3, the background colour when no preference answers.
QColor defaultBackgroundColor();
