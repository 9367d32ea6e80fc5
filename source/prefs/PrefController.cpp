/*
 * Builds the preferences panel and carries values between its controls and the settings.
 * loadPrefs() fills the controls at construction and at each showPrefs(); edits then stay in the
 * controls and in two key objects until Ok() stores them. Cancel() only hides the windows, because
 * the next showPrefs() loads the stored values over whatever was left. The exception is install(),
 * which stores the mouse button at once. The colour well, the opacity slider and the colour dialog
 * all lead to colorChanged(), which redraws the preview without storing. Work outside the panel,
 * such as login start and hot key registration, goes through the callbacks in the services.
 */
#include "PrefController.h"

#include "MouseButtonBox.h"

#include "Alerts.h"
#include "ColorPreview.h"
#include "ColorWell.h"
#include "HidMice.h"
#include "HotKey.h"
#include "HotKeyPanel.h"
#include "PrefAccess.h"
#include "PrefPanel.h"
#include "Preferences.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

const QString PrefController::mouseDriverDomain = QStringLiteral("com.apple.driver.AppleHIDMouse");
const QString PrefController::mouseCaption = QStringLiteral("Show Tessaline with the mouse's side button");

namespace {

QCheckBox *checkBox(const char *name, const QString &label, QWidget *parent)
{
    auto *box = new QCheckBox(label, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

// The settings object in the services must be there before construction, since loadPrefs() reads
// through it straight away.
PrefController::PrefController(const PrefControllerServices &services, QObject *parent)
    : QObject(parent), m_services(services)
{
    // A caller's own mouse test is kept. The default goes into the controller's copy of the
    // services, not into the caller's object.
    if (!m_services.hasMightyMouse)
        m_services.hasMightyMouse = [] { return HidMice::hasMightyMouse(); };
    // The controls must exist before loadPrefs() writes into them.
    buildPanel();
    loadPrefs();
}

// The recording panel and the colour dialog are children of the panel, so they are deleted with
// it.
PrefController::~PrefController()
{
    delete panel; // a top-level window: nothing else owns it
}

// Creates and connects the controls but gives the settings' controls no values; that is left to
// loadPrefs(). The group boxes start with the panel as parent, and adding them to the page's
// layout moves them under the page, so that they scroll with it.
void PrefController::buildPanel()
{
    panel = new PrefPanel;
    // The settings scroll when the screen is too small for them; OK and
    // Cancel stay below, always in sight.
    auto *settingsPage = new QWidget;
    auto *layout = new QVBoxLayout(settingsPage);

    // Hot keys.
    auto *keys = new QGroupBox(QStringLiteral("Hot keys"), panel);
    auto *keysLayout = new QFormLayout(keys);
    hotKey = new QLineEdit(keys);
    hotKey->setObjectName(QStringLiteral("hotKey"));
    hotKey->setReadOnly(true);
    // Shown, not typed into: the button beside it records a key.
    hotKey->setFocusPolicy(Qt::NoFocus);
    auto *changeOpen = new QPushButton(QStringLiteral("Change &Open Key..."), keys);
    changeOpen->setObjectName(QStringLiteral("changeOpenKey"));
    // A push button in a dialog is auto-default unless told otherwise; with the focus on it, it
    // would take the Return key from OK. The other buttons on the page are set the same way.
    changeOpen->setAutoDefault(false);
    // The tag picks the key to change: 0 is the open key, and any other value is taken as the quit
    // key.
    connect(changeOpen, &QPushButton::clicked, this, [this] { changeHotKey(0); });
    auto *openRow = new QHBoxLayout;
    openRow->addWidget(hotKey);
    openRow->addWidget(changeOpen);
    keysLayout->addRow(QStringLiteral("Show Tessaline:"), openRow);
    quitKey = new QLineEdit(keys);
    quitKey->setObjectName(QStringLiteral("quitKey"));
    quitKey->setReadOnly(true);
    // Shown, not typed into: the button beside it records a key.
    quitKey->setFocusPolicy(Qt::NoFocus);
    auto *changeQuit = new QPushButton(QStringLiteral("Change &Quit Key..."), keys);
    changeQuit->setObjectName(QStringLiteral("changeQuitKey"));
    changeQuit->setAutoDefault(false);
    connect(changeQuit, &QPushButton::clicked, this, [this] { changeHotKey(1); });
    auto *quitRow = new QHBoxLayout;
    quitRow->addWidget(quitKey);
    quitRow->addWidget(changeQuit);
    keysLayout->addRow(QStringLiteral("Quit Tessaline:"), quitRow);
    auto *quitNote = new QLabel(QStringLiteral("A new quit key works from the next start."), keys);
    quitNote->setEnabled(false);
    keysLayout->addRow(QString(), quitNote);
    layout->addWidget(keys);

    // Pasting.
    auto *paste = new QGroupBox(QStringLiteral("Pasting"), panel);
    auto *pasteLayout = new QVBoxLayout(paste);
    allwaysPlain = checkBox("allwaysPlain", QStringLiteral("Always paste as plain text"), paste);
    placeClips = checkBox("placeClips", QStringLiteral("Move a pasted clip to the top"), paste);
    checkForDuplicates = checkBox("checkForDuplicates", QStringLiteral("Do not keep duplicate clips"), paste);
    recordPrimary = checkBox("recordPrimary", QStringLiteral("Also &record text selected with the mouse"), paste);
    recordPrimary->setToolTip(QStringLiteral("The selection that a middle click pastes (PRIMARY), once it has "
                                             "stayed the same for half a second: what you select in a terminal "
                                             "reaches the history without a copy."));
    dvorak = checkBox("dvorak", QStringLiteral("My Dvorak layout has no Qwerty command keys"), paste);
    dvorakMatrix = new QLabel(QStringLiteral("The paste key is looked up as Dvorak types it."), paste);
    dvorakMatrix->setObjectName(QStringLiteral("dvorakMatrix"));
    dvorakMatrix->setEnabled(false);
    // The loop needs a braced list with elements of one type, hence the casts.
    for (QWidget *w : {static_cast<QWidget *>(allwaysPlain), static_cast<QWidget *>(placeClips),
                       static_cast<QWidget *>(checkForDuplicates), static_cast<QWidget *>(recordPrimary),
                       static_cast<QWidget *>(dvorak),
                       dvorakMatrix})
        pasteLayout->addWidget(w);
    layout->addWidget(paste);

    // The window.
    auto *window = new QGroupBox(QStringLiteral("Clip window"), panel);
    auto *windowLayout = new QFormLayout(window);
    bgcolor = new ColorWell(window);
    bgcolor->setObjectName(QStringLiteral("bgcolor"));
    bgcolor->setAutoDefault(false);
    // The dialog starts from the well's colour at every click. show() returns at once, so the
    // choice arrives later through currentColorChanged, not as a result here.
    connect(bgcolor, &QPushButton::clicked, this, [this] {
        QColorDialog *dialog = colorPanel();
        dialog->setCurrentColor(bgcolor->color());
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    });
    opacity = new QSlider(Qt::Horizontal, window);
    opacity->setObjectName(QStringLiteral("opacity"));
    opacity->setRange(0, 100);
    // Fires for changes made in code as well as by the user, which is why loadColor() blocks the
    // slider's signals while it sets the value.
    connect(opacity, &QSlider::valueChanged, this, [this] { colorChanged(); });
    bgColorPreview = new QLabel(window);
    bgColorPreview->setObjectName(QStringLiteral("bgColorPreview"));
    // The preview is drawn at the label's current size. Fixing it here gives the first loadPrefs()
    // the right size, before the panel has ever been laid out or shown.
    bgColorPreview->setFixedSize(120, 48);
    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(bgcolor);
    colorRow->addWidget(bgColorPreview);
    colorRow->addStretch();
    windowLayout->addRow(QStringLiteral("Background:"), colorRow);
    windowLayout->addRow(QStringLiteral("Opacity:"), opacity);
    autoHide = checkBox("autoHide", QStringLiteral("Keep the window up when another program is used"), window);
    createPreview = checkBox("createPreview", QStringLiteral("Make a preview picture of each clip"), window);
    dateAs24h = checkBox("dateAs24h", QStringLiteral("Show dates with the 24-hour clock"), window);
    windowLayout->addRow(autoHide);
    windowLayout->addRow(createPreview);
    windowLayout->addRow(dateAs24h);
    layout->addWidget(window);

    // The program.
    auto *program = new QGroupBox(QStringLiteral("Program"), panel);
    auto *programLayout = new QVBoxLayout(program);
    startup = checkBox("startup", QStringLiteral("Start Tessaline at login"), program);
    update = checkBox("update", QStringLiteral("Look for new versions"), program);
    showSplash = checkBox("showSplash", QStringLiteral("Show the splash window at start"), program);
    showStatusItem = checkBox("showStatusItem", QStringLiteral("Show the status icon"), program);
    for (QWidget *w : {startup, update, showSplash, showStatusItem})
        programLayout->addWidget(w);
    layout->addWidget(program);

    // The mouse.
    auto *mouse = new QGroupBox(QStringLiteral("Mouse"), panel);
    auto *mouseLayout = new QFormLayout(mouse);
    mouseNameField = new QLineEdit(mouse);
    mouseNameField->setObjectName(QStringLiteral("mouseNameField"));
    mouseNameField->setReadOnly(true);
    mouseNameField->setFrame(false);
    // Wide enough for the whole caption.
    mouseNameField->setMinimumWidth(mouseNameField->fontMetrics().horizontalAdvance(mouseCaption) + 16);
    auto *installButton = new QPushButton(QStringLiteral("Set Up"), mouse);
    installButton->setObjectName(QStringLiteral("install"));
    installButton->setAutoDefault(false);
    connect(installButton, &QPushButton::clicked, this, &PrefController::install);
    auto *squeezeRow = new QHBoxLayout;
    squeezeRow->addWidget(mouseNameField, 1);
    squeezeRow->addWidget(installButton);
    mouseLayout->addRow(squeezeRow);
    mouseButton = new MouseButtonBox(mouse);
    mouseButton->setObjectName(QStringLiteral("mouseButton"));
    mouseLayout->addRow(QStringLiteral("Show Tessaline on mouse button:"), mouseButton);
    layout->addWidget(mouse);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, panel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("Ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
    // Return presses OK from anywhere in the panel where no control uses the key itself.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &PrefController::Ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &PrefController::Cancel);
    // Closing the window or Escape is a Cancel too.
    connect(panel, &QDialog::rejected, this, &PrefController::Cancel);
    panel->setPage(settingsPage, buttons);

    hotKeyPanel = new HotKeyPanel(panel);
}

// Made at first use and then kept, so other code must test m_colorPanel for null, as closePanels()
// does, or call this method.
QColorDialog *PrefController::colorPanel()
{
    if (!m_colorPanel) {
        m_colorPanel = new QColorDialog(panel);
        m_colorPanel->setObjectName(QStringLiteral("colorPanel"));
        // The opacity has a control of its own.
        m_colorPanel->setOption(QColorDialog::ShowAlphaChannel, false);
        // Without buttons of its own the dialog has nothing to confirm: each colour picked goes to
        // the well at once, and the panel's OK or Cancel decides whether it is stored.
        m_colorPanel->setOption(QColorDialog::NoButtons, true);
        connect(m_colorPanel, &QColorDialog::currentColorChanged, this, [this](const QColor &color) {
            // The well comes first, because colorChanged() reads the colour back from it.
            bgcolor->setColor(color);
            colorChanged();
        });
    }
    return m_colorPanel;
}

// Calling this while the panel is already open also reloads the controls, which drops edits not
// yet confirmed with OK.
void PrefController::showPrefs()
{
    loadPrefs();
    panel->makeKeyAndOrderFront();
    // Every maker of the controller wires this; a debug build says so when
    // one forgets, a release build shows the panel without it.
    Q_ASSERT_X(m_services.activateProgram, "PrefController::showPrefs", "activateProgram is not wired");
    if (m_services.activateProgram)
        m_services.activateProgram();
}

// Loading can write as well as read: PrefAccess::value() stores the default of an absent key when
// the key's table row asks for that on first read.
void PrefController::loadPrefs()
{
    PrefAccess &settings = *m_services.settings;
    // Login start is not one of the settings; it is asked of the services, and without that
    // callback the box stays unchecked.
    startup->setChecked(m_services.isAutologin && m_services.isAutologin());
    update->setChecked(settings.checkForUpdates());
    placeClips->setChecked(settings.placeClipsOnTop());
    // The box says "show" and the setting says "hide", so the value is turned round here and again
    // in Ok().
    showSplash->setChecked(!settings.hideSplash());
    dvorak->setChecked(settings.dvorak());

    loadColor();

    createPreview->setChecked(settings.createPreview());
    showStatusItem->setChecked(settings.showStatusItem());
    // Also reversed: the box offers to keep the window up, so it is checked when the autoHide
    // setting is false. Ok() must reverse it in the same way.
    autoHide->setChecked(!settings.autoHide());
    allwaysPlain->setChecked(settings.allwaysPastePlain());
    dateAs24h->setChecked(settings.dateAs24h());
    checkForDuplicates->setChecked(settings.checkForDuplicates());
    recordPrimary->setChecked(settings.recordPrimarySelection());

    // The note follows the stored value, not the box: an absent key hides it just as a stored
    // false does, and ticking the box does not show it before the next load.
    dvorakMatrix->setVisible(settings.pureDvorak().value_or(false));

    openHotKey = settings.openHotKey();
    hotKey->setText(openHotKey->description());
    // A copy of the run's quit key: the edited one is the controller's own.
    const std::shared_ptr<HotKey> quit = settings.quitHotKey();
    quitHotKey = std::make_unique<HotKey>(quit->modifiers, quit->keyCode, quit->charCode);
    quitKey->setText(quitHotKey->description());

    mouseNameField->setText(mouseCaption);
    mouseButton->setValue(settings.mouseButton());
}

// Stores the settings one by one. Each store writes the settings file and sends its signals before
// the next begins, so a listener may run while later settings still hold their old values.
void PrefController::Ok()
{
    PrefAccess &settings = *m_services.settings;
    if (m_services.setAutologin)
        m_services.setAutologin(startup->isChecked());

    settings.checkForUpdates(update->isChecked());
    settings.placeClipsOnTop(placeClips->isChecked());
    settings.hideSplash(!showSplash->isChecked());
    settings.showStatusItem(showStatusItem->isChecked());
    settings.allwaysPastePlain(allwaysPlain->isChecked());
    settings.autoHide(!autoHide->isChecked());
    settings.createPreview(createPreview->isChecked());
    settings.dateAs24h(dateAs24h->isChecked());
    settings.checkForDuplicates(checkForDuplicates->isChecked());
    settings.recordPrimarySelection(recordPrimary->isChecked());
    // A store sends settingChanged() even when the value is the same, so the comparison spares
    // listeners an announcement for a button nobody changed.
    if (mouseButton->value() != settings.mouseButton())
        settings.mouseButton(mouseButton->value());

    // Both keys are stored, changed or not, and registered anew.
    settings.openHotKey(*openHotKey);
    settings.quitHotKey(*quitHotKey);
    // Comes after both stores, so that a callback reading the settings finds the new keys.
    if (m_services.registerHotKeys)
        m_services.registerHotKeys();

    // An unchecked box stores false only over a stored true: an absent key
    // stays absent, so the paste engine still asks about the layout.
    if (dvorak->isChecked())
        settings.dvorak(true);
    else if (settings.pureDvorak().value_or(false))
        settings.dvorak(false);

    saveColor();
    closePanels();
}

void PrefController::Cancel()
{
    closePanels();
}

// The windows are hidden, not rejected: reject() would send rejected(), which is connected to
// Cancel(), and even an OK would then run Cancel() and come back here.
void PrefController::closePanels()
{
    if (m_colorPanel)
        m_colorPanel->hide();
    panel->hide();
}

double PrefController::opacityValue() const
{
    if (m_loadedOpacity >= 0 && opacity->value() == m_loadedOpacityStep)
        return m_loadedOpacity;
    return opacity->value() / double(opacity->maximum());
}

// Values outside 0 to 1 are clamped before scaling: 0.333 becomes step 33, and 1.2 becomes step
// 100.
void PrefController::setOpacityValue(double alpha)
{
    opacity->setValue(qRound(qBound(0.0, alpha, 1.0) * opacity->maximum()));
}

void PrefController::loadColor()
{
    const QColor stored = m_services.settings->bgColor();
    // The well gets the colour without its transparency, which belongs to the slider;
    // colorChanged() and saveColor() put the two together again.
    QColor opaque = stored;
    opaque.setAlphaF(1.0f);
    bgcolor->setColor(opaque);
    {
        // Setting the control must not redraw the preview with its rounding.
        const QSignalBlocker quiet(opacity);
        setOpacityValue(stored.alphaF());
        m_loadedOpacity = stored.alphaF();
        // Read back after the slider was set, so that opacityValue() compares with the step the
        // slider really took.
        m_loadedOpacityStep = opacity->value();
    }
    // Drawn from the stored colour itself, so the preview has the exact opacity and not the
    // slider's step.
    setColorPreviewForColor(stored);
}

// The order matters. The first store writes the well's opaque colour; PrefAccess::opacity() then
// reads that colour back, changes its alpha and stores it again. The other way round, the opaque
// colour would overwrite the opacity just set.
void PrefController::saveColor()
{
    m_services.settings->bgColor(bgcolor->color());
    m_services.settings->opacity(opacityValue());
}

// Runs for each move of the slider and each colour picked, and touches only the preview; the
// settings keep their colour until Ok().
void PrefController::colorChanged()
{
    QColor color = bgcolor->color();
    color.setAlphaF(float(opacityValue()));
    setColorPreviewForColor(color);
}

// The colour must carry its opacity in the alpha channel, as that is what lets the backdrop show
// through.
void PrefController::setColorPreviewForColor(const QColor &color)
{
    const QImage picture = ColorPreview::image(bgColorPreview->size(), color, ColorPreview::background());
    bgColorPreview->setPixmap(QPixmap::fromImage(picture));
}

void PrefController::changeHotKey(int tag)
{
    const bool open = tag == 0;
    // A reference to the owning pointer, so that one body serves both keys and the assignment
    // below replaces the controller's own object.
    std::unique_ptr<HotKey> &edited = open ? openHotKey : quitHotKey;
    if (edited)
        edited->unRegister();
    std::unique_ptr<HotKey> recorded = newHotKey();
    // Closing the small panel without a key keeps the key as it was.
    if (!recorded)
        return;
    // The new key lives only in the controller and in the text field for now; Ok() stores it, and
    // after a Cancel the next loadPrefs() replaces it.
    edited = std::move(recorded);
    (open ? hotKey : quitKey)->setText(edited->description());
}

// Blocks until the recording panel closes, and returns null when no key was recorded. Each suspend
// needs its resume: a return added between the two calls would leave the hot keys suspended.
std::unique_ptr<HotKey> PrefController::newHotKey()
{
    // The hot keys in use are let go while recording, so that they too can
    // be typed into the panel.
    if (m_services.suspendHotKeys)
        m_services.suspendHotKeys(true);
    std::unique_ptr<HotKey> key = hotKeyPanel->record();
    if (m_services.suspendHotKeys)
        m_services.suspendHotKeys(false);
    // The recording panel took the activation, so the preferences are brought back to the front.
    panel->raise();
    panel->activateWindow();
    return key;
}

bool PrefController::hasMightyMouse()
{
    return m_services.hasMightyMouse && m_services.hasMightyMouse();
}

// Without alerts the set-up works just the same but reports nothing.
void PrefController::install()
{
    Alerts *alerts = m_services.alerts;
    // Both conditions must hold; otherwise no setting is touched and only the warning below is
    // shown.
    if (hasMightyMouse() && m_services.toolkitVersion >= 824.0) {
        // No mouse driver on this desktop reads a button assignment: the
        // set-up turns on Tessaline's own grab of the mouse's side button
        // (the "mouseButton" setting, in force at once) and says which
        // button that is.
        const int button = MouseButtonBox::sideButton;
        // Stored right away and not held for OK, so a later Cancel does not take it back.
        m_services.settings->mouseButton(button);
        // The box must follow the setting. If it still showed 0 while 8 was stored, Ok() would see
        // a difference and write the 0 back.
        mouseButton->setValue(button);
        if (alerts)
            alerts->run(Alerts::Style::Informational, QStringLiteral("Success"),
                        QStringLiteral("Successfully installed: mouse button %1 (the squeeze of the mouse's "
                                       "sides) now shows Tessaline.")
                            .arg(button),
                        {QStringLiteral("OK")});
        return;
    }
    if (alerts)
        alerts->run(Alerts::Style::Warning, QStringLiteral("Attention"),
                    QStringLiteral("Tessaline found no mouse whose side button it can set up.\n\n"
                                   "To open Tessaline you just have to run it again. Please set up "
                                   "your mouse so that it runs Tessaline when you press the button "
                                   "of your choice."),
                    {QStringLiteral("OK")});
}
