// The clip window's controller on Qt's offscreen platform: selection rules,
// the key tables, the rename panel, modifier feedback, drops, placement and
// the background image.

#include "BezierFactory.h"
#include "BorderLessWindow.h"
#include "ClipMainView.h"
#include "ClipPreview.h"
#include "ClipView.h"
#include "ClipKeys.h"
#include "ClipWindow.h"
#include "ClipsSearchField.h"
#include "CloseView.h"
#include "CompositorWatch.h"
#include "MemoryFocus.h"
#include "PrefAccess.h"
#include "Preferences.h"
#include "RenamePanel.h"
#include "ShortcutsSheet.h"
#include "SplashView.h"
#include "StatusItem.h"
#include "StoreCommands.h"
#include "StoreFixture.h"

#include <QApplication>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

// The contrast ratio of two colours by the WCAG 2 formula: relative
// luminances of the linearised sRGB channels, (lighter + 0.05) / (darker + 0.05).
double relativeLuminance(const QColor &c)
{
    // Undoes the sRGB curve for a channel from 0 to 1. Values up to 0.04045 lie on its straight
    // part; above it, 0.5 becomes about 0.214.
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The order of the colours does not matter. The result runs from 1 for equal luminance to 21 for
// white against black: 1.05 / 0.05.
double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The lowest contrast of a colour with the pixels of a column of an image,
// its top and bottom rows (the bar's rounded ends) left out.
double lowestContrastInColumn(const QImage &image, int x, const QColor &colour)
{
    // Starts at the highest possible ratio, so the first pixel replaces it unless that is the
    // maximum itself. An image of six rows or fewer has no row to look at and gives 21, which
    // would pass any threshold.
    double lowest = 21;
    for (int y = 3; y < image.height() - 3; ++y)
        lowest = qMin(lowest, contrastRatio(colour, image.pixelColor(x, y)));
    return lowest;
}

// Paints the widget into an image of its own size. The image starts transparent, so the alpha of a
// pixel shows what the widget itself painted there.
QImage rendered(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image);
    return image;
}

// The real commands for titles and searching; everything that would paste,
// change the list or the settings is recorded instead.
class RecordingCommands : public StoreCommands
{
public:
    using StoreCommands::StoreCommands;
    // One entry per command in the order of the calls: the name, then the arguments. Tests compare
    // whole entries, so a changed wording here changes the expected texts as well.
    QStringList log;

    // A bool is written as 0 or 1, so "pasteCurrentPlain 1" is a plain paste. Nothing is pasted
    // and no clip moves, so the position a test reads afterwards is the one the key handling set.
    void pasteCurrentPlain(bool plain) override { log << QStringLiteral("pasteCurrentPlain %1").arg(plain); }
    void pasteForHotKey(int digit, bool plain) override
    {
        log << QStringLiteral("pasteForHotKey %1 %2").arg(digit).arg(plain);
    }
    void pasteAllAbove() override { log << QStringLiteral("pasteAllAbove"); }
    void pasteAllBeond() override { log << QStringLiteral("pasteAllBeond"); }
    void loadFromDictAt(int position) override { log << QStringLiteral("loadFromDictAt %1").arg(position); }
    void pasteIt() override { log << QStringLiteral("pasteIt"); }
    void setHotKeyForCurrentTo(int digit) override { log << QStringLiteral("setHotKeyForCurrentTo %1").arg(digit); }
    void toggleIsStickyAtIndex(int position) override
    {
        log << QStringLiteral("toggleIsStickyAtIndex %1").arg(position);
    }
    // The clip stays in the store, so the selection does not shift after a recorded removal.
    void removeCurrent() override { log << QStringLiteral("removeCurrent"); }
    void removeAll() override { log << QStringLiteral("removeAll"); }
    void setPreviewString(const QString &title, int position) override
    {
        // Renaming saves, and every save searches again: the rename is
        // logged after the search it causes.
        StoreCommands::setPreviewString(title, position);
        log << QStringLiteral("setPreviewString [%1] %2").arg(title).arg(position);
    }
    void searchFor(const QString &text) override
    {
        // Logged before the search runs, and the search is then really done, so tests can also
        // count the clips that are left.
        log << QStringLiteral("searchFor [%1]").arg(text);
        StoreCommands::searchFor(text);
    }
};

struct WindowFixture : StoreFixture {
    // Settings are written as they change, so a window of an earlier test
    // would leave its searches and frame to the next one: each starts with
    // none, as a new user's window does.
    static bool forgetSettings()
    {
        return QFile::remove(Preferences(QStringLiteral("Tessaline")).filePath());
    }
    // An initialiser used for its side effect. It has to stand above prefs, because members are
    // initialised in the order of declaration and the file must be gone before PrefAccess is made.
    // The result is not looked at: it is false when there was no file.
    bool settingsForgotten = forgetSettings();
    PrefAccess prefs;
    // Refers into prefs, so it has to be declared after it.
    Preferences &defaults = prefs.defaults();
    MemoryFocus focus;
    FixedCompositorWatch compositor{true};
    RecordingCommands commands{&store};
    bool autoHide = true;
    int terminated = 0;
    ClipMainView *view = nullptr;

    // Sets up a store with the given number of clips and a window on it, not shown. The services
    // point at members of the fixture, so the fixture must stay where it was made.
    explicit WindowFixture(int clips = 0, ClipMainView::Parts parts = ClipMainView::Parts::AtOnce)
    {
        // The clips go in before the view is made, since making it selects the newest. The last
        // one added is at position 11: with three clips, "clip 2" is at 11, "clip 1" at 10 and
        // "clip 0" at 9. In general n clips, up to 12, fill the positions 12 - n to 11.
        for (int i = 0; i < clips; ++i)
            store.clips().append(textRecord(QStringLiteral("clip %1").arg(i).toUtf8().constData()));
        ClipWindowServices services;
        services.store = &store;
        services.commands = &commands;
        services.settings = windowSettingsOf(prefs);
        services.focus = &focus;
        services.alerts = &alerts;
        services.compositor = &compositor;
        services.bgColor = [] { return defaultBackgroundColor(); };
        // Reads the fixture's field at the time of the call, so a test may change autoHide after
        // the window exists.
        services.autoHide = [this] { return autoHide; };
        services.setAutoHide = [this](bool on) { autoHide = on; };
        services.terminate = [this] { ++terminated; };
        view = ClipMainView::create(services, parts);
        // Lets the store pass its own pos() on to the view, which posRefusesEmptyPositions()
        // relies on.
        store.setWindow(view);
    }
    // The store belongs to the base class and outlives this body, so it lets go of the view before
    // the window is deleted. The window goes here, while the commands, settings and compositor it
    // was given still exist; the members are destroyed after the body.
    ~WindowFixture()
    {
        store.setWindow(nullptr);
        delete view->myWindow();
    }

    // showWindow() is a toggle, so this must be called while the window is hidden; on a visible
    // window it would close it and fail. A failing QVERIFY leaves this function but not the test
    // that called it.
    void show()
    {
        view->showWindow();
        QVERIFY(view->myWindow()->isVisible());
        view->takeKeyboardFocus();
    }

    // The positions of all buttons drawn as selected. Tests compare the whole list, so a second
    // mark left behind is caught as well as a missing one. Before the parts are built there are no
    // buttons and the list is empty.
    QList<int> marked() const
    {
        QList<int> result;
        for (ClipView *button : view->subs())
            if (button->isSelected())
                result << button->index();
        return result;
    }
};

} // namespace

// Qt Test runs the private slots in the order of their declaration and takes the rows for a test
// from the slot of the same name with _data. The fixtures delete the settings file, so a window
// test does not depend on what the ones before it stored.
class TestWindow : public QObject
{
    Q_OBJECT
private slots:
    void bezierFactoryAnswersNothingForZeroSize();
    void bezierFactoryFillsRoundedRectangle();
    void bezierFactoryStrokesWhiteBorder();
    void borderLessWindowHasNoFrame();
    void setFrameInParentRectCentres();
    void setUpSelectsNewestClip();
    void setUpWithoutClipsSelectsNothing();
    void partsAreBuiltAtTheFirstShowing();
    void posRefusesEmptyPositions();
    void selectClipAtSamePositionDoesNothing();
    void keyPress_data();
    void keyPress();
    void keyRelease_data();
    void keyRelease();
    void functionKeyOnEmptyPositionStaysThere();
    void keyTableGivesTheAction_data();
    void keyTableGivesTheAction();
    void everyAltKeyHasAWayWithoutAlt();
    void shortcutsSheetListsEveryRow();
    void shortcutsSheetOpensFromTheWindowMenu();
    void escapeAndCommandWCloseTheWindow();
    void optionTabAndCommandFFocusTheSearchField();
    void quitAsksFirst();
    void renamePanelKeepsFifteenCharacters();
    void renamePanelCancelRemovesTitle();
    void releaseAfterRenamePanelIsIgnored();
    void modifierFeedback();
    void dropFromAnotherButtonSwaps();
    void dropFromAnotherApplicationReplacesData();
    void dropOntoEmptyButtonIsRefused();
    void hoverSelectsOnlyButtonsWithClips();
    void clicksOnAButton();
    void buttonFontFollowsHeight();
    void buttonMarksAndNumbers();
    void firstShowCentresThenRestores();
    void windowSettingsAnnounceTheirKeys_data();
    void windowSettingsAnnounceTheirKeys();
    void showWindowDoesNothingWhileModal();
    void closingClearsSearch();
    void typingSearchesAtEveryChange();
    void pickingARecentSearchSearches();
    void pasteCurrentTypePutsOneType();
    void menuWasPressedSelectsAndPastes();
    void autoHideOffLowersTheWindow();
    void windowBackgroundIsRoundedImage();
    void closeBoxQuitsOnlyWhenShownAndReleasedOver();
    void splashTakesImageSizeAndSchedulesHide();
    void statusItemIsMadeOnce();
    void withoutCompositorTheWindowIsOpaqueAndMasked();
    void textsAndMarksContrastWithTheButtons();
    void titlesAreCentredInTheBars();
    void windowShownUnderRestingPointerKeepsSelection();
    void dragImageRisesFromTheGrabbedButton();
};

