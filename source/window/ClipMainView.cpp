#include "ClipMainView.h"

#include "Alerts.h"
#include "BezierFactory.h"
#include "ClipControl.h"
#include "ClipPreview.h"
#include "ClipView.h"
#include "ClipWindow.h"
#include "ClipsSearchField.h"
#include "CloseView.h"
#include "FocusTracker.h"
#include "PreviewSize.h"
#include "RenamePanel.h"
#include "ShortcutsSheet.h"
#include "TextBackdrop.h"
#include "WindowResources.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>

namespace {

// The layout: the search field across the top, the twelve buttons stacked
// on the left with position 11 on top, the preview pane on the right with
// its info line below.
constexpr int margin = 14;
constexpr int contentTop = 46;
constexpr int buttonWidth = 258;
constexpr int buttonHeight = 23;
constexpr int buttonStep = 25;
constexpr int paneX = margin + buttonWidth + 12;
// The pane's content area is the preview size; the panel around it is 10
// wider on each side and 7 taller at the top and the bottom.
constexpr int paneWidth = kPreviewSize.width() + 20;
constexpr int paneHeight = kPreviewSize.height() + 14;
// Two lines of the info line below the pane.
constexpr int infoLineHeight = 28;

} // namespace

QRect ClipMainView::buttonFrame(int position)
{
    return QRect(margin, contentTop + (kNewestPosition - position) * buttonStep, buttonWidth, buttonHeight);
}

QRect ClipMainView::previewFrame()
{
    return QRect(paneX, contentTop, paneWidth, paneHeight);
}

QRect ClipMainView::searchFrame()
{
    return QRect(44, 12, windowWidth - 44 - margin, 24);
}

ClipMainView *ClipMainView::create(const ClipWindowServices &services, Parts parts)
{
    auto *window = new ClipWindow;
    window->setFixedSize(windowWidth, windowHeight);
    window->setCompositorWatch(services.compositor);
    auto *view = new ClipMainView(services, window);
    view->awakeFromNib();
    if (parts == Parts::AtOnce)
        view->buildParts();
    return view;
}

ClipMainView::ClipMainView(const ClipWindowServices &services, ClipWindow *window)
    : QWidget(window), m_services(services), m_myWindow(window)
{
    setObjectName(QStringLiteral("ClipMainView"));
    setGeometry(0, 0, windowWidth, windowHeight);
    setFocusPolicy(Qt::StrongFocus);
    m_awake = 0;
    m_pos = 0;
    m_showNumbers = false;
    m_ignoreKeyUp = false;
    // Automatic hiding is on whenever the program starts.
    if (m_services.setAutoHide)
        m_services.setAutoHide(true);
}

void ClipMainView::buildParts()
{
    if (m_hasParts)
        return;
    m_hasParts = true;

    // The window's parts, laid out by the frames above: the buttons clip1 to
    // clip12 (clip1 is position 0, at the bottom), the pane and its info
    // line, and the search field on its background.
    for (int p = 0; p < kClipPositions; ++p) {
        auto *button = new ClipView(buttonFrame(p), this, this);
        button->setObjectName(QStringLiteral("clip%1").arg(p + 1));
        m_subs << button;
    }
    // Opaque panels under the pane with its info line and under the search
    // field: their text reads over whatever lies behind a translucent
    // window. (The clip buttons draw an opaque base of their own.)
    const auto backdropColour = [this] { return backgroundColor(); };
    new TextBackdrop(previewFrame().adjusted(0, 0, 0, 2 + infoLineHeight + 2), 10, backdropColour, this);
    new TextBackdrop(searchFrame(), 12, backdropColour, this);
    m_preView = new ClipPreview(previewFrame(), this);
    m_preView->setSView(this);
    m_metaData = new QLabel(this);
    m_metaData->setObjectName(QStringLiteral("metaData"));
    // Two lines: the time of the copy, then the picture's size or the source.
    m_metaData->setGeometry(paneX + 6, contentTop + paneHeight + 2, paneWidth - 12, infoLineHeight);
    m_metaData->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 170); font-size: 10px;"));
    m_metaData->setAlignment(Qt::AlignCenter);
    m_preView->setMetaData(m_metaData);

    auto *searchBackground = new QFrame(this);
    searchBackground->setObjectName(QStringLiteral("searchViewBackground"));
    searchBackground->setGeometry(searchFrame());
    searchBackground->setStyleSheet(QStringLiteral(
        "#searchViewBackground { background: rgba(255, 255, 255, 28);"
        " border: 1px solid rgba(255, 255, 255, 60); border-radius: 12px; }"));
    m_searchViewBackground = searchBackground;
    m_searchField = new ClipsSearchField(this);
    m_searchField->setGeometry(searchFrame().adjusted(10, 2, -6, -2));
    m_searchField->setStyleSheet(QStringLiteral(
        "QLineEdit { background: transparent; color: white; font-size: 13px;"
        " selection-background-color: rgba(255, 255, 255, 90); }"));
    m_searchField->setController(this);
    // The hint reads like the info line: light grey on the panel.
    m_searchField->setHintColour(QColor(255, 255, 255, 190));

    // Modifier changes are watched wherever the keyboard is in the window.
    m_searchField->installEventFilter(this);

    initSubViews();
    if (ClipView *button = sub(m_pos); button && store()->count() != 0)
        button->selected(true);
    setWindowBackground();
    m_searchField->setRecentsAutosave(m_services.settings.recentSearches,
                                      m_services.settings.setRecentSearches);
    m_searchField->repaint();
    m_preView->awakeFromNib(backgroundColor());
    m_preView->display();
    takeKeyboardFocus();
}

