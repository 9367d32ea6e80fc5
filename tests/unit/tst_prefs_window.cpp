#include "ClipMainView.h"
#include "ClipWindow.h"
#include "VuvuRozuzUva.h"

#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

// The settings that reach the clip window, with the application object
// started as at a real start: the colour setters repaint the window's
// background at once, each store by itself.
class TestPrefsWindow : public QObject
{
    Q_OBJECT

    static VuvuRozuzUva &app() { return *VuvuRozuzUva::instance(); }

    // The colour the window's background shows in its middle, where no
    // rounded corner or border reaches.
    static QColor windowMiddle()
    {
        const QImage &image = app().mainView()->myWindow()->backgroundImage();
        if (image.isNull())
            return {};
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    static bool near(double a, double b) { return qAbs(a - b) < 0.01; }

private slots:
    void initTestCase()
    {
        app().settings().hideSplash(true);
        // A first start greets the user with an alert; answer it.
        QTimer answer;
        connect(&answer, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        answer.start(20);
        QVERIFY(app().start());
        answer.stop();
        QVERIFY(app().mainView());
        QVERIFY(app().mainView()->myWindow());
    }

    void colourBeforeTheFirstShowingShowsThen()
    {
        // The window's parts and background are built at its first showing,
        // in the colour of that moment.
        QVERIFY(!app().mainView()->hasParts());
        QVERIFY(windowMiddle() == QColor());
        app().settings().bgColor(QColor::fromRgbF(0, 1, 0, 1));
        QVERIFY(windowMiddle() == QColor());
        app().mainView()->showWindow();
        QVERIFY(app().mainView()->hasParts());
        const QColor shown = windowMiddle();
        QVERIFY2(near(shown.redF(), 0) && near(shown.greenF(), 1) && near(shown.blueF(), 0),
                 qPrintable(shown.name(QColor::HexArgb)));
    }

    void opacityAfterRedRepaintsTheWindowForEachStore()
    {
        ClipWindow *window = app().mainView()->myWindow();
        app().settings().bgColor(QColor::fromRgbF(1, 0, 0, 1));
        // The first store has repainted the window: opaque red.
        const QImage afterRed = window->backgroundImage();
        QColor shown = windowMiddle();
        QVERIFY2(near(shown.redF(), 1) && near(shown.greenF(), 0) && near(shown.blueF(), 0),
                 qPrintable(shown.name(QColor::HexArgb)));
        QVERIFY(near(shown.alphaF(), 1));

        app().settings().opacity(0.5);
        // The second store has repainted it again: the same red, half
        // transparent.
        QVERIFY(window->backgroundImage().cacheKey() != afterRed.cacheKey());
        shown = windowMiddle();
        QVERIFY2(near(shown.redF(), 1) && near(shown.greenF(), 0) && near(shown.blueF(), 0),
                 qPrintable(shown.name(QColor::HexArgb)));
        QVERIFY2(near(shown.alphaF(), 0.5), qPrintable(shown.name(QColor::HexArgb)));

        const QColor stored = app().settings().bgColor();
        QVERIFY(near(stored.redF(), 1) && near(stored.greenF(), 0) && near(stored.blueF(), 0));
        QVERIFY(near(stored.alphaF(), 0.5));
    }
};

int main(int argc, char **argv)
{
    // No desktop and no session bus: the keyboard, the focus and the
    // single-instance check stay off, so nothing reaches the user's own
    // desktop while the window is tested on the offscreen platform.
    ::unsetenv("DISPLAY");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    VuvuRozuzUva app(argc, argv);
    TestPrefsWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_prefs_window.moc"