void TestWindow::bezierFactoryAnswersNothingForZeroSize()
{
    // One zero side is enough for a null image, with the border or without it.
    QVERIFY(BezierFactory::imageWithSize(QSizeF(0, 100), Qt::black, false).isNull());
    QVERIFY(BezierFactory::imageWithSize(QSizeF(100, 0), Qt::black, true).isNull());
}

void TestWindow::bezierFactoryFillsRoundedRectangle()
{
    const QColor half(200, 40, 20, 128);
    const QImage image = BezierFactory::imageWithSize(QSizeF(100, 50), half, false);
    QCOMPARE(image.size(), QSize(100, 50));
    // The rounding has to leave all four corner pixels untouched.
    for (const QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 49), QPoint(99, 49)})
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
    const QColor centre = image.pixelColor(50, 25);
    QCOMPARE(centre.alpha(), 128);
    // The tolerance allows for rounding at half alpha. Stored premultiplied, red 200 at alpha 128
    // becomes 100 and reads back as 199.
    QVERIFY(qAbs(centre.red() - 200) <= 2);
    QVERIFY(qAbs(centre.green() - 40) <= 2);
    QVERIFY(qAbs(centre.blue() - 20) <= 2);
    // Unstroked, the middle of each edge has the fill colour.
    for (const QPoint edge : {QPoint(50, 0), QPoint(50, 49), QPoint(0, 25), QPoint(99, 25)})
        QCOMPARE(image.pixelColor(edge).alpha(), 128);
}

void TestWindow::bezierFactoryStrokesWhiteBorder()
{
    // The fill has alpha 77, but the border must be opaque white: an edge pixel that let the fill
    // through would differ from it.
    const QImage image = BezierFactory::imageWithSize(QSizeF(100, 50), QColor(0, 0, 0, 77), true);
    for (const QPoint edge : {QPoint(50, 0), QPoint(50, 49), QPoint(0, 25), QPoint(99, 25)})
        QCOMPARE(image.pixelColor(edge), QColor(Qt::white));
    QCOMPARE(image.pixelColor(50, 25).alpha(), 77);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

void TestWindow::borderLessWindowHasNoFrame()
{
    // The flags ask for a title bar, so this shows that the class drops such hints and does more
    // than add the frameless one.
    BorderLessWindow window(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowTitleHint));
    QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
    window.resize(200, 100);
    window.makeKeyAndOrderFront();
    // Dragging on the background does not move the window, even once it has
    // been told it may be moved that way.
    window.setMovableByWindowBackground(true);
    const QPoint before = window.pos();
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    // Built by hand so that the move carries the held left button, as a drag does, and a global
    // position to go with it.
    QMouseEvent drag(QEvent::MouseMove, QPointF(120, 80), window.mapToGlobal(QPointF(120, 80)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drag);
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(120, 80));
    QCOMPARE(window.pos(), before);
    QVERIFY(window.isFloatingLevel());
    window.setFloatingLevel(false);
    QVERIFY(!window.isFloatingLevel());
    // In Qt a change of window flags hides a widget, so the visibility is checked after the level
    // has changed.
    QVERIFY(window.isVisible());
}

void TestWindow::setFrameInParentRectCentres()
{
    BorderLessWindow window;
    window.resize(200, 100);
    // The position is the parent's corner plus half of the spare room: x = 100 + (800 - 200) / 2 =
    // 400 and y = 100 + (600 - 100) / 2 = 350. The size is left as it was.
    window.setFrameInParentRect(QRect(100, 100, 800, 600));
    QCOMPARE(window.pos(), QPoint(400, 350));
    QCOMPARE(window.size(), QSize(200, 100));
}

void TestWindow::setUpSelectsNewestClip()
{
    WindowFixture f(3);
    // Twelve positions, with the newest clip at 11. The three clips fill 9 to 11 and the positions
    // below them are empty.
    QCOMPARE(f.view->pos(), 11);
    QCOMPARE(f.marked(), QList<int>{11});
    // Making the window does not record who had the focus; showing it does.
    QCOMPARE(f.focus.remembered, 0);
    for (int p = 0; p < 12; ++p)
        QCOMPARE(f.view->sub(p)->index(), p);
    // Position 11 is the top of the stack.
    QVERIFY(f.view->sub(11)->y() < f.view->sub(0)->y());
    // The close box: top-left corner, 5 below the top edge, hidden.
    QCOMPARE(f.view->closeView()->geometry(), QRect(0, 5, 30, 30));
    QVERIFY(!f.view->closeView()->isShown());
    QVERIFY(f.view->drawPreview());
}

void TestWindow::setUpWithoutClipsSelectsNothing()
{
    WindowFixture f(0);
    // Position 0 without a mark: with no clip there is nothing to select, so the number alone does
    // not say that a clip is selected. The missing mark and the preview being off do.
    QCOMPARE(f.view->pos(), 0);
    QVERIFY(f.marked().isEmpty());
    QVERIFY(!f.view->drawPreview());
}

void TestWindow::partsAreBuiltAtTheFirstShowing()
{
    WindowFixture f(3, ClipMainView::Parts::AtFirstShowing);
    // Before it: the selection and the searches work, nothing is built.
    QVERIFY(!f.view->hasParts());
    QVERIFY(f.view->subs().isEmpty());
    QVERIFY(!f.view->preView());
    QVERIFY(!f.view->searchField());
    QVERIFY(!f.view->closeView());
    QCOMPARE(f.view->pos(), 11);
    // Three clips fill 9 to 11, so 8 is refused and 9 accepted by the same rule that holds once
    // the buttons exist.
    QVERIFY(!f.view->setPos(8));
    QVERIFY(f.view->setPos(9));
    // These four calls would work on buttons or on the background. They have to do nothing harmful
    // before the parts are there, and must not build them, as hasParts() shows below.
    f.view->redrawAllButtons();
    f.view->redrawSubsAndSelect(9);
    f.view->redrawSubAtIndex(9);
    f.view->setWindowBackground();
    f.commands.log.clear();
    f.view->closing();
    QCOMPARE(f.commands.log, QStringList{QStringLiteral("searchFor []")});
    QVERIFY(!f.view->hasParts());
    QVERIFY(f.view->myWindow()->backgroundImage().isNull());

    // The first showing builds them, with the selection of that moment.
    f.show();
    QVERIFY(f.view->hasParts());
    QCOMPARE(f.view->subs().size(), 12);
    // Position 9 was chosen before there were buttons, so building them has to take over the
    // present selection and not go back to the newest clip.
    QCOMPARE(f.marked(), QList<int>{9});
    QVERIFY(f.view->preView());
    QVERIFY(f.view->searchField()->isVisible());
    QVERIFY(f.view->closeView());
    QCOMPARE(f.view->myWindow()->backgroundImage().size(),
             QSize(ClipMainView::windowWidth, ClipMainView::windowHeight));
    QVERIFY(f.view->isFirstResponder());

    // Later showings keep them.
    const ClipView *first = f.view->sub(0);
    // The window is visible, so this call closes it. The button found afterwards must be the same
    // object, not one built anew.
    f.view->showWindow();
    QVERIFY(!f.view->myWindow()->isVisible());
    f.show();
    QCOMPARE(f.view->sub(0), first);
}

void TestWindow::posRefusesEmptyPositions()
{
    WindowFixture f(5);
    // Five clips fill 7 to 11, so 7 is the lowest position that is accepted.
    QVERIFY(f.view->setPos(7));
    QCOMPARE(f.view->pos(), 7);
    // setPos() changes the number but not the marks, so the redraw is called separately. After it
    // the marks can show whether a refused position disturbed anything.
    f.view->redrawSubsAndSelect(7);
    QVERIFY(f.view->setPos(11));
    f.view->redrawSubsAndSelect(11);
    // Just below the oldest clip, and just beyond either end of the twelve positions.
    for (int refused : {6, 12, -1}) {
        QVERIFY(!f.view->setPos(refused));
        QCOMPARE(f.view->pos(), 11);
        QCOMPARE(f.marked(), QList<int>{11});
    }
    // The store's own pos: forwards here.
    f.store.pos(8);
    QCOMPARE(f.store.pos(), 8);
    // Position 2 is empty, so the store's pos() keeps the old one.
    f.store.pos(2);
    QCOMPARE(f.store.pos(), 8);
}

void TestWindow::selectClipAtSamePositionDoesNothing()
{
    WindowFixture f(5);
    f.view->selectClipAt(9);
    QCOMPARE(f.marked(), QList<int>{9});
    // Clearing the mark behind the controller's back shows whether the
    // buttons are gone through again.
    f.view->sub(9)->selected(false);
    f.view->selectClipAt(9);
    QVERIFY(f.marked().isEmpty());
    // With true as second argument the buttons are gone through even though the position is
    // unchanged, and the mark comes back.
    f.view->selectClipAt(9, true);
    QCOMPARE(f.marked(), QList<int>{9});
    // A refused position marks the old one again.
    f.view->sub(9)->selected(false);
    f.view->selectClipAt(3);
    // Position 3 is empty with five clips, so the request falls back to 9.
    QCOMPARE(f.view->pos(), 9);
    QCOMPARE(f.marked(), QList<int>{9});
}

