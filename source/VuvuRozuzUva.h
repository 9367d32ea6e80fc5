#pragma once

#include "Preferences.h"
#include "StoreSettings.h"

#include <QApplication>

#include <memory>

class Alerts;
class ClipControl;
class ClipMainView;
class ClipWindowLink;
class FocusTracker;
class Pasteboard;
class SingleInstance;
class StatusItem;
class StoreCommands;

// The application object: brings the system up, owns the platform services
// of the desktop and the settings, and is where every part finds the clip
// window's controller and the settings accessors.
class VuvuRozuzUva : public QApplication, public StoreSettings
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
    Preferences &defaults() { return m_defaults; }

    // The show action: bring the program forward and show the clip window.
    void openKey();
    void showTessaline();

    // --- settings (PrefAccess.cpp)
    bool checkForDuplicates() override;
    void checkForDuplicates(bool on);
    bool createPreview() override;
    void createPreview(bool on);

private:
    bool boolWithStoredDefault(const QString &key, bool fallback, void (VuvuRozuzUva::*setter)(bool));
    void storeBool(const QString &key, bool value);

    Preferences m_defaults;
    std::unique_ptr<Pasteboard> m_pasteboard;
    std::unique_ptr<Alerts> m_alerts;
    std::unique_ptr<FocusTracker> m_focus;
    std::unique_ptr<ClipControl> m_store;
    std::unique_ptr<StoreCommands> m_commands;
    // Owned by its window, which lives as long as the program.
    ClipMainView *m_mainView = nullptr;
    StatusItem *m_statusItem = nullptr;
    QWidget *m_splashWindow = nullptr;
    SingleInstance *m_singleInstance = nullptr;
};