RenamePanel *ClipMainView::newNamePanel()
{
    // Made at the first rename: a window of its own with a background
    // picture, which most showings never need.
    if (!m_newNamePanel) {
        m_newNamePanel = new RenamePanel;
        m_newNamePanel->setCompositorWatch(m_services.compositor);
        connect(m_newNamePanel, &RenamePanel::acceptRequested, this, &ClipMainView::acceptNewName);
        connect(m_newNamePanel, &RenamePanel::cancelRequested, this, &ClipMainView::cancelNewName);
        setWindowBackgroundImageNamed(QStringLiteral("panelMask"), m_newNamePanel, 7.0, true);
    }
    return m_newNamePanel;
}

ClipMainView::~ClipMainView()
{
    delete m_newNamePanel;
}

ClipView *ClipMainView::sub(int position) const
{
    return position >= 0 && position < m_subs.size() ? m_subs.at(position) : nullptr;
}

void ClipMainView::awakeFromNib()
{
    if (m_awake == 1)
        return;
    m_awake = 1;
    // The selection belongs to the controller: the store asks for it
    // whether or not the parts are built yet.
    if (store()->count() != 0)
        setPos(kNewestPosition);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_myWindow->setFrameInParentRect(screen->geometry());
    m_myWindow->setFrameAutosave(m_services.settings.windowPos, m_services.settings.setWindowPos);
    m_myWindow->setDelegate(this);
}

void ClipMainView::initSubViews()
{
    for (int p = 0; p < m_subs.size(); ++p)
        m_subs[p]->setIndex(p);
    // The close box: the top-left corner, 5 below the top edge.
    m_closeView = new CloseView(QRect(0, 5, 30, 30), this);
    m_closeView->setDragTarget(this);
    connect(m_closeView, &CloseView::terminateRequested, this, &ClipMainView::terminate);
    m_closeView->QWidget::show();
}

// --- showing and hiding ------------------------------------------------------

bool ClipMainView::modalWindowIsUp() const
{
    return (m_newNamePanel && m_newNamePanel->isRunning()) || QApplication::activeModalWidget() != nullptr;
}

void ClipMainView::activateProgram()
{
    if (m_services.focus)
        m_services.focus->rememberFocus();
}

void ClipMainView::hideProgram()
{
    // Every window of the program goes; the clip window by closing, so that
    // its clean-up runs whatever the path.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top != m_myWindow && top->isVisible() && top->isWindow()
            && !(top->windowFlags() & Qt::Popup))
            top->hide();
    }
    if (m_myWindow->isVisible() && !m_closingWindow)
        m_myWindow->close();
    // With our windows gone, the keyboard goes back to the window that had
    // it, so that a paste lands there.
    if (m_services.focus)
        m_services.focus->restoreFocus();
}

void ClipMainView::showWindow()
{
    if (modalWindowIsUp())
        return;
    if (m_myWindow->isVisible()) {
        m_myWindow->close();
        hideProgram();
        return;
    }
    buildParts();
    activateProgram();
    m_closeView->show(false);
    m_closeView->repaint();
    if (ClipView *button = sub(m_pos))
        button->selected(true);
    m_preView->display();

    const int n = screenNumber();
    if (n >= 0 && n < QGuiApplication::screens().size() && m_myWindow->restoreFrame()) {
        // restored
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The main screen's size only: its origin is not added.
        const QSize area = screen->geometry().size();
        m_myWindow->move(int((area.width() - m_myWindow->width()) * 0.5),
                         int((area.height() - m_myWindow->height()) * 0.5));
    }
    m_restingPointer = QCursor::pos();
    m_myWindow->makeKeyAndOrderFront();
    takeKeyboardFocus();
}