void TestWindow::keyPress_data()
{
    QTest::addColumn<int>("clips");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QStringList>("log");

    // The row names say Command for Qt's ControlModifier and Option for its AltModifier. The
    // modifiers go through an int column and are turned back into flags in keyPress().
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int command = Qt::ControlModifier;
    const int option = Qt::AltModifier;
    const QStringList nothing;

    // With all twelve places filled, one step up from 11 lands on 0 and one step down from 0 on
    // 11.
    QTest::newRow("12 clips: Up from the newest wraps to the oldest") << 12 << 11 << int(Qt::Key_Up) << none << 0 << nothing;
    QTest::newRow("12 clips: Down from the oldest wraps to the newest") << 12 << 0 << int(Qt::Key_Down) << none << 11 << nothing;
    // The wrap goes by the oldest clip, not by the lowest button: five clips end at 12 - 5 = 7, so
    // Down from 7 goes to 11.
    QTest::newRow("5 clips: Down from the oldest wraps") << 5 << 7 << int(Qt::Key_Down) << none << 11 << nothing;
    QTest::newRow("5 clips: Up from the newest wraps") << 5 << 11 << int(Qt::Key_Up) << none << 7 << nothing;
    QTest::newRow("Down") << 5 << 9 << int(Qt::Key_Down) << none << 8 << nothing;
    QTest::newRow("j") << 5 << 9 << int(Qt::Key_J) << none << 8 << nothing;
    QTest::newRow("h") << 5 << 9 << int(Qt::Key_H) << none << 8 << nothing;
    QTest::newRow("Up") << 5 << 9 << int(Qt::Key_Up) << none << 10 << nothing;
    QTest::newRow("k") << 5 << 9 << int(Qt::Key_K) << none << 10 << nothing;
    QTest::newRow("t") << 5 << 9 << int(Qt::Key_T) << none << 10 << nothing;
    QTest::newRow("Shift-Down: the oldest") << 5 << 9 << int(Qt::Key_Down) << shift << 7 << nothing;
    QTest::newRow("Shift-Up: the newest") << 5 << 9 << int(Qt::Key_Up) << shift << 11 << nothing;
    // Letters are told apart by case, so a shifted j is a different key character from the one
    // that moves the selection.
    QTest::newRow("Shift-J is a capital: nothing") << 5 << 9 << int(Qt::Key_J) << shift << 9 << nothing;
    QTest::newRow("Shift-K is a capital: nothing") << 5 << 9 << int(Qt::Key_K) << shift << 9 << nothing;
    // Command with an arrow pastes on the release, see keyRelease_data(). The press must not move
    // the selection first, or the paste would start from another clip.
    QTest::newRow("Command-Down moves nothing") << 5 << 9 << int(Qt::Key_Down) << command << 9 << nothing;
    QTest::newRow("Command-Up moves nothing") << 5 << 9 << int(Qt::Key_Up) << command << 9 << nothing;
    QTest::newRow("Command-Shift-Up: the newest") << 5 << 9 << int(Qt::Key_Up) << (command | shift) << 11 << nothing;
    QTest::newRow("Tab") << 5 << 9 << int(Qt::Key_Tab) << none << 8 << nothing;
    QTest::newRow("back-tab") << 5 << 9 << int(Qt::Key_Backtab) << none << 10 << nothing;
    // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift; both have to go up.
    QTest::newRow("Shift-Tab is back-tab") << 5 << 9 << int(Qt::Key_Tab) << shift << 10 << nothing;
    QTest::newRow("Option-Escape toggles sticky")
        << 5 << 9 << int(Qt::Key_Escape) << option << 9 << QStringList{QStringLiteral("toggleIsStickyAtIndex 9")};
    QTest::newRow("Command-Escape toggles sticky")
        << 5 << 9 << int(Qt::Key_Escape) << command << 9 << QStringList{QStringLiteral("toggleIsStickyAtIndex 9")};
    // With a single clip the oldest is also the newest, so the wrap ends where it began.
    QTest::newRow("Down onto an empty position below the oldest wraps") << 1 << 11 << int(Qt::Key_Down) << none << 11 << nothing;
    QTest::newRow("x: nothing") << 5 << 9 << int(Qt::Key_X) << none << 9 << nothing;
    // Return acts on its release, which keyRelease_data() covers.
    QTest::newRow("Return moves nothing on the press") << 5 << 9 << int(Qt::Key_Return) << none << 9 << nothing;
}

void TestWindow::keyPress()
{
    QFETCH(int, clips);
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, expected);
    QFETCH(QStringList, log);

    WindowFixture f(clips);
    f.show();
    f.view->selectClipAt(start);
    QCOMPARE(f.view->pos(), start);
    // Showing and selecting may have logged commands of their own, so the log is emptied right
    // before the key.
    f.commands.log.clear();
    QTest::keyPress(f.view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.view->pos(), expected);
    // The number and the mark are compared separately, because they are set by different steps and
    // could drift apart.
    QCOMPARE(f.marked(), QList<int>{expected});
    QCOMPARE(f.commands.log, log);
    QVERIFY(f.view->myWindow()->isVisible());
}

void TestWindow::keyRelease_data()
{
    QTest::addColumn<int>("clips");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("expectedPos");
    QTest::addColumn<QStringList>("log");

    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int command = Qt::ControlModifier;
    const int option = Qt::AltModifier;
    // Command and Option are Qt's Control and Alt as in keyPress_data(); Control in the row names
    // is Qt's MetaModifier.
    const int control = Qt::MetaModifier;
    auto one = [](const char *entry) { return QStringList{QString::fromLatin1(entry)}; };
    const QStringList nothing;

    // Eight clips fill 4 to 11 and keyRelease() starts from 9, so a 9 in the position column means
    // that the key left the selection alone.
    QTest::newRow("Return pastes") << 8 << int(Qt::Key_Return) << none << 9 << one("pasteCurrentPlain 0");
    QTest::newRow("Enter pastes") << 8 << int(Qt::Key_Enter) << none << 9 << one("pasteCurrentPlain 0");
    QTest::newRow("Command-Return pastes plain") << 8 << int(Qt::Key_Return) << command << 9 << one("pasteCurrentPlain 1");
    QTest::newRow("Command-Shift-Return pastes plain") << 8 << int(Qt::Key_Return) << (command | shift) << 9 << one("pasteCurrentPlain 1");
    QTest::newRow("Shift-Return: nothing") << 8 << int(Qt::Key_Return) << shift << 9 << nothing;
    QTest::newRow("Option-Return: nothing") << 8 << int(Qt::Key_Return) << option << 9 << nothing;
    QTest::newRow("Control-Return: nothing") << 8 << int(Qt::Key_Return) << control << 9 << nothing;
    QTest::newRow("3 pastes digit 3") << 8 << int(Qt::Key_3) << none << 9 << one("pasteForHotKey 3 0");
    QTest::newRow("Command-3 pastes digit 3 plain") << 8 << int(Qt::Key_3) << command << 9 << one("pasteForHotKey 3 1");
    QTest::newRow("Option-3 gives the digit") << 8 << int(Qt::Key_3) << option << 9 << one("setHotKeyForCurrentTo 3");
    // With Option and Command together Option wins: the digit is given to the clip and nothing is
    // pasted.
    QTest::newRow("Option-Command-0 gives the digit") << 8 << int(Qt::Key_0) << (option | command) << 9 << one("setHotKeyForCurrentTo 0");
    QTest::newRow("Control-3: nothing") << 8 << int(Qt::Key_3) << control << 9 << nothing;
    // Function key n stands for position 12 - n: F1 is 11, F4 is 8 and F12 is 0.
    QTest::newRow("F4 pastes position 8") << 8 << int(Qt::Key_F4) << none << 8 << one("pasteCurrentPlain 0");
    QTest::newRow("Command-F4 pastes plain") << 8 << int(Qt::Key_F4) << command << 8 << one("pasteCurrentPlain 1");
    QTest::newRow("Option-F1 toggles sticky at 11") << 8 << int(Qt::Key_F1) << option << 11 << one("toggleIsStickyAtIndex 11");
    // With Shift or Control a function key still moves the selection, but no command follows.
    QTest::newRow("Shift-F4 selects only") << 8 << int(Qt::Key_F4) << shift << 8 << nothing;
    QTest::newRow("Control-F2 selects only") << 8 << int(Qt::Key_F2) << control << 10 << nothing;
    // Position 0 is empty with eight clips, yet it is set and the paste is called;
    // functionKeyOnEmptyPositionStaysThere() looks at this case more closely.
    QTest::newRow("F12 with 8 clips: position 0") << 8 << int(Qt::Key_F12) << none << 0 << one("pasteCurrentPlain 0");
    QTest::newRow("Command-C copies") << 8 << int(Qt::Key_C) << command << 9 << one("loadFromDictAt 9");
    QTest::newRow("c alone: nothing") << 8 << int(Qt::Key_C) << none << 9 << nothing;
    // The command is recorded and not carried out, so the selection stays at 9 here.
    QTest::newRow("Delete removes the selected clip") << 8 << int(Qt::Key_Backspace) << none << 9 << one("removeCurrent");
    QTest::newRow("forward Delete removes the selected clip") << 8 << int(Qt::Key_Delete) << none << 9 << one("removeCurrent");
    QTest::newRow("Shift-Delete removes all") << 8 << int(Qt::Key_Backspace) << shift << 9 << one("removeAll");
    QTest::newRow("Shift-forward Delete removes all") << 8 << int(Qt::Key_Delete) << shift << 9 << one("removeAll");
    QTest::newRow("Command-Up pastes all above") << 8 << int(Qt::Key_Up) << command << 9 << one("pasteAllAbove");
    QTest::newRow("Command-Down pastes all below") << 8 << int(Qt::Key_Down) << command << 9 << one("pasteAllBeond");
    QTest::newRow("Up alone: nothing on the release") << 8 << int(Qt::Key_Up) << none << 9 << nothing;
    QTest::newRow("Command-x: nothing") << 8 << int(Qt::Key_X) << command << 9 << nothing;
}

void TestWindow::keyRelease()
{
    QFETCH(int, clips);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, expectedPos);
    QFETCH(QStringList, log);

    WindowFixture f(clips);
    f.show();
    f.view->selectClipAt(9);
    f.commands.log.clear();
    // Sends the release without a press before it, so anything logged comes from the release
    // alone.
    QTest::keyRelease(f.view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.commands.log, log);
    QCOMPARE(f.view->pos(), expectedPos);
}

void TestWindow::functionKeyOnEmptyPositionStaysThere()
{
    WindowFixture f(3);
    f.show();
    // F12 leads to 12 - 12 = 0, and three clips fill only 9 to 11.
    QTest::keyRelease(f.view, Qt::Key_F12);
    // Set directly, without the checks and without a redraw.
    QCOMPARE(f.view->pos(), 0);
    // The mark stays on the newest clip while the position is already 0, so the two disagree here
    // until the next redraw.
    QCOMPARE(f.marked(), QList<int>{11});
    QCOMPARE(f.commands.log, QStringList{QStringLiteral("pasteCurrentPlain 0")});
    // The paste is only recorded, so a window that is still open shows that the key handling does
    // not close it itself.
    QVERIFY(f.view->myWindow()->isVisible());
}

