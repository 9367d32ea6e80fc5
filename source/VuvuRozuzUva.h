#pragma once

#include "Preferences.h"
#include "StoreSettings.h"

#include <QApplication>

#include <memory>

class Alerts;
class ClipControl;
class ClipWindowLink;
class Pasteboard;
class SingleInstance;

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

    // The clip window's controller; a plain selection until the window exists.
    ClipWindowLink *controller() const;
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
    std::unique_ptr<ClipWindowLink> m_smallController;
    std::unique_ptr<ClipControl> m_store;
    SingleInstance *m_singleInstance = nullptr;
};
