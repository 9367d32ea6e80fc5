#include "ColorPreview.h"
#include "HotKey.h"
#include "HotKeyPanel.h"
#include "MemoryAlerts.h"
#include "MemoryKeyboard.h"
#include "MouseButtonBox.h"
#include "PrefAccess.h"
#include "PrefController.h"
#include "PrefPanel.h"
#include "ShortCutView.h"

#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

// The preferences panel on Qt's offscreen platform, with the settings on a
// HOME of the test's own, a keyboard and alerts of the test's own.
class TestPrefPanel : public QObject
{
    Q_OBJECT

    MemoryKeyboard keyboard;
    MemoryAlerts alerts;
    std::unique_ptr<PrefAccess> prefs;
    std::unique_ptr<PrefController> controller;
    QStringList calls; // the controller's calls beyond the settings, in order
    bool autologin = false;
    bool mightyMouse = false;
    double toolkitVersion = 824.0;

    static QByteArray settingsBytes()
    {
        QFile file(Preferences(QStringLiteral("Tessaline")).filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void makeController()
    {
        controller.reset();
        PrefControllerServices services;
        services.settings = prefs.get();
        services.alerts = &alerts;
        services.isAutologin = [this] { return autologin; };
        services.setAutologin = [this](bool on) {
            autologin = on;
            calls << QStringLiteral("setAutologin");
        };
        services.registerHotKeys = [this] { calls << QStringLiteral("registerHotKeys"); };
        services.suspendHotKeys = [this](bool on) { calls << (on ? QStringLiteral("suspend") : QStringLiteral("resume")); };
        services.hasMightyMouse = [this] { return mightyMouse; };
        services.activateProgram = [] {};
        services.programPath = QStringLiteral("/opt/tessaline/bin/tessaline");
        services.toolkitVersion = toolkitVersion;
        controller = std::make_unique<PrefController>(services);
        calls.clear();
    }

    // A key event as the X server sends it: the key's code as native scan
    // code (the test keyboard maps them one to one).
    static void sendKey(QObject *to, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers mods, quint8 code)
    {
        QKeyEvent event(type, key, mods, code, 0, 0);
        QCoreApplication::sendEvent(to, &event);
    }

private slots:
    void initTestCase()
    {
        keyboard.useQwerty();
        keyboard.setKey(11, U'b');
        HotKey::Services keys;
        keys.keyboard = &keyboard;
        keys.alerts = &alerts;
        HotKey::setServices(keys);
    }

    void init()
    {
        controller.reset();
        const QString file = Preferences(QStringLiteral("Tessaline")).filePath();
        QVERIFY(!QFile::exists(file) || QFile::remove(file));
        QFile::remove(Preferences(PrefController::mouseDriverDomain).filePath());
        HotKey::resetClassKeys();
        prefs = std::make_unique<PrefAccess>();
        autologin = false;
        mightyMouse = false;
        toolkitVersion = 824.0;
        makeController();
    }

    void cleanup()
    {
        controller.reset();
    }

    // Open, change every control, Cancel: nothing is written, and the next
    // opening shows the stored values again.
    void cancelKeepsNothing()
    {
        controller->showPrefs();
        const QByteArray before = settingsBytes();
        QVERIFY(!before.isEmpty()); // the first reads stored their defaults
        for (QCheckBox *box : controller->panel->findChildren<QCheckBox *>())
            box->setChecked(!box->isChecked());
        controller->setOpacityValue(0.9);
        controller->mouseButton->setValue(8);
        keyboard.setKey(11, U'b');
        QTimer::singleShot(0, this, [this] {
            sendKey(controller->hotKeyPanel->shortCutView(), QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier, 11);
        });
        controller->changeHotKey(0);
        QCOMPARE(controller->hotKey->text(), QStringLiteral("Ctrl+B"));
        controller->Cancel();
        QVERIFY(!controller->panel->isVisible());
        QCOMPARE(settingsBytes(), before);
        QVERIFY(!calls.contains(QStringLiteral("setAutologin")));

        controller->showPrefs();
        QCOMPARE(controller->hotKey->text(), QStringLiteral("Super+V"));
        QVERIFY(controller->showStatusItem->isChecked());
        QVERIFY(!controller->autoHide->isChecked());
        QVERIFY(controller->showSplash->isChecked());
        QCOMPARE(controller->mouseButton->value(), 0);
        QVERIFY(qAbs(controller->opacityValue() - 0.3) < 0.001); // 16 bits a component
    }

    // OK stores in a fixed order: the login item, the settings of the
    // boxes, both keys, the registration, the layout answer, the colour.
    void okWritesInOrder()
    {
        prefs->dvorak(true);
        controller->showPrefs();
        QSignalSpy stored(prefs.get(), &PrefAccess::settingChanged);
        connect(prefs.get(), &PrefAccess::settingChanged, this, [this](const QString &key) { calls << key; });
        controller->Ok();
        const QStringList expected{
            QStringLiteral("setAutologin"), QStringLiteral("updateCheck"), QStringLiteral("placeClipsOnTop"),
            QStringLiteral("hideSplash"), QStringLiteral("showStatusItem"), QStringLiteral("allwaysPastePlain"),
            QStringLiteral("autoHide"), QStringLiteral("createPreview"), QStringLiteral("dateAs24h"),
            QStringLiteral("checkForDuplicates"), QStringLiteral("recordPrimarySelection"),
            QStringLiteral("openKey"), QStringLiteral("quitKey"),
            QStringLiteral("registerHotKeys"), QStringLiteral("PureDvorak"), QStringLiteral("bgColor"),
            QStringLiteral("bgColor")};
        QCOMPARE(calls, expected);
        QVERIFY(!controller->panel->isVisible());
        // Unchanged keys are stored all the same.
        QCOMPARE(prefs->quitHotKeyArray(), HotKey::standardQuitKey()->asArray());
    }

    void okStoresTheControls()
    {
        controller->showPrefs();
        controller->startup->setChecked(true);
        controller->update->setChecked(true);
        controller->showSplash->setChecked(false);
        controller->autoHide->setChecked(true);
        controller->dateAs24h->setChecked(false);
        controller->recordPrimary->setChecked(true);
        controller->mouseButton->setValue(9);
        controller->setOpacityValue(0.75);
        controller->Ok();
        QVERIFY(autologin);
        QVERIFY(prefs->checkForUpdates());
        QVERIFY(prefs->hideSplash());
        QVERIFY(!prefs->autoHide());
        QVERIFY(!prefs->dateAs24h());
        QVERIFY(prefs->recordPrimarySelection());
        QCOMPARE(prefs->mouseButton(), 9);
        QVERIFY(qAbs(prefs->opacity() - 0.75) < 0.001); // 16 bits a component
    }

    // OK with the slider untouched stores the opacity as it was, not as the
    // slider's nearest step; a moved slider stores its step.
    void untouchedOpacityKeepsItsValue()
    {
        prefs->opacity(0.855);
        const double stored = prefs->opacity();
        controller->showPrefs();
        controller->Ok();
        QCOMPARE(prefs->opacity(), stored);
        controller->showPrefs();
        controller->setOpacityValue(0.5);
        controller->Ok();
        QVERIFY(qAbs(prefs->opacity() - 0.5) < 0.001); // 16 bits a component
    }

    // "PureDvorak": stored as checked, except that an unchecked box leaves
    // an absent key absent.
    void pureDvorak_data()
    {
        QTest::addColumn<int>("stored"); // -1 absent, 0 false, 1 true
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("after");
        QTest::newRow("absent, unchecked") << -1 << false << -1;
        QTest::newRow("absent, checked") << -1 << true << 1;
        QTest::newRow("true, unchecked") << 1 << false << 0;
        QTest::newRow("true, checked") << 1 << true << 1;
        QTest::newRow("false, unchecked") << 0 << false << 0;
        QTest::newRow("false, checked") << 0 << true << 1;
    }

    void pureDvorak()
    {
        QFETCH(int, stored);
        QFETCH(bool, checked);
        QFETCH(int, after);
        if (stored >= 0)
            prefs->dvorak(stored == 1);
        controller->showPrefs();
        QCOMPARE(controller->dvorakMatrix->isVisibleTo(controller->panel), stored == 1);
        controller->dvorak->setChecked(checked);
        controller->Ok();
        const std::optional<bool> now = prefs->pureDvorak();
        QCOMPARE(now.has_value() ? int(*now) : -1, after);
    }

    // A key recorded in the small panel becomes the edited key; it is stored
    // and registered with OK, with the hot keys let go meanwhile. The keys
    // go up as xdotool and most hands let them: modifiers first, so the
    // letter's release carries none.
    void recordingANewOpenKey()
    {
        controller->showPrefs();
        ShortCutView *view = controller->hotKeyPanel->shortCutView();
        QTimer::singleShot(0, this, [this, view] {
            QVERIFY(controller->hotKeyPanel->isVisible());
            QCOMPARE(view->text(), QString());
            // A lone modifier does not end the recording.
            sendKey(view, QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, 59);
            sendKey(view, QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier, 58);
            QVERIFY(controller->hotKeyPanel->isVisible());
            QCOMPARE(view->text(), QString());
            sendKey(view, QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier, 11);
            QCOMPARE(view->text(), QStringLiteral("Alt + Ctrl + b"));
            sendKey(view, QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier | Qt::AltModifier, 59);
            sendKey(view, QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier, 58);
            sendKey(view, QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, 11);
            QCOMPARE(view->text(), QStringLiteral("Alt + Ctrl + b"));
        });
        controller->changeHotKey(0);
        QVERIFY(!controller->hotKeyPanel->isVisible());
        QCOMPARE(controller->hotKey->text(), QStringLiteral("Ctrl+Alt+B"));
        QCOMPARE(calls, (QStringList{QStringLiteral("suspend"), QStringLiteral("resume")}));

        // Opened again, the panel shows nothing until a key is pressed.
        QTimer::singleShot(0, this, [this, view] {
            QCOMPARE(view->text(), QString());
            QCOMPARE(view->shownText(), QString());
            controller->hotKeyPanel->reject();
        });
        controller->changeHotKey(0);
        QCOMPARE(controller->hotKey->text(), QStringLiteral("Ctrl+Alt+B"));

        controller->Ok();
        QCOMPARE(prefs->openHotKeyArray(), HotKey(0x0100 | 0x0800, 11, 'b').asArray());
        QVERIFY(calls.contains(QStringLiteral("registerHotKeys")));
        controller->showPrefs();
        QCOMPARE(controller->hotKey->text(), QStringLiteral("Ctrl+Alt+B"));
    }

    // The modifier names in their order, then the key's character.
    void shortCutViewText_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ctrl+Alt+V") << int(Qt::ControlModifier | Qt::AltModifier) << QStringLiteral("Alt + Ctrl + v");
        QTest::newRow("Super+V") << int(Qt::MetaModifier) << QStringLiteral("Super + v");
        QTest::newRow("Ctrl+Alt+Super+V") << int(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)
                                          << QStringLiteral("Alt + Super + Ctrl + v");
        QTest::newRow("Shift+V") << int(Qt::ShiftModifier) << QStringLiteral("V");
        QTest::newRow("V") << 0 << QStringLiteral("v");
    }

    void shortCutViewText()
    {
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        const auto mods = Qt::KeyboardModifiers(modifiers);
        // Let go of the key, then of the modifiers; or of the modifiers
        // first, when the key's release carries none.
        for (const bool modifiersFirst : {false, true}) {
            ShortCutView view;
            sendKey(&view, QEvent::KeyPress, Qt::Key_V, mods, 9);
            QCOMPARE(view.text(), QString());
            sendKey(&view, QEvent::KeyRelease, Qt::Key_V, modifiersFirst ? Qt::NoModifier : mods, 9);
            QCOMPARE(view.shownText(), text);
            QCOMPARE(view.text(), text);
            // Letting go of a modifier afterwards keeps the key shown.
            sendKey(&view, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, 37);
            QCOMPARE(view.text(), text);
            view.clearKey();
            QCOMPARE(view.text(), QString());
        }
    }

    // Alpha 0.3 over the picture inside a 10-pixel margin, where the
    // picture stays uncovered.
    void colorPreviewPixels()
    {
        const QSize size(120, 48);
        const QImage picture = ColorPreview::background();
        QVERIFY(!picture.isNull());
        const QColor color = QColor::fromRgbF(1, 0, 0, 0.3f);
        const QImage preview = ColorPreview::image(size, color, picture);
        const QImage plain = ColorPreview::image(size, Qt::transparent, picture);
        for (const QPoint at : {QPoint(0, 0), QPoint(9, 9), QPoint(110, 40), QPoint(60, 5)})
            QCOMPARE(preview.pixelColor(at), plain.pixelColor(at));
        for (const QPoint at : {QPoint(10, 10), QPoint(60, 24), QPoint(109, 37)}) {
            const QColor under = plain.pixelColor(at);
            const QColor got = preview.pixelColor(at);
            QVERIFY(qAbs(got.red() - qRound(255 * 0.3 + under.red() * 0.7)) <= 2);
            QVERIFY(qAbs(got.green() - qRound(under.green() * 0.7)) <= 2);
            QVERIFY(qAbs(got.blue() - qRound(under.blue() * 0.7)) <= 2);
        }
        // The panel shows the stored colour with its alpha.
        controller->showPrefs();
        const QImage shown = controller->bgColorPreview->pixmap().toImage();
        QCOMPARE(shown.size(), controller->bgColorPreview->size());
    }

    // The panel comes up centred on its screen, above ordinary windows.
    void panelCentredAndOnTop()
    {
        controller->showPrefs();
        PrefPanel *panel = controller->panel;
        QVERIFY(panel->isVisible());
        QVERIFY(panel->windowFlags() & Qt::WindowStaysOnTopHint);
        const QRect screen = panel->screen()->availableGeometry();
        QVERIFY((panel->geometry().center() - screen.center()).manhattanLength() <= 2);
        QCOMPARE(controller->mouseNameField->text(), QStringLiteral("Show Tessaline with the mouse's side button"));
    }

    // On a small screen (the offscreen platform's is 800 x 600), and with
    // a larger font, the panel fits the screen: OK and Cancel are inside
    // it at full size, and the settings scroll.
    void panelFitsASmallScreen_data()
    {
        QTest::addColumn<qreal>("fontScale");
        QTest::newRow("default font") << 1.0;
        QTest::newRow("font 1.5 times larger") << 1.5;
    }

    void panelFitsASmallScreen()
    {
        QFETCH(qreal, fontScale);
        const QFont before = QApplication::font();
        QFont larger = before;
        larger.setPointSizeF(before.pointSizeF() * fontScale);
        QApplication::setFont(larger);
        makeController();
        controller->showPrefs();
        PrefPanel *panel = controller->panel;
        const QRect screen = panel->screen()->availableGeometry();
        QVERIFY2(screen.contains(panel->geometry()), qPrintable(QStringLiteral("%1x%2 on %3x%4")
            .arg(panel->width()).arg(panel->height()).arg(screen.width()).arg(screen.height())));
        for (const char *name : {"Ok", "Cancel"}) {
            auto *button = panel->findChild<QPushButton *>(QLatin1String(name));
            QVERIFY(button && button->isVisible());
            const QRect inPanel(button->mapTo(panel, QPoint(0, 0)), button->size());
            QVERIFY2(panel->rect().contains(inPanel), name);
            QVERIFY(button->height() >= button->sizeHint().height());
        }
        controller->Cancel();
        QApplication::setFont(before);
    }

    void install_data()
    {
        QTest::addColumn<bool>("mouse");
        QTest::addColumn<double>("version");
        QTest::addColumn<QString>("title");
        QTest::newRow("mouse, 824.0") << true << 824.0 << QStringLiteral("Success");
        QTest::newRow("mouse, 823.9") << true << 823.9 << QStringLiteral("Attention");
        QTest::newRow("no mouse") << false << 824.0 << QStringLiteral("Attention");
    }

    void install()
    {
        QFETCH(bool, mouse);
        QFETCH(double, version);
        QFETCH(QString, title);
        mightyMouse = mouse;
        toolkitVersion = version;
        makeController();
        alerts.queueAnswer(0);
        controller->install();
        QCOMPARE(alerts.shown.size(), qsizetype(1));
        QCOMPARE(alerts.shown.last().title, title);
        // Nothing on this desktop reads a driver's button file: none is written.
        const PlistValue button4 = Preferences(PrefController::mouseDriverDomain).value(QStringLiteral("Button4"));
        QVERIFY(button4.isNone());
        if (title == QStringLiteral("Success")) {
            // Tessaline's own grab of the side button is on, and the alert
            // names the button.
            QVERIFY(alerts.shown.last().message.startsWith(QStringLiteral("Successfully installed")));
            QVERIFY(alerts.shown.last().message.contains(QStringLiteral("mouse button 8")));
            QCOMPARE(prefs->mouseButton(), 8);
            QCOMPARE(controller->mouseButton->value(), 8);
        } else {
            QVERIFY(alerts.shown.last().message.startsWith(QStringLiteral("Tessaline found no mouse whose side button it can set up.\n\n")));
            QCOMPARE(prefs->mouseButton(), 0);
        }
        alerts.shown.clear();
    }

    // The button field offers Off and the buttons a grab can take: stepping
    // skips the click button and the wheel's, and typing them is refused.
    void mouseButtonFieldOffersGrabbableButtons()
    {
        controller->showPrefs();
        MouseButtonBox *field = controller->mouseButton;
        field->setValue(0);
        QList<int> stepped;
        for (int i = 0; i < 4; ++i) {
            field->stepBy(1);
            stepped << field->value();
        }
        QCOMPARE(stepped, (QList<int>{2, 3, 8, 9}));
        field->stepBy(-2);
        QCOMPARE(field->value(), 3);
        struct Typed { const char *text; QValidator::State state; };
        for (const Typed &typed : {Typed{"1", QValidator::Intermediate}, Typed{"4", QValidator::Intermediate},
                                   Typed{"7", QValidator::Intermediate}, Typed{"2", QValidator::Acceptable},
                                   Typed{"8", QValidator::Acceptable}, Typed{"12", QValidator::Acceptable}}) {
            QString text = QString::fromLatin1(typed.text);
            int pos = int(text.size());
            QCOMPARE(field->validate(text, pos), typed.state);
        }
    }
};

QTEST_MAIN(TestPrefPanel)
#include "tst_prefpanel.moc"