bool ClipMainView::pointerMovedTo(const QPoint &global)
{
    if (m_restingPointer && *m_restingPointer == global)
        return false;
    m_restingPointer.reset();
    return true;
}

void ClipMainView::showWindowEvent()
{
    if (m_myWindow->isVisible()) {
        m_myWindow->close();
        hideProgram();
        return;
    }
    activateProgram();
    showWindow();
}

int ClipMainView::screenNumber()
{
    if (!m_services.settings.screenNum)
        return -1;
    const std::optional<int> stored = m_services.settings.screenNum();
    if (!stored) {
        screenNumber(0);
        return -1;
    }
    return *stored;
}

void ClipMainView::screenNumber(int number)
{
    if (m_services.settings.setScreenNum)
        m_services.settings.setScreenNum(number);
}

QColor ClipMainView::backgroundColor() const
{
    return m_services.bgColor ? m_services.bgColor() : defaultBackgroundColor();
}

void ClipMainView::setWindowBackground()
{
    // Without its parts the window has never been shown: building them
    // draws the background in the colour of that moment.
    if (!m_hasParts)
        return;
    setWindowBackgroundImageNamed(QStringLiteral("background"), m_myWindow, 1.0, false);
}

void ClipMainView::setWindowBackgroundImageNamed(const QString &, BorderLessWindow *window, double,
                                                 bool stroked)
{
    // The name and the fraction are not used: "background" is the fallback
    // of every caller.
    // The rename panel holds text all over: it is opaque, in the colour the
    // clip window shows over an opaque backdrop, so clip titles behind it
    // do not run through its label.
    const QColor colour = window == m_myWindow ? backgroundColor()
                                               : BorderLessWindow::opaqueColor(backgroundColor());
    QImage image = BezierFactory::imageWithSize(QSizeF(window->size()), colour, stroked);
    if (image.isNull())
        image = WindowResources::image(QStringLiteral("background"));
    window->setBackgroundImage(image);
}

int ClipMainView::clipMax() const
{
    return store()->clipMax();
}

bool ClipMainView::drawPreview() const
{
    return store()->count() != 0;
}

QString ClipMainView::timeDateFormat() const
{
    return m_services.timeDateFormat ? m_services.timeDateFormat() : QStringLiteral("%d.%m %y - %H:%M:%S");
}

// --- the selection -------------------------------------------------------------

bool ClipMainView::setPos(int position)
{
    const int index = store()->correctIndexForClipIndex(position);
    if (unsigned(index) >= unsigned(store()->count()))
        return false;
    if (ClipView *old = sub(m_pos))
        old->selected(false);
    m_pos = position;
    if (m_preView)
        m_preView->display();
    return true;
}

void ClipMainView::selectClipAt(int position, bool forceRedraw)
{
    if (position == m_pos && !forceRedraw)
        return;
    setPos(position);
    redrawSubsAndSelect(m_pos);
}

void ClipMainView::redrawSubsAndSelect(int position)
{
    for (ClipView *button : std::as_const(m_subs))
        button->repaint();
    if (ClipView *button = sub(position))
        button->selected(true);
}

void ClipMainView::redrawAllButtons()
{
    for (int p = 0; p < m_subs.size(); ++p) {
        m_subs[p]->selected(p == m_pos);
        m_subs[p]->repaint();
    }
    if (m_preView)
        m_preView->display();
}

void ClipMainView::redrawSubs()
{
    for (ClipView *button : std::as_const(m_subs))
        button->repaint();
}

void ClipMainView::redrawSubAtIndex(int position)
{
    if (ClipView *button = sub(position))
        button->repaint();
}

bool ClipMainView::canMoveByBackground() const
{
    const ClipView *button = sub(m_pos);
    return button && button->canMoveByBackground();
}

// --- pasting -------------------------------------------------------------------

void ClipMainView::prepareForPaste()
{
    hideProgram();
    m_myWindow->close();
}

void ClipMainView::pasteCurrentType(int typeIndex)
{
    hideProgram();
    m_myWindow->close();
    const ClipRecord clip = store()->clipAtIndex(m_pos);
    if (!clip)
        return;
    const PlistArrayRef types = clip->value(ClipKeys::types).array();
    const PlistArrayRef data = clip->value(ClipKeys::dates).array();
    if (!types || !data || typeIndex < 0 || typeIndex >= types->size() || typeIndex >= data->size())
        return;
    const ClipRecord one = makeClipRecord({types->at(typeIndex).string()}, {data->at(typeIndex).data()});
    store()->loadFromDict(one);
    commands().pasteIt();
}

