#pragma once

#include "HotKey.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Alerts;
class ColorWell;
class HotKeyPanel;
class PrefAccess;
class MouseButtonBox;
class PrefPanel;
class QCheckBox;
class QColor;
class QColorDialog;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QWidget;

// What the preferences panel is built on; every pointer outlives it.
struct PrefControllerServices {
    PrefAccess *settings = nullptr;
    Alerts *alerts = nullptr;
    // Starting at login.
    std::function<bool()> isAutologin;
    std::function<void(bool)> setAutologin;
    // Registers both hot keys anew from the settings.
    std::function<void()> registerHotKeys;
    // Lets go of the global hot keys while a new key is recorded (true), so
    // that the key in use now can be typed too, and takes them again.
    std::function<void(bool)> suspendHotKeys;
    // Takes the keyboard from other programs.
    std::function<void()> activateProgram;
    // Whether the maker's squeezable mouse is attached; HidMice's answer
    // when not set.
    std::function<bool()> hasMightyMouse;
    // The program's own absolute path, for the mouse button assignment.
    QString programPath;
    // The toolkit version the mouse set-up asks for (824.0 and up).
    double toolkitVersion = 824.0;
};

// The preferences panel's controller: loads every control from the
// settings when the panel opens, writes them back in a fixed order on OK,
// and keeps nothing on Cancel. The controls are public, named as their
// settings, for the program's menus and for tests.
class PrefController : public QObject
{
    Q_OBJECT
public:
    explicit PrefController(const PrefControllerServices &services, QObject *parent = nullptr);
    ~PrefController() override;

    // The mouse driver's settings domain and the caption of the mouse
    // control.
    static const QString mouseDriverDomain;
    static const QString mouseCaption;

    void showPrefs();
    void loadPrefs();
    void Ok();
    void Cancel();

    void loadColor();
    void saveColor();
    void colorChanged();
    void setColorPreviewForColor(const QColor &color);

    // tag 0: the open key; any other: the quit key.
    void changeHotKey(int tag);
    std::unique_ptr<HotKey> newHotKey();

    void install();
    bool hasMightyMouse();

    // The edited keys (owned here until OK stores them).
    const HotKey *editedOpenKey() const { return openHotKey.get(); }
    const HotKey *editedQuitKey() const { return quitHotKey.get(); }
    // The opacity control's value, 0.0 to 1.0: the stored opacity itself
    // while the slider still stands where loading the stored value put it
    // (the slider has 101 steps; 0.855 must not come back as 0.86).
    double opacityValue() const;
    void setOpacityValue(double alpha);

    // The controls, in the order of their settings.
    QCheckBox *dvorak = nullptr;
    QWidget *dvorakMatrix = nullptr;
    QCheckBox *allwaysPlain = nullptr;
    QCheckBox *autoHide = nullptr; // checked: the window stays when it loses the keyboard
    QCheckBox *createPreview = nullptr;
    QSlider *opacity = nullptr;
    ColorWell *bgcolor = nullptr;
    QLabel *bgColorPreview = nullptr;
    PrefPanel *panel = nullptr;
    QCheckBox *startup = nullptr;
    QCheckBox *update = nullptr;
    QLineEdit *mouseNameField = nullptr;
    MouseButtonBox *mouseButton = nullptr; // the pointer button that shows the window, 0 off
    QCheckBox *placeClips = nullptr;
    QCheckBox *showSplash = nullptr; // checked: the splash is shown
    QLineEdit *hotKey = nullptr;
    QLineEdit *quitKey = nullptr;
    HotKeyPanel *hotKeyPanel = nullptr;
    QCheckBox *showStatusItem = nullptr;
    QCheckBox *dateAs24h = nullptr;
    QCheckBox *checkForDuplicates = nullptr;
    QCheckBox *recordPrimary = nullptr;

private:
    // The opacity as loaded, and where loading put the slider.
    double m_loadedOpacity = -1;
    int m_loadedOpacityStep = -1;
    void buildPanel();
    // The panel and the colour dialog go; nothing is written.
    void closePanels();
    QColorDialog *colorPanel();

    PrefControllerServices m_services;
    std::unique_ptr<HotKey> openHotKey;
    std::unique_ptr<HotKey> quitHotKey;
    QColorDialog *m_colorPanel = nullptr; // made at the first use of the well
};