void TestWindow::escapeAndCommandWCloseTheWindow()
{
    WindowFixture f(3);
    f.show();
    // Showing the window records once who had the focus, so that closing can give it back.
    QCOMPARE(f.focus.remembered, 1);
    QTest::keyPress(f.view, Qt::Key_Escape);
    QVERIFY(!f.view->myWindow()->isVisible());
    // At least once, because closing may reach the restoring step by more than one way.
    QVERIFY(f.focus.restored >= 1);
    // The mark is cleared at the close and set again at the next show.
    QVERIFY(f.marked().isEmpty());
    f.show();
    QCOMPARE(f.marked(), QList<int>{11});
    QTest::keyPress(f.view, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(!f.view->myWindow()->isVisible());
    f.show();
    // Without Ctrl the letter is no command.
    QTest::keyPress(f.view, Qt::Key_W);
    QVERIFY(f.view->myWindow()->isVisible());
}

void TestWindow::optionTabAndCommandFFocusTheSearchField()
{
    WindowFixture f(3);
    f.show();
    QVERIFY(!f.view->isSearching());
    QTest::keyPress(f.view, Qt::Key_Tab, Qt::AltModifier);
    QVERIFY(f.view->isSearching());
    QCOMPARE(f.view->myWindow()->focusWidget(), f.view->searchField());
    // While searching, the view takes no key commands.
    const int before = f.view->pos();
    // Sent straight to the view although the field has the focus, so it is the view itself that
    // has to turn the key down while a search is on.
    QTest::keyPress(f.view, Qt::Key_Down);
    QCOMPARE(f.view->pos(), before);
    QTest::keyRelease(f.view, Qt::Key_Return);
    // The ignored Return logged nothing, and neither did moving the focus to the field: a search
    // starts with a change of text.
    QVERIFY(f.commands.log.isEmpty());
    // Escape in the field brings the whole list back and the focus with it.
    QTest::keyClick(f.view->searchField(), Qt::Key_Escape);
    QVERIFY(!f.view->isSearching());
    QCOMPARE(f.commands.log.last(), QStringLiteral("searchFor []"));
    // Ctrl+F acts on the release, whereas Alt+Tab acted on the press.
    QTest::keyRelease(f.view, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(f.view->isSearching());
}

void TestWindow::quitAsksFirst()
{
    WindowFixture f(3);
    f.show();
    // Answer 1 is the second button, "Cancel", so the program must go on; answer 0 below is
    // "Quit".
    f.alerts.queueAnswer(1);
    QTest::keyRelease(f.view, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(f.alerts.shown.size(), 1);
    QCOMPARE(f.alerts.shown[0].title, QStringLiteral("Quit"));
    QCOMPARE(f.alerts.shown[0].message, QStringLiteral("Do you want to quit Tessaline"));
    QCOMPARE(f.alerts.shown[0].buttons, (QStringList{QStringLiteral("Quit"), QStringLiteral("Cancel")}));
    QCOMPARE(f.terminated, 0);
    f.alerts.queueAnswer(0);
    QTest::keyRelease(f.view, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(f.terminated, 1);
    QTest::keyRelease(f.view, Qt::Key_Q);
    // Still two alerts: q without Ctrl asks nothing.
    QCOMPARE(f.alerts.shown.size(), 2);
}

void TestWindow::renamePanelKeepsFifteenCharacters()
{
    WindowFixture f(3);
    f.show();
    // The cut to 15 characters comes before the tab and the line break are taken out. The first 15
    // are a, tab, b, line break and c to m; without the two control characters the 13 letters a to
    // m are left.
    f.store.setPreviewString(QStringLiteral("a\tb\ncdefghijklmnopqrstuvw"), 11);
    QString shown;
    bool modalSeen = false;
    // Queued before the key press because the press does not return while the panel is up. The
    // timer fires inside the panel's own event loop, fills in the name and closes it.
    QTimer::singleShot(0, [&] {
        shown = f.view->newNamePanel()->newNameField()->text();
        modalSeen = f.view->modalWindowIsUp();
        // The toggle does nothing while the panel is up.
        f.view->showWindow();
        f.view->newNamePanel()->newNameField()->setText(QStringLiteral("Renamed"));
        f.view->newNamePanel()->acceptButton()->click();
    });
    QTest::keyPress(f.view, Qt::Key_E);
    // Compared out here, since a failing check inside the lambda would leave only the lambda.
    QCOMPARE(shown, QStringLiteral("abcdefghijklm"));
    QVERIFY(modalSeen);
    QVERIFY(f.view->myWindow()->isVisible());
    QVERIFY(!f.view->newNamePanel()->isVisible());
    QCOMPARE(f.commands.log.last(), QStringLiteral("setPreviewString [Renamed] 11"));
    // The real store was renamed too, because RecordingCommands passes this command on.
    QCOMPARE(f.commands.stringForIndex(11), QStringLiteral("Renamed"));
}

void TestWindow::renamePanelCancelRemovesTitle()
{
    WindowFixture f(3);
    f.show();
    f.store.setPreviewString(QStringLiteral("Old title"), 10);
    f.view->selectClipAt(10);
    QTimer::singleShot(0, [&] { f.view->newNamePanel()->cancelButton()->click(); });
    QTest::keyPress(f.view, Qt::Key_R);
    // Cancel does not keep the old title: it sets an empty one, and the clip is shown by its text
    // again. Position 10 holds "clip 1", the second newest of three.
    QCOMPARE(f.commands.log.last(), QStringLiteral("setPreviewString [] 10"));
    QCOMPARE(f.commands.stringForIndex(10), QStringLiteral("clip 1"));
}

void TestWindow::releaseAfterRenamePanelIsIgnored()
{
    WindowFixture f(3);
    f.show();
    QTimer::singleShot(0, [&] { QTest::keyClick(f.view->newNamePanel()->newNameField(), Qt::Key_Return); });
    QTest::keyPress(f.view, Qt::Key_E);
    // The press of Return closed the panel, so its release would arrive at the view, where a
    // release of Return means paste. The flag tells the view to drop that one release.
    QVERIFY(f.view->ignoreKeyUp());
    // The release of the Return that closed the panel does not paste.
    f.commands.log.clear();
    QTest::keyRelease(f.view, Qt::Key_Return);
    QVERIFY(f.commands.log.isEmpty());
    // The first release used up the flag, so a second one is handled as usual.
    QTest::keyRelease(f.view, Qt::Key_Return);
    QCOMPARE(f.commands.log, QStringList{QStringLiteral("pasteCurrentPlain 0")});
    // A press clears the flag, too.
    QTimer::singleShot(0, [&] { f.view->newNamePanel()->acceptButton()->click(); });
    QTest::keyPress(f.view, Qt::Key_E);
    // Without this, a release that did not reach the view would leave the flag set and swallow the
    // next real command.
    QTest::keyPress(f.view, Qt::Key_Down);
    QVERIFY(!f.view->ignoreKeyUp());
}

void TestWindow::modifierFeedback()
{
    WindowFixture f(3);
    f.show();
    CloseView *close = f.view->closeView();
    f.view->flagsChanged(Qt::MetaModifier);
    QVERIFY(f.view->showNumbers());
    QVERIFY(!close->isShown());
    f.view->flagsChanged(Qt::MetaModifier | Qt::AltModifier);
    QVERIFY(f.view->showNumbers());
    QVERIFY(close->isShown());
    // Letting go of Meta while Alt is held keeps the numbers on show. They go when no modifier is
    // left.
    f.view->flagsChanged(Qt::AltModifier);
    QVERIFY(close->isShown());
    QVERIFY(f.view->showNumbers());
    f.view->flagsChanged(Qt::NoModifier);
    QVERIFY(!close->isShown());
    QVERIFY(!f.view->showNumbers());
    // The same through key events of the modifier keys themselves.
    QTest::keyPress(f.view, Qt::Key_Meta);
    QVERIFY(f.view->showNumbers());
    // The release carries Meta in its modifiers although the key is going up, and the press above
    // carried none. The view therefore has to work out the new state from the key itself as well.
    QTest::keyRelease(f.view, Qt::Key_Meta, Qt::MetaModifier);
    QVERIFY(!f.view->showNumbers());
    QTest::keyPress(f.view, Qt::Key_Alt);
    QVERIFY(close->isShown());
    QTest::keyRelease(f.view, Qt::Key_Alt, Qt::AltModifier);
    QVERIFY(!close->isShown());
    // Showing the window hides the close box again.
    f.view->flagsChanged(Qt::AltModifier);
    // The window is visible, so this closes it with the close box still on show; the next showing
    // must start without the box.
    f.view->showWindow();
    f.show();
    QVERIFY(!close->isShown());
}

void TestWindow::dropFromAnotherButtonSwaps()
{
    WindowFixture f(3);
    f.show();
    ClipView *target = f.view->sub(9);
    ClipView *source = f.view->sub(11);
    // Entering an occupied button accepts the drag and selects the button at once, before anything
    // is dropped.
    QVERIFY(target->draggingEntered());
    QCOMPARE(f.view->pos(), 9);
    QVERIFY(target->prepareForDragOperation());
    // A source button means a drag within the window: the two clips change places and the dropped
    // data is not needed, hence the null pointer.
    QVERIFY(target->performDragOperation(nullptr, source));
    target->concludeDragOperation();
    // Oldest first. "clip 0" and "clip 2" have changed places and "clip 1" stays in the middle.
    // The selection stays on position 9, which now holds "clip 2".
    QCOMPARE(f.texts(), (QStringList{QStringLiteral("clip 2"), QStringLiteral("clip 1"), QStringLiteral("clip 0")}));
    QCOMPARE(f.view->pos(), 9);
    QCOMPARE(f.marked(), QList<int>{9});
}

void TestWindow::dropFromAnotherApplicationReplacesData()
{
    WindowFixture f(3);
    f.show();
    // The title and the sticky number are set beforehand to show that the drop replaces the clip's
    // data and types and leaves these two alone.
    f.store.setPreviewString(QStringLiteral("My title"), 10);
    f.store.clipAtIndex(10)->insert(QStringLiteral("sticky"), PlistValue(4));
    QMimeData dropped;
    dropped.setData(QStringLiteral("text/plain;charset=utf-8"), "dropped text");
    ClipView *target = f.view->sub(10);
    QVERIFY(target->draggingEntered());
    // No source button means that the drag came from elsewhere, so the data is read from the mime
    // data.
    QVERIFY(target->performDragOperation(&dropped, nullptr));
    target->concludeDragOperation();
    const ClipRecord clip = f.store.clipAtIndex(10);
    QCOMPARE(clip->value(QStringLiteral("dates")).array()->at(0).data(), QByteArray("dropped text"));
    QCOMPARE(clip->value(QStringLiteral("types")).array()->at(0).string(), NSStringPboardType);
    QCOMPARE(clip->value(ZediDirezEvirereZeradeZuzaDeru).string(), QStringLiteral("My title"));
    QCOMPARE(f.store.stickyIndexAtIndex(10), 4);
    QCOMPARE(f.view->pos(), 10);
    // Data with nothing in it leaves the clip as it was.
    QMimeData empty;
    empty.setData(QStringLiteral("text/plain;charset=utf-8"), QByteArray());
    // The drop is still reported as done although there was nothing to take over.
    QVERIFY(target->performDragOperation(&empty, nullptr));
    QCOMPARE(f.store.clipAtIndex(10)->value(QStringLiteral("dates")).array()->at(0).data(), QByteArray("dropped text"));
}

void TestWindow::dropOntoEmptyButtonIsRefused()
{
    WindowFixture f(3);
    f.show();
    // Three clips fill 9 to 11, so button 4 is empty. Both steps that could accept the drag refuse
    // it, and the selection does not move to the button.
    ClipView *empty = f.view->sub(4);
    QVERIFY(!empty->draggingEntered());
    QVERIFY(!empty->prepareForDragOperation());
    QCOMPARE(f.view->pos(), 11);
}

void TestWindow::hoverSelectsOnlyButtonsWithClips()
{
    WindowFixture f(3);
    f.show();
    f.view->sub(4)->mouseEntered();
    QCOMPARE(f.view->pos(), 11);
    QCOMPARE(f.marked(), QList<int>{11});
    // Even over an empty button the background must not be dragged; the button gives this back
    // when the pointer leaves it.
    QVERIFY(!f.view->sub(4)->canMoveByBackground());
    f.view->sub(4)->mouseExited();
    QVERIFY(f.view->sub(4)->canMoveByBackground());
    f.view->sub(9)->mouseEntered();
    QCOMPARE(f.view->pos(), 9);
    QCOMPARE(f.marked(), QList<int>{9});
    // The view follows the button under the pointer here: while the pointer is on button 9, the
    // view does not allow the dragging either.
    QVERIFY(!f.view->canMoveByBackground());
}

void TestWindow::clicksOnAButton()
{
    WindowFixture f(3);
    f.show();
    ClipView *button = f.view->sub(10);
    // The commands for paste and delete work on the selected clip, so the pointer has to enter
    // first, which selects position 10.
    button->mouseEntered();
    const QPoint global = button->mapToGlobal(QPoint(10, 10));
    const QPointF middle(100, 10);

    // What a click does depends on where it is released and on the modifiers. The middle of the
    // bar pastes, with Ctrl as plain text, and with Alt makes the clip sticky; the box at the
    // right end removes it.
    button->click(middle, Qt::NoModifier, global);
    QCOMPARE(f.commands.log.last(), QStringLiteral("pasteCurrentPlain 0"));
    button->click(middle, Qt::ControlModifier, global);
    QCOMPARE(f.commands.log.last(), QStringLiteral("pasteCurrentPlain 1"));
    button->click(middle, Qt::AltModifier, global);
    QCOMPARE(f.commands.log.last(), QStringLiteral("toggleIsStickyAtIndex 10"));
    button->click(button->deleteRect().center(), Qt::NoModifier, global);
    QCOMPARE(f.commands.log.last(), QStringLiteral("removeCurrent"));
    // Released outside the button: nothing.
    const int before = f.commands.log.size();
    // A y of -5 lies above the button, as when the pointer is pulled off before the release.
    button->click(QPointF(100, -5), Qt::NoModifier, global);
    QCOMPARE(f.commands.log.size(), before);
    // The left strip opens the menu.
    button->click(QPointF(10, 10), Qt::NoModifier, global);
    QMenu *menu = button->myMenu();
    // The macro runs the event loop until the menu is up, so the test does not depend on its
    // opening within the click.
    QTRY_VERIFY(menu->isVisible());
    QStringList titles;
    for (QAction *action : menu->actions())
        titles << action->text();
    QCOMPARE(titles, (QStringList{QStringLiteral("Rename"), QStringLiteral("Delete"),
                                   QStringLiteral("Sticky"), QStringLiteral("Shortcut")}));
    QStringList digits;
    for (QAction *action : menu->actions().last()->menu()->actions())
        digits << action->text();
    // In the order of a keyboard's digit row, with 0 last. The entry at index 2 is therefore the
    // digit 3, which is triggered next.
    QCOMPARE(digits.join(QString()), QStringLiteral("1234567890"));
    menu->actions().last()->menu()->actions().at(2)->trigger();
    QCOMPARE(f.commands.log.last(), QStringLiteral("setHotKeyForCurrentTo 3"));
    menu->hide();
}

void TestWindow::buttonFontFollowsHeight()
{
    WindowFixture f(1);
    ClipView low(QRect(0, 0, 200, 20), f.view);
    ClipView high(QRect(0, 0, 200, 30), f.view);
    // Both sizes are 0.6 of the height: 20 gives 12 and 30 gives 18.
    QCOMPARE(low.fontSize(), 12);
    QCOMPARE(high.fontSize(), 18);
    // The boxes sit at the bottom of the right end.
    QCOMPARE(low.editRect().right(), 200.0);
    // The boxes are measured in floating point, where right() and bottom() are the true edges, 200
    // and 20. An integer QRect would answer one less. The delete box ends exactly where the edit
    // box begins.
    QCOMPARE(low.editRect().bottom(), 20.0);
    QCOMPARE(low.deleteRect().right(), low.editRect().left());
    QCOMPARE(ClipView::registeredDraggedTypes().size(), 17);
}

void TestWindow::buttonMarksAndNumbers()
{
    WindowFixture f(0);
    // The second argument is the clip's sticky number: 3 is a digit key, while 10 makes the clip
    // sticky without a digit. In order of adding, the three clips end up at positions 9, 10 and
    // 11.
    f.store.clips().append(StoreFixture::textRecord("plain"));
    f.store.clips().append(StoreFixture::textRecord("digit", 3));
    f.store.clips().append(StoreFixture::textRecord("sticky", 10));
    // These clips came after the window was made, and the buttons show the filtered list, so it
    // has to be set again before they are redrawn.
    f.store.setFilteredClips(f.store.clips());
    f.view->redrawAllButtons();
    f.view->setPos(11);
    f.view->redrawSubsAndSelect(11);
    f.show();

    const ClipView::Pieces digit = f.view->sub(10)->pieces();
    QCOMPARE(digit.number, QStringLiteral("3"));
    QCOMPARE(digit.left, QStringLiteral("magic_carpet_button_left_showNum"));
    const ClipView::Pieces sticky = f.view->sub(11)->pieces();
    // Position 11 is selected, so its pictures are the "down" ones. A sticky clip without a digit
    // has a mark in the left picture in place of a number.
    QVERIFY(sticky.drawnSelected);
    QCOMPARE(sticky.left, QStringLiteral("magic_carpet_button_down_left_sticky"));
    QVERIFY(sticky.number.isEmpty());
    QVERIFY(sticky.boxes);
    const ClipView::Pieces plain = f.view->sub(9)->pieces();
    QCOMPARE(plain.title, QStringLiteral("plain"));
    QCOMPARE(plain.left, QStringLiteral("magic_carpet_button_left_showNum"));
    const ClipView::Pieces empty = f.view->sub(4)->pieces();
    // An empty button gets a null title, which differs from a clip whose title is an empty text.
    QVERIFY(empty.title.isNull());
    QCOMPARE(empty.mid, QStringLiteral("magic_carpet_button_mid"));

    f.view->showNumbers(true);
    // With the numbers on, a button shows the number of its function key, 12 - position, padded to
    // three characters: 11 gives "  1" and 0 gives " 12". Empty buttons are numbered as well, and
    // at position 10 the 2 takes the place of the clip's own digit 3.
    QCOMPARE(f.view->sub(11)->pieces().number, QStringLiteral("  1"));
    QCOMPARE(f.view->sub(0)->pieces().number, QStringLiteral(" 12"));
    QCOMPARE(f.view->sub(10)->pieces().number, QStringLiteral("  2"));
    // The sticky picture gives way to the one with room for the number.
    QCOMPARE(f.view->sub(11)->pieces().left, QStringLiteral("magic_carpet_button_down_left_showNum"));
    f.view->showNumbers(false);
    f.view->setPos(9);
    f.view->redrawSubsAndSelect(9);
    QCOMPARE(f.view->sub(9)->pieces().left, QStringLiteral("magic_carpet_button_down_left_showNum_action"));
}

void TestWindow::firstShowCentresThenRestores()
{
    WindowFixture f(3);
    // Earlier tests of this run showed the window, too.
    f.defaults.remove(QStringLiteral("ScreenNum"));
    f.defaults.remove(QStringLiteral("WindowPos"));
    // Asking has a side effect: with nothing stored the answer is -1, for a first showing, and 0
    // is stored on the way. The next call therefore answers 0, and the key is removed again below
    // so that show() sees a first showing.
    QCOMPARE(f.view->screenNumber(), -1);
    QCOMPARE(f.defaults.value(QStringLiteral("ScreenNum")).integer(), 0);
    QCOMPARE(f.view->screenNumber(), 0);
    f.defaults.remove(QStringLiteral("ScreenNum"));
    f.show();
    QCOMPARE(f.defaults.value(QStringLiteral("ScreenNum")).integer(), 0);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    ClipWindow *window = f.view->myWindow();
    // Half of the spare room on each side, cut to whole pixels after the multiplication, so the
    // same rounding has to be used here.
    QCOMPARE(window->pos(), QPoint(int((screen.width() - window->width()) * 0.5),
                                   int((screen.height() - window->height()) * 0.5)));
    // The end of a drag moves the window and saves its frame at once. The stored text starts with
    // x and y, separated by spaces.
    f.view->draggedImageEndedAt(QPoint(37, 41));
    QCOMPARE(window->pos(), QPoint(37, 41));
    QVERIFY(f.defaults.value(QStringLiteral("WindowPos")).string().startsWith(QStringLiteral("37 41 ")));
    f.view->showWindow();
    QVERIFY(!window->isVisible());
    // Moved while hidden, so a window that came up where it was left would be at 300, 300. Showing
    // has to go by the stored frame.
    window->move(300, 300);
    f.show();
    QCOMPARE(window->pos(), QPoint(37, 41));
}

// The window's own settings go through the settings object: each change is
// on disk when the action returns and is announced with its key.
void TestWindow::windowSettingsAnnounceTheirKeys_data()
{
    // A row carries the action itself as a function, so one test body can serve settings that are
    // changed in quite different ways.
    QTest::addColumn<std::function<void(WindowFixture &)>>("change");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");

    QTest::newRow("frame") << std::function<void(WindowFixture &)>([](WindowFixture &f) {
        f.view->myWindow()->move(53, 61);
        f.view->myWindow()->saveFrameNow();
    }) << QStringLiteral("WindowPos") << QStringLiteral("53 61 ");
    QTest::newRow("recent search") << std::function<void(WindowFixture &)>([](WindowFixture &f) {
        QTest::keyRelease(f.view, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(f.view->searchField(), QStringLiteral("clip 2"));
        // Return in the field is what puts the text on the list of recent searches.
        QTest::keyPress(f.view->searchField(), Qt::Key_Return);
    }) << QStringLiteral("recentSearches") << QStringLiteral("clip 2");
    QTest::newRow("screen") << std::function<void(WindowFixture &)>([](WindowFixture &f) {
        // Showing the window has stored 0 already, so this writes the same value again and still
        // has to be announced.
        f.view->screenNumber(0);
    }) << QStringLiteral("ScreenNum") << QStringLiteral("0");
}

void TestWindow::windowSettingsAnnounceTheirKeys()
{
    QFETCH(std::function<void(WindowFixture &)>, change);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    WindowFixture f(3);
    f.show();
    // Attached after show(), because showing writes settings too and those signals would be
    // counted.
    QSignalSpy changed(&f.prefs, &PrefAccess::settingChanged);
    change(f);
    // Exactly one signal: an action that wrote its key twice, or another key along with it, would
    // fail here.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), key);
    // Read back from the file by a settings object of its own.
    const PlistValue onDisk = Preferences(QStringLiteral("Tessaline")).value(key);
    // The three settings are stored in different forms: the frame as text, the screen as an
    // integer and the recent searches as an array, whose first entry is taken. A missing value
    // leaves the text empty and fails the comparison.
    QString text;
    if (onDisk.isString())
        text = onDisk.string();
    else if (onDisk.isInteger())
        text = QString::number(onDisk.integer());
    else if (const PlistArrayRef array = onDisk.array(); array && !array->isEmpty())
        text = array->at(0).string();
    QVERIFY2(text.startsWith(stored), qPrintable(key + QStringLiteral(": ") + text));
}

void TestWindow::showWindowDoesNothingWhileModal()
{
    WindowFixture f(3);
    // False at the start, so the test also fails if the timer does not run while the panel is up.
    bool stillHidden = false;
    QTimer::singleShot(0, [&] {
        f.view->showWindow();
        stillHidden = !f.view->myWindow()->isVisible();
        // Ends the panel, and with it the call of newPreviewString() below, which does not return
        // before that.
        f.view->cancelNewName();
    });
    f.view->newPreviewString();
    QVERIFY(stillHidden);
}

void TestWindow::closingClearsSearch()
{
    WindowFixture f(3);
    f.show();
    f.view->searchField()->setText(QStringLiteral("no such clip"));
    f.view->search();
    // count() goes by the filtered list: no clip matches, so it is 0 although the store still
    // holds three.
    QCOMPARE(f.store.count(), 0);
    f.view->closing();
    QCOMPARE(f.commands.log.last(), QStringLiteral("searchFor []"));
    QVERIFY(f.view->searchField()->text().isEmpty());
    // The text in the field and the filter are cleared together; a cleared field over a filtered
    // list would hide clips without a visible reason.
    QCOMPARE(f.store.count(), 3);
    // Losing the key status clears the search, too.
    f.view->searchField()->setText(QStringLiteral("x"));
    f.view->search();
    // Whether the window then stays open is up to automatic hiding, but the search goes in either
    // case.
    f.view->windowDidResignKey();
    QCOMPARE(f.store.count(), 3);
}

void TestWindow::typingSearchesAtEveryChange()
{
    WindowFixture f(3);
    f.show();
    QTest::keyRelease(f.view, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(f.view->isSearching());
    f.commands.log.clear();
    QTest::keyClicks(f.view->searchField(), QStringLiteral("ab"));
    // One search per key, with the whole text so far.
    QCOMPARE(f.commands.log, (QStringList{QStringLiteral("searchFor [a]"), QStringLiteral("searchFor [ab]")}));
    QTest::keyClick(f.view->searchField(), Qt::Key_Backspace);
    // Emptying the field is a change like any other: it searches for the empty text, which brings
    // all three clips back.
    QTest::keyClick(f.view->searchField(), Qt::Key_Backspace);
    QCOMPARE(f.commands.log.last(), QStringLiteral("searchFor []"));
    QCOMPARE(f.store.count(), 3);
    // Return leaves the field; its release then pastes in the window.
    QTest::keyClicks(f.view->searchField(), QStringLiteral("x"));
    QTest::keyPress(f.view->searchField(), Qt::Key_Return);
    QVERIFY(!f.view->isSearching());
    f.commands.log.clear();
    // Unlike the rename panel, the search field lets the release through: one Return ends the
    // typing and pastes the clip that was found.
    QTest::keyRelease(f.view, Qt::Key_Return);
    QCOMPARE(f.commands.log, QStringList{QStringLiteral("pasteCurrentPlain 0")});
}

void TestWindow::pickingARecentSearchSearches()
{
    WindowFixture f(3);
    f.show();
    ClipsSearchField *field = f.view->searchField();
    QTest::keyRelease(f.view, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("clip 1"));
    QTest::keyPress(field, Qt::Key_Return);
    // Return has put the text on the list. Typing alone does not, or "c", "cl" and the other
    // beginnings would be there as well.
    QCOMPARE(field->recentSearches(), QStringList{QStringLiteral("clip 1")});
    // Empties the field, so the text set below is a real change.
    f.view->closing();
    QTest::keyRelease(f.view, Qt::Key_F, Qt::ControlModifier);
    f.commands.log.clear();
    // Picking from the list of recent searches: the field takes the text
    // (without an edit signal), then the list tells what was picked.
    QVERIFY(field->completer());
    field->setText(QStringLiteral("clip 1"));
    // setText() sends no edit signal, so the search has to come from the completer's signal, and
    // the log must show it exactly once.
    emit field->completer()->activated(QStringLiteral("clip 1"));
    QCOMPARE(f.commands.log, QStringList{QStringLiteral("searchFor [clip 1]")});
}

void TestWindow::pasteCurrentTypePutsOneType()
{
    WindowFixture f(0);
    // One clip with three types, each with its own data, so that index 2 can be told from the
    // others by type and by content.
    f.store.clips().append(StoreFixture::record({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                                                {"a", "b", "c"}, -1));
    f.store.setFilteredClips(f.store.clips());
    f.view->redrawAllButtons();
    f.view->setPos(11);
    f.show();
    f.view->pasteCurrentType(2);
    // The window closes before the paste goes out, so that the keystroke can reach the program
    // that had the focus.
    QVERIFY(!f.view->myWindow()->isVisible());
    QCOMPARE(f.pasteboard.types(), QStringList{QStringLiteral("C")});
    QCOMPARE(f.pasteboard.dataForType(QStringLiteral("C")).value(), QByteArray("c"));
    QCOMPARE(f.commands.log.last(), QStringLiteral("pasteIt"));
    // Putting one type on the pasteboard does not add a clip to the list.
    QCOMPARE(f.store.clips().size(), 1);
}

void TestWindow::menuWasPressedSelectsAndPastes()
{
    WindowFixture f(5);
    // Works on a window that has not been shown. Five clips fill 7 to 11, so 8 is selected and
    // pasted.
    f.view->menuWasPressed(8);
    QCOMPARE(f.view->pos(), 8);
    QCOMPARE(f.commands.log.last(), QStringLiteral("pasteCurrentPlain 0"));
    f.view->menuWasPressed(2);
    // Position 2 is empty, so the selection stays where it was.
    QCOMPARE(f.view->pos(), 8);
}

void TestWindow::autoHideOffLowersTheWindow()
{
    WindowFixture f(3);
    QVERIFY(f.autoHide); // stored at every start
    f.autoHide = false;
    f.show();
    QVERIFY(f.view->myWindow()->isFloatingLevel());
    f.view->windowDidResignKey();
    QVERIFY(f.view->myWindow()->isVisible());
    // With automatic hiding off the window stays open when it loses the key status, but no longer
    // floats above the others.
    QVERIFY(!f.view->myWindow()->isFloatingLevel());
    // The window is still visible, so this closes it; the next showing has to float again.
    f.view->showWindow();
    f.show();
    QVERIFY(f.view->myWindow()->isFloatingLevel());
    // With automatic hiding on and no window of ours active, it closes.
    f.autoHide = true;
    QApplication::setActiveWindow(nullptr);
    f.view->windowDidResignKey();
    // The active window was set to none above, because hiding is meant for the case that the focus
    // has left the program altogether.
    QVERIFY(!f.view->myWindow()->isVisible());
}

void TestWindow::windowBackgroundIsRoundedImage()
{
    WindowFixture f(1);
    const QImage &background = f.view->myWindow()->backgroundImage();
    QCOMPARE(background.size(), QSize(ClipMainView::windowWidth, ClipMainView::windowHeight));
    QCOMPARE(qAlpha(background.pixel(0, 0)), 0);
    // The default background is black at alpha 0.3, which is 77 of 255.
    QCOMPARE(background.pixelColor(100, 100).alpha(), 77);
    // The rename panel: the stroked variant.
    const QImage &panel = f.view->newNamePanel()->backgroundImage();
    QCOMPARE(panel.pixelColor(panel.width() / 2, 0), QColor(Qt::white));
}

void TestWindow::closeBoxQuitsOnlyWhenShownAndReleasedOver()
{
    WindowFixture f(3);
    f.show();
    CloseView *close = f.view->closeView();
    // Hidden: a click does nothing.
    QTest::mouseClick(close, Qt::LeftButton, Qt::NoModifier, QPoint(15, 15));
    QCOMPARE(f.terminated, 0);
    // The box's own flag, which Alt sets in normal use. Until it is set the box takes no clicks.
    close->show(true);
    // Pressed, then released beside the box: nothing.
    QTest::mousePress(close, Qt::LeftButton, Qt::NoModifier, QPoint(15, 15));
    QVERIFY(close->pressed());
    // The box is 30 wide, so x = 60 is well outside. The release still arrives at the box, since
    // it took the press, and has to be judged by its position.
    QTest::mouseRelease(close, Qt::LeftButton, Qt::NoModifier, QPoint(60, 15));
    QVERIFY(!close->pressed());
    QCOMPARE(f.terminated, 0);
    // Released over it: the program ends, no question asked.
    QTest::mousePress(close, Qt::LeftButton, Qt::NoModifier, QPoint(15, 15));
    // Released at another point than the press, but still over the box, which is enough.
    QTest::mouseRelease(close, Qt::LeftButton, Qt::NoModifier, QPoint(16, 14));
    QCOMPARE(f.terminated, 1);
    // The question that Ctrl+Q asks is not asked here.
    QVERIFY(f.alerts.shown.isEmpty());
}

void TestWindow::splashTakesImageSizeAndSchedulesHide()
{
    // Five seconds unless the caller says otherwise; the test asks for less.
    QCOMPARE(SplashView::closeDelayMs, 5000);
    const int delayMs = 400;
    std::unique_ptr<QWidget> window(makeSplashWindow(nullptr, QString(), delayMs));
    auto *splash = window->findChild<SplashView *>();
    QVERIFY(splash);
    QVERIFY(!splash->splashImage().isNull());
    QCOMPARE(splash->size(), splash->splashImage().size());
    QCOMPARE(window->size(), splash->splashImage().size());
    // The delay starts when the window is made, before it is shown.
    QVERIFY(splash->closeScheduled());
    // The splash closes its window and asks the program to hide when the
    // delay is over (coarse timers may fire up to 5% early).
    window->show();
    QSignalSpy hide(splash, &SplashView::closeAndHide);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(hide.wait(10000));
    // 400 * 95 / 100 - 5 = 375 ms. The 5 ms on top of the timer's tolerance cover the time between
    // the start of the delay and the start of this clock.
    QVERIFY(clock.elapsed() >= delayMs * 95 / 100 - 5);
    QVERIFY(!window->isVisible());
}

void TestWindow::statusItemIsMadeOnce()
{
    StatusItem item;
    QVERIFY(!item.image().isNull());
    QVERIFY(!item.exists());
    item.displayStatusItem(true);
    QVERIFY(item.exists());
    // A second request to show must not make a second icon, and a second request to hide, below,
    // must do no harm.
    item.displayStatusItem(true);
    QCOMPARE(item.findChildren<QSystemTrayIcon *>().size(), 1);
    item.displayStatusItem(false);
    QVERIFY(!item.exists());
    item.displayStatusItem(false);
    QVERIFY(!item.exists());
    item.setImage(QImage());
    // A null image does not leave the item without a picture.
    QVERIFY(!item.image().isNull());
}

void TestWindow::withoutCompositorTheWindowIsOpaqueAndMasked()
{
    WindowFixture f(3);
    f.show();
    ClipWindow *window = f.view->myWindow();
    const QPoint corner(0, 0);
    const QPoint background(7, 200); // left of the buttons, under no part
    // With a compositor: translucent, no mask.
    QVERIFY(!window->drawsOpaque());
    QVERIFY(window->mask().isEmpty());
    QCOMPARE(rendered(window).pixelColor(background).alpha(), 77);

    // Takes effect on the visible window at once, without a new showing, and reaches the rename
    // panel as well.
    f.compositor.setPresent(false);
    QVERIFY(window->drawsOpaque());
    QVERIFY(f.view->newNamePanel()->drawsOpaque());
    // Without translucency the rounded corners have to be cut out of the window's shape. The
    // corner pixel is therefore outside the mask, while the middle of the top edge belongs to it.
    QVERIFY(!window->mask().contains(corner));
    QVERIFY(window->mask().contains(background));
    QVERIFY(window->mask().contains(QPoint(ClipMainView::windowWidth / 2, 0)));
    // Black at alpha 0.3 over the dark grey: 0.7 of its 0x40, opaque.
    const QColor opaque = rendered(window).pixelColor(background);
    QCOMPARE(opaque.alpha(), 255);
    QVERIFY(qAbs(opaque.red() - 45) <= 1 && opaque.red() == opaque.green() && opaque.green() == opaque.blue());
    QVERIFY(qAbs(BorderLessWindow::opaqueColor(defaultBackgroundColor()).red() - opaque.red()) <= 1);

    // The compositor comes back: translucent again, the mask gone.
    f.compositor.setPresent(true);
    QVERIFY(!window->drawsOpaque());
    QVERIFY(window->mask().isEmpty());
    QCOMPARE(rendered(window).pixelColor(background).alpha(), 77);
}

void TestWindow::textsAndMarksContrastWithTheButtons()
{
    WindowFixture f(0);
    f.store.clips().append(StoreFixture::textRecord("a"));
    // This clip is sticky without a digit and lies at position 11, selected; the plain one is at
    // 10. Together they cover both states of the bar.
    f.store.clips().append(StoreFixture::textRecord("b", 10));
    f.store.setFilteredClips(f.store.clips());
    f.view->setPos(11);
    f.view->redrawAllButtons();
    f.show();
    // The same bars whether or not a compositor runs.
    for (bool opaque : {false, true}) {
        f.compositor.setPresent(!opaque);
        for (int position : {10, 11}) {
            ClipView *button = f.view->sub(position);
            const bool selected = position == 11;
            QCOMPARE(button->isSelected(), selected);
            // Painted again for both compositor states, so the comparison is made on the bars as
            // drawn in that state.
            const QImage image = rendered(button);
            // The middle of the bar, right of the short title, and the left
            // cap, left of the numbers and marks.
            const int midX = ClipView::numberStripEnd + 120;
            const int capX = 8;
            for (int x : {midX, capX}) {
                // The contrast is reckoned from the pixel's colour alone, so it holds for what is
                // seen only if nothing shines through.
                QVERIFY(image.pixelColor(x, image.height() / 2).alpha() == 255);
                const double title = lowestContrastInColumn(image, x, ClipView::titleColor(selected));
                const double number = lowestContrastInColumn(image, x, ClipView::numberColor());
                const double mark = lowestContrastInColumn(image, x, ClipView::stickyMarkColor());
                // Printed ahead of the checks, because QVERIFY reports the failed expression
                // without its numbers. 4.5 is the ratio WCAG asks for normal text at level AA.
                if (title < 4.5 || number < 4.5 || mark < 4.5)
                    qWarning("position %d, x %d: title %.2f, number %.2f, mark %.2f", position, x, title,
                             number, mark);
                QVERIFY(title >= 4.5);
                QVERIFY(number >= 4.5);
                QVERIFY(mark >= 4.5);
            }
        }
    }
    // The sticky mark of the clip without a digit is drawn, in its colour.
    const QImage sticky = rendered(f.view->sub(11));
    // Ten pixels left of the strip's end, at half height, is inside the mark, so the pure colour
    // is expected without the blending of an edge.
    const QColor markCentre = sticky.pixelColor(ClipView::numberStripEnd - 10, sticky.height() / 2);
    QCOMPARE(markCentre.rgb(), ClipView::stickyMarkColor().rgb());
}

void TestWindow::titlesAreCentredInTheBars()
{
    WindowFixture f(0);
    // Capital H reaches evenly from the baseline to the top of the capitals, so the rows it covers
    // give the height of the text without descenders.
    f.store.clips().append(StoreFixture::textRecord("HHHH"));
    f.store.setFilteredClips(f.store.clips());
    f.view->redrawAllButtons();
    ClipView *button = f.view->sub(11);
    const QImage image = rendered(button);
    // The rows where the title's white reaches the middle of the bar.
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Looks at 36 columns just right of the number strip, where the title begins, so that
        // numbers and marks are not taken for it.
        for (int x = ClipView::numberStripEnd + 4; x < ClipView::numberStripEnd + 40; ++x) {
            if (image.pixelColor(x, y).lightness() > 200) {
                if (top < 0)
                    top = y;
                // Overwritten by later rows, so it ends as the last bright row, while top keeps
                // the first.
                bottom = y;
            }
        }
    }
    QVERIFY(top >= 0);
    // Rows count from 0, so the middle of an image of 23 rows is row 11. A title in rows 7 to 17
    // has its centre at 12 and is within the 1.5 allowed.
    const double centre = (top + bottom) / 2.0;
    QVERIFY2(qAbs(centre - (image.height() - 1) / 2.0) <= 1.5,
             qPrintable(QStringLiteral("title rows %1 to %2 in %3").arg(top).arg(bottom).arg(image.height())));
}

void TestWindow::windowShownUnderRestingPointerKeepsSelection()
{
    WindowFixture f(3);
    ClipView *button = f.view->sub(10);
    // The pointer rests where button 10 will be when the window comes up.
    f.view->myWindow()->move(100, 100);
    // With a screen and a frame stored, the next showing restores 100, 100 and does not centre the
    // window, which would put another button under the pointer.
    f.view->screenNumber(0);
    f.view->myWindow()->saveFrameNow();
    const QPoint resting = QPoint(100, 100) + ClipMainView::buttonFrame(10).center();
    QCursor::setPos(resting);
    f.show();
    QCOMPARE(f.view->pos(), 11);
    const QPoint local = button->mapFromGlobal(resting);
    // The enter event that a window gets when it comes up under a pointer at rest. It must not
    // count as pointing at the button, or the newest clip would lose its selection at every such
    // showing.
    QEnterEvent enter(local, local, resting);
    QApplication::sendEvent(button, &enter);
    QCOMPARE(f.view->pos(), 11);
    QCOMPARE(f.marked(), QList<int>{11});
    // A move on the spot changes nothing; the first real move selects.
    QMouseEvent still(QEvent::MouseMove, local, resting, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &still);
    QCOMPARE(f.view->pos(), 11);
    // Three pixels to the right is still on button 10, so what counts is the movement and not a
    // change of button.
    const QPoint moved = resting + QPoint(3, 0);
    QMouseEvent move(QEvent::MouseMove, button->mapFromGlobal(moved), moved, Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(button, &move);
    QCOMPARE(f.view->pos(), 10);
    QCOMPARE(f.marked(), QList<int>{10});
    // Once the pointer has moved, entering selects at once.
    const QPoint other = QPoint(100, 100) + ClipMainView::buttonFrame(9).center();
    const QPoint otherLocal = f.view->sub(9)->mapFromGlobal(other);
    QEnterEvent enterOther(otherLocal, otherLocal, other);
    QApplication::sendEvent(f.view->sub(9), &enterOther);
    // Here the enter event is enough, with no move after it.
    QCOMPARE(f.view->pos(), 9);
}

void TestWindow::dragImageRisesFromTheGrabbedButton()
{
    // A 178 x 280 image on a 23-high button grabbed 30 from its left and 10
    // from its top: the image's bottom-left corner lies on the button's, so
    // the pointer holds the image 13 above its bottom edge.
    QCOMPARE(ClipView::dragHotSpot(QSize(178, 280), 23, QPoint(30, 10)), QPoint(30, 267));
    // The x is kept and the y is the image's height less the button's, plus the grabbed y. At the
    // button's bottom edge that is 280 - 23 + 23 = 280, the image's own bottom edge.
    QCOMPARE(ClipView::dragHotSpot(QSize(178, 280), 23, QPoint(0, 23)), QPoint(0, 280));
}

// The key table that the window's key handling reads: keys as Qt delivers
// them, turned into the window's key characters, give these actions.
void TestWindow::keyTableGivesTheAction_data()
{
    QTest::addColumn<bool>("onRelease");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("action");

    using A = ClipKeys::Action;
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int ctrl = Qt::ControlModifier;
    const int alt = Qt::AltModifier;
    const int super = Qt::MetaModifier;
    // A plain struct keeps the rows short and typed; the enum values are turned into ints for the
    // test's columns further down.
    struct Case {
        const char *name;
        bool onRelease;
        Qt::Key key;
        int modifiers;
        A action;
    };
    // Press and release are looked up separately: Return gives nothing on the press and Paste on
    // the release. A key without a row gives None.
    const Case cases[] = {
        {"Down", false, Qt::Key_Down, none, A::SelectOlder},
        {"j", false, Qt::Key_J, none, A::SelectOlder},
        {"Shift+Down", false, Qt::Key_Down, shift, A::SelectOldest},
        {"Ctrl+Down moves nothing", false, Qt::Key_Down, ctrl, A::None},
        {"k", false, Qt::Key_K, none, A::SelectNewer},
        {"Shift+Up", false, Qt::Key_Up, shift, A::SelectNewest},
        {"Tab", false, Qt::Key_Tab, none, A::SelectOlder},
        {"Shift+Tab", false, Qt::Key_Tab, shift, A::SelectNewer},
        {"Alt+Tab", false, Qt::Key_Tab, alt, A::FocusSearch},
        {"Escape", false, Qt::Key_Escape, none, A::CloseWindow},
        {"Ctrl+Escape", false, Qt::Key_Escape, ctrl, A::ToggleSticky},
        {"Alt+Escape", false, Qt::Key_Escape, alt, A::ToggleSticky},
        {"Ctrl+W", false, Qt::Key_W, ctrl, A::CloseWindow},
        {"w alone", false, Qt::Key_W, none, A::None},
        {"e", false, Qt::Key_E, none, A::Rename},
        {"Return on the press", false, Qt::Key_Return, none, A::None},
        {"Return", true, Qt::Key_Return, none, A::Paste},
        {"Enter", true, Qt::Key_Enter, none, A::Paste},
        {"Ctrl+Return", true, Qt::Key_Return, ctrl, A::PastePlain},
        {"Shift+Return", true, Qt::Key_Return, shift, A::None},
        {"7", true, Qt::Key_7, none, A::PasteDigit},
        {"Ctrl+7", true, Qt::Key_7, ctrl, A::PasteDigitPlain},
        {"Alt+7", true, Qt::Key_7, alt, A::GiveDigit},
        {"Super+7", true, Qt::Key_7, super, A::None},
        {"F5", true, Qt::Key_F5, none, A::PastePlace},
        {"Ctrl+F5", true, Qt::Key_F5, ctrl, A::PastePlacePlain},
        {"Alt+F5", true, Qt::Key_F5, alt, A::TogglePlaceSticky},
        {"Shift+F5", true, Qt::Key_F5, shift, A::SelectPlace},
        {"Ctrl+C", true, Qt::Key_C, ctrl, A::Copy},
        {"Ctrl+F", true, Qt::Key_F, ctrl, A::FocusSearch},
        {"Ctrl+Q", true, Qt::Key_Q, ctrl, A::Quit},
        {"q alone", true, Qt::Key_Q, none, A::None},
        {"Backspace", true, Qt::Key_Backspace, none, A::Remove},
        {"Shift+Delete", true, Qt::Key_Delete, shift, A::RemoveAll},
        {"Ctrl+Up", true, Qt::Key_Up, ctrl, A::PasteAllAbove},
        {"Ctrl+Down", true, Qt::Key_Down, ctrl, A::PasteAllBelow},
    };
    for (const Case &c : cases)
        QTest::newRow(c.name) << c.onRelease << int(c.key) << c.modifiers << int(c.action);
}

void TestWindow::keyTableGivesTheAction()
{
    QFETCH(bool, onRelease);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, action);
    // Builds the event as Qt would deliver it and sends it through the same conversion as the
    // window, so shifted letters and back-tab are covered along with the table.
    const QKeyEvent event(onRelease ? QEvent::KeyRelease : QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    const ClipKeys::When when = onRelease ? ClipKeys::When::Release : ClipKeys::When::Press;
    QCOMPARE(int(ClipKeys::actionFor(when, KeyCharacter::fromEvent(event))), action);
}

// Window managers commonly keep Alt+click, Alt+Tab and Alt+Escape: every
// action the table reaches with Alt is reached by another row without it
// (or, for the digits, by the clip's menu, Shortcut).
void TestWindow::everyAltKeyHasAWayWithoutAlt()
{
    for (const ClipKeys::Row &alt : ClipKeys::rows()) {
        // Two actions are left out of the search for another row: giving a digit and making the
        // clip at a place sticky. The clip's menu covers them, and its entries are checked at the
        // end.
        if (!(alt.held & KeyCharacter::Option) || alt.action == ClipKeys::Action::GiveDigit
            || alt.action == ClipKeys::Action::TogglePlaceSticky)
            continue;
        bool other = false;
        for (const ClipKeys::Row &row : ClipKeys::rows())
            other = other || (row.action == alt.action && !(row.held & KeyCharacter::Option));
        // On failure the row's own description tells which action has lost its way without Alt.
        QVERIFY2(other, alt.what);
    }
    // The clip's menu makes it sticky and gives it a digit.
    WindowFixture f(3);
    QStringList items;
    for (QAction *action : f.view->sub(11)->myMenu()->actions())
        items << action->text();
    QVERIFY(items.contains(QStringLiteral("Sticky")));
    QVERIFY(items.contains(QStringLiteral("Shortcut")));
}

void TestWindow::shortcutsSheetListsEveryRow()
{
    ShortcutsSheet sheet;
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Keyboard Shortcuts"));
    auto *table = sheet.findChild<QTableWidget *>(QStringLiteral("shortcutsTable"));
    QVERIFY(table);
    QStringList shown;
    for (int r = 0; r < table->rowCount(); ++r)
        shown << table->item(r, 0)->text() + QStringLiteral(" | ") + table->item(r, 1)->text();
    // Built from the tables that the key handling reads, keys first and gestures after them, so a
    // row that is missing, doubled or out of order in the sheet shows up.
    QStringList expected;
    for (const ClipKeys::Row &row : ClipKeys::rows())
        expected << ClipKeys::keysText(row) + QStringLiteral(" | ") + QString::fromUtf8(row.what);
    for (const ClipKeys::Gesture &gesture : ClipKeys::gestures())
        expected << QString::fromUtf8(gesture.gesture) + QStringLiteral(" | ") + QString::fromUtf8(gesture.what);
    QCOMPARE(shown, expected);
    // Two fixed texts, because the comparison above would still hold if the wording of the keys
    // went wrong for the sheet and the expectation alike.
    QVERIFY(shown.contains(QStringLiteral("Ctrl+Escape | make the selected clip sticky or not")));
    QVERIFY(shown.contains(QStringLiteral("Ctrl+Q | quit Tessaline (asks first)")));
}

void TestWindow::shortcutsSheetOpensFromTheWindowMenu()
{
    WindowFixture f(3);
    f.show();
    const QPoint background(7, 200); // left of the buttons, under no part
    // The spot lies beside the buttons, so the view's own menu is asked for and not the menu of a
    // clip.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, background, f.view->mapToGlobal(background));
    QApplication::sendEvent(f.view, &menuEvent);
    auto *menu = f.view->findChild<QMenu *>(QStringLiteral("windowMenu"));
    QVERIFY(menu);
    auto *item = menu->findChild<QAction *>(QStringLiteral("showShortcuts"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Keyboard Shortcuts..."));
    // The entry is triggered directly, so the test does not depend on hitting it with the pointer.
    item->trigger();
    menu->close();
    ShortcutsSheet *sheet = nullptr;
    // The sheet is a window of its own and no child of the view, so it is looked for among the
    // top-level windows; the first one found is kept.
    for (QWidget *top : QApplication::topLevelWidgets())
        sheet = sheet ? sheet : qobject_cast<ShortcutsSheet *>(top);
    QVERIFY(sheet);
    QVERIFY(sheet->isVisible());
    // Asked again, the same sheet comes forward.
    QCOMPARE(ShortcutsSheet::showTheSheet(), sheet);
    // Closed here because the sheet does not belong to the fixture and would otherwise stay open
    // after it.
    sheet->close();
}

// Makes the QApplication that widgets need. The platform comes from the environment or the
// arguments of the run.
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