void ClipMainView::showPrefs()
{
    if (m_services.showPrefs)
        m_services.showPrefs();
}

void ClipMainView::contextMenuEvent(QContextMenuEvent *event)
{
    // The clip buttons and the preview have menus of their own; only the
    // bare background answers here.
    QWidget *under = childAt(event->pos());
    if (under && under != this) {
        event->ignore();
        return;
    }
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("windowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (m_services.showPrefs)
        menu->addAction(QStringLiteral("Preferences..."), this, &ClipMainView::showPrefs);
    menu->addAction(QStringLiteral("Keyboard Shortcuts..."), this, [this] {
            // A clip window that hides when it loses the keyboard would
            // close as the sheet takes it, and give the keyboard back to
            // the program in front, away from the sheet: it closes first.
            const bool autoHide = m_services.autoHide ? m_services.autoHide() : true;
            if (autoHide && m_myWindow->isVisible())
                m_myWindow->close();
            ShortcutsSheet::showTheSheet();
        })
        ->setObjectName(QStringLiteral("showShortcuts"));
    menu->popup(event->globalPos());
    event->accept();
}

void ClipMainView::pasteCurrentPlain(bool plain)
{
    commands().pasteCurrentPlain(plain);
}

void ClipMainView::reportUnknown()
{
    store()->reportUnknown();
}

void ClipMainView::menuWasPressed(int position)
{
    setPos(position);
    commands().pasteCurrentPlain(false);
}

// --- searching -------------------------------------------------------------------

void ClipMainView::search()
{
    // Before the first showing there is no field: its text is empty.
    commands().searchFor(m_searchField ? m_searchField->text() : QString());
}

void ClipMainView::closing()
{
    if (m_searchField)
        m_searchField->setText(QString());
    search();
}

// --- the rename panel ------------------------------------------------------------

QString ClipMainView::newPreviewString()
{
    buildParts();
    const QString s = commands().stringForIndex(m_pos);
    // Only the first 15 characters are looked at; control characters among
    // them (tabs, line breaks) are left out.
    QString t;
    const qsizetype examined = qMin<qsizetype>(15, s.size());
    for (qsizetype i = 0; i < examined; ++i) {
        if (s.at(i).unicode() >= 32)
            t.append(s.at(i));
    }
    RenamePanel *panel = newNamePanel();
    QLineEdit *field = panel->newNameField();
    field->setText(t);
    panel->setFrameInParentRect(m_myWindow->geometry());
    panel->runModal();
    // The key that closed the panel is released over the clip window; that
    // release must not act there.
    m_ignoreKeyUp = true;
    if (m_myWindow->isVisible()) {
        m_myWindow->activateWindow();
        takeKeyboardFocus();
    }
    return field->text();
}

void ClipMainView::acceptNewName()
{
    m_newNamePanel->stopModal();
    m_newNamePanel->close();
}

void ClipMainView::cancelNewName()
{
    m_newNamePanel->newNameField()->setText(QString());
    acceptNewName();
}

// --- the window's delegate ---------------------------------------------------------

void ClipMainView::windowWillClose()
{
    if (m_closingWindow)
        return;
    m_closingWindow = true;
    hideProgram();
    if (m_preView)
        m_preView->emptyMeta();
    if (ClipView *button = sub(m_pos))
        button->selected(false);
    m_closingWindow = false;
}

void ClipMainView::windowDidResignKey()
{
    closing();
    const bool autoHide = m_services.autoHide ? m_services.autoHide() : true;
    if (autoHide) {
        // Another window of ours taking the keyboard (the rename panel, an
        // alert) leaves the clip window as it is.
        if (!QApplication::activeWindow() && !modalWindowIsUp() && m_myWindow->isVisible())
            m_myWindow->close();
        return;
    }
    // Stays on screen behind the application now in front; the next show
    // raises it again.
    m_myWindow->setFloatingLevel(false);
}

void ClipMainView::paintEvent(QPaintEvent *)
{
    // Nothing: the window's rounded background shows through.
}

void ClipMainView::terminate()
{
    emit terminateRequested();
    if (m_services.terminate)
        m_services.terminate();
    else
        QCoreApplication::quit();
}

void ClipMainView::confirmQuit()
{
    if (!m_services.alerts)
        return;
    const int answer = m_services.alerts->run(Alerts::Style::Informational, QStringLiteral("Quit"),
                                              QStringLiteral("Do you want to quit Tessaline"),
                                              {QStringLiteral("Quit"), QStringLiteral("Cancel")});
    if (answer == 0)
        terminate();
}
