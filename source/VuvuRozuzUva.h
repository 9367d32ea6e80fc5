#pragma once

#include "PrefAccess.h"
#include "Preferences.h"

#include <QApplication>

#include <QColor>
#include <QMap>

#include <memory>

class Alerts;
class ClipControl;
class ClipMainView;
class ClipPreviewer;
class ClipWindowLink;
class CompositorWatch;
class HotKey;
class HotKeyDispatch;
class KeyboardServices;
class MouseButtonTrigger;
class QMenu;
class FocusTracker;
class HistoryOwner;
class Pasteboard;
class PrefController;
class PrimarySelection;
class SingleInstance;
class StatusItem;
class StoreCommands;
class UpdateChecker;

// The application object: brings the system up, owns the platform services
// of the desktop and the settings, and is where every part finds the clip
// window's controller and the settings object (settings()).
class VuvuRozuzUva : public QApplication
{
    Q_OBJECT
public:
    VuvuRozuzUva(int &argc, char **argv);
    ~VuvuRozuzUva() override;

    static VuvuRozuzUva *instance();

    // Start-up. Answers false when another instance runs (it was asked to
    // show its window) and this one must end.
    bool start();

    // The clip window's controller (the store's view of it).
    ClipWindowLink *controller() const;
    ClipMainView *mainView() const { return m_mainView; }
    // The controller cannot be replaced; writes a diagnostic line.
    void setController(ClipWindowLink *controller);

    ClipControl *store() const { return m_store.get(); }
    // The settings object: every setting is read and written through it (it
    // also answers the store's and the paste engine's settings interfaces).
    PrefAccess &settings() { return m_prefs; }
    Preferences &defaults() { return m_prefs.defaults(); }
    // The preferences panel's controller: none until the panel is first
    // opened; prefsPanel() makes it then.
    PrefController *prefController() const { return m_prefController; }
    void prefController(PrefController *controller) { m_prefController = controller; }
    PrefController *prefsPanel();
    // Opens the preferences panel.
    void showPrefs();

    // The show action: bring the program forward and show the clip window.
    void openKey();
    void showTessaline();
    // Pastes the clip at a clip window position into the program in front,
    // as the status menu's entries do (tessaline --paste N).
    void pasteAt(int position);
    // Opens the help program of our resources, when it is installed.
    void showHelp();

    // Starting at login (LoginItemAccess.cpp): not a key of the settings
    // domain but the XDG autostart entry.
    bool isAutologin();
    void setAutologin(bool on);

    // --- hot keys and pasting (HotKeyAccess.cpp)
    // At the end of start-up: the keyboard, the paste engine's services and
    // the registration of the two global hot keys.
    void startKeys();
    void registerHotKeys();
    void unregisterHotKeys();
    // Stores the key as the open key, then registers both keys again.
    void setOpenHotKey(const HotKey &key);
    // The quit action: let go of the hot keys and end the program.
    void quitKey();
    quintptr hotKeyRef() const;
    quintptr hotKeyRef1() const;
    KeyboardServices *keyboard() const { return m_keyboard.get(); }
    // A fresh status menu (sticky clips, then Quit); the caller owns it.
    QMenu *statusMenu();

    // --- update check (UpdateAccess.cpp)
    // Starts the version check of the update server now.
    void loadLatestVersion();
    // The update check, its module loaded at the first call; none when the
    // module is missing or refused.
    UpdateChecker *updateChecker();

    // --- mouse button (MouseButtonAccess.cpp)
    // Takes the button of the "mouseButton" setting (or lets go of it).
    void applyMouseButton();

private:
    void startUpdateCheck();
    void startMouseButton();
    void startPrefs();
    // Ends every background drawing thread (the preview pane's render, the
    // preview pictures) and waits for it: they draw with the fonts and
    // images of the application object, which must outlive them.
    void stopBackgroundDrawing();

    PrefAccess m_prefs;
    class WaylandSeat *m_waylandSeat = nullptr;
    std::unique_ptr<Pasteboard> m_pasteboard;
    std::unique_ptr<PrimarySelection> m_primary;
    std::unique_ptr<Alerts> m_alerts;
    std::unique_ptr<FocusTracker> m_focus;
    std::unique_ptr<ClipControl> m_store;
    std::unique_ptr<StoreCommands> m_commands;
    // Owned by its window, which lives as long as the program.
    ClipMainView *m_mainView = nullptr;
    // Adds the preview picture of each new clip; a child of this object,
    // deleted first at the end so that its drawing stops before the fonts go.
    ClipPreviewer *m_previewer = nullptr;
    StatusItem *m_statusItem = nullptr;
    QWidget *m_splashWindow = nullptr;
    CompositorWatch *m_compositor = nullptr; // a child of this object
    SingleInstance *m_singleInstance = nullptr;
    std::shared_ptr<HistoryOwner> m_historyOwner; // the lock lives as long as the program
    // Shared pointers so that the header needs no complete types; the
    // dispatch goes first, while the keyboard it unregisters from is alive.
    std::shared_ptr<KeyboardServices> m_keyboard;
    std::shared_ptr<HotKeyDispatch> m_hotKeys;
    std::unique_ptr<UpdateChecker> m_updateChecker; // none until checks are wanted
    bool m_updateModuleTried = false;
    MouseButtonTrigger *m_mouseButton = nullptr; // a child of this object; none without X
    PrefController *m_prefController = nullptr;  // a child of this object
};
