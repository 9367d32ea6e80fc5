#include "VuvuRozuzUva.h"

#include "ClipControl.h"
#include "ClipMainView.h"
#include "ClipPreview.h"
#include "ClipPreviewer.h"
#include "ClipboardPasteboard.h"
#include "DesktopAlerts.h"
#include "HistoryOwner.h"
#include "KeyboardServices.h"
#include "LegacyMove.h"
#include "PrefController.h"
#include "PrimarySelection.h"
#include "ProgramResources.h"
#include "Searcher.h"
#include "SingleInstance.h"
#include "SplashView.h"
#include "StatusItem.h"
#include "StoreCommands.h"
#include "UpdateChecker.h"
#include "WebPreviewer.h"
#include "X11CompositorWatch.h"
#include "X11Focus.h"
#include "WaylandFocus.h"
#include "WaylandSeat.h"

#include <QMenu>
#include <QProcess>

#include <cstdio>
#include <utility>


namespace {
// How long after our own keystroke a desktop binding's show request is
// taken for its echo: the binding starts a process, which asks us over the
// bus.
constexpr int ownKeystrokeEchoMs = 1500;
} // namespace

VuvuRozuzUva::VuvuRozuzUva(int &argc, char **argv)
    : QApplication(argc, argv), m_prefs(QStringLiteral("Tessaline"))
{
    setApplicationName(QStringLiteral("Tessaline"));
    setApplicationVersion(QStringLiteral(TESSALINE_VERSION));
    // The program lives in the background: closing a window or an alert must
    // not end it.
    setQuitOnLastWindowClosed(false);
    setDesktopFileName(QStringLiteral("tessaline"));
}

VuvuRozuzUva::~VuvuRozuzUva()
{
    // Before anything the threads draw with goes. The clip window lives on
    // (nothing draws once the event loop has ended); the previewer, a child
    // of this object, would otherwise be deleted only after the GUI
    // application has taken its fonts down.
    stopBackgroundDrawing();
    delete m_previewer;
    m_previewer = nullptr;
    // Its windows go while the application object can still close them.
    delete m_prefController;
    m_prefController = nullptr;
    if (ClipControl::controller() == m_store.get())
        ClipControl::setController(nullptr);
}

void VuvuRozuzUva::stopBackgroundDrawing()
{
    if (m_mainView && m_mainView->preView())
        m_mainView->preView()->pipeline().waitUntilIdle();
    if (m_previewer)
        m_previewer->waitForPictures();
    WebPreviewer::waitForPictures();
}

VuvuRozuzUva *VuvuRozuzUva::instance()
{
    return static_cast<VuvuRozuzUva *>(QCoreApplication::instance());
}

bool VuvuRozuzUva::start()
{
    m_singleInstance = new SingleInstance(this);
    if (m_singleInstance->claim() == SingleInstance::Claim::AnotherRuns)
        return false;
    connect(m_singleInstance, &SingleInstance::showRequested, this, &VuvuRozuzUva::showTessaline);
    connect(m_singleInstance, &SingleInstance::quitRequested, this, &VuvuRozuzUva::quitKey);
    connect(m_singleInstance, &SingleInstance::pasteRequested, this, &VuvuRozuzUva::pasteAt);
    m_singleInstance->setClipAtPosition([this](int position) {
        return m_store && m_store->clipAtIndex(position) != nullptr;
    });

    auto pasteboard = std::make_unique<ClipboardPasteboard>();
    pasteboard->setClipSizeLimitMB(m_prefs.clipSizeLimitMB());
    pasteboard->setRecordsPrimary(m_prefs.recordPrimarySelection());
    connect(&m_prefs, &PrefAccess::recordPrimarySelectionChanged, pasteboard.get(),
            &ClipboardPasteboard::setRecordsPrimary);
    m_pasteboard = std::move(pasteboard);
    m_alerts = std::make_unique<DesktopAlerts>();
    if (QGuiApplication::platformName() == u"wayland") {
        m_waylandSeat = WaylandSeat::open(this);
        m_focus = std::make_unique<WaylandFocus>(m_waylandSeat, QStringLiteral("tessaline"));
    } else if (X11Focus *focus = X11Focus::open())
        m_focus.reset(focus);
    else
        m_focus = std::make_unique<NoFocusTracker>();

    // Files of earlier versions move to this desktop's places first, before
    // anything reads them.
    LegacyMove::moveOnce({QStringLiteral("Tessaline"), QStringLiteral("loginwindow"),
                          PrefController::mouseDriverDomain});

    // Before the clip file is read: the folders made private, and whether
    // this process is the one that records this user's history.
    m_historyOwner = std::make_shared<HistoryOwner>();
    const bool recording = m_historyOwner->claim(*m_alerts);
    // Whether the windows can be translucent.
    if (X11CompositorWatch *watch = X11CompositorWatch::open(this))
        m_compositor = watch;
    else
        m_compositor = new FixedCompositorWatch(true, this);

    ClipControlServices services;
    services.general = m_pasteboard.get();
    services.alerts = m_alerts.get();
    services.settings = &m_prefs;
    m_store = std::make_unique<ClipControl>(services);
    ClipControl::setController(m_store.get());
    // However the program ends, the clip file writer finishes first, so the
    // last change reaches the disk before the process goes.
    connect(this, &QCoreApplication::aboutToQuit, m_store.get(), &ClipControl::finishSaves);
    connect(this, &QCoreApplication::aboutToQuit, this, &VuvuRozuzUva::stopBackgroundDrawing);
    // Each new clip gets its preview picture. A heavy picture's is drawn in
    // the background and joins the clip later; the history is saved again
    // then, as long as the clip is still kept.
    m_previewer = new ClipPreviewer(this);
    ClipPreviewer *previewer = m_previewer;
    previewer->setCreatePreview([this] { return m_prefs.createPreview(); });
    m_store->setPreviewer([previewer](const ClipRecord &r) { return previewer->createDictWithPreviewImageFor(r); });
    connect(previewer, &ClipPreviewer::previewAdded, this, [this](const ClipRecord &record) {
        for (const ClipRecord &clip : std::as_const(m_store->clips())) {
            if (ClipPreviewer::isSameClip(clip, record)) {
                m_store->saveClips();
                return;
            }
        }
    });
    m_store->setRecording(recording);
    m_store->setClipSizeLimitMB(m_prefs.clipSizeLimitMB());
    m_store->setSearcherMaker(Searcher::maker());
    m_store->init();
    if (!recording)
        m_historyOwner->waitForTheOther([this] { m_store->takeOverRecording(); });

    // The clip window sets itself up with the clips loaded, then becomes the
    // store's view of the window.
    m_commands = std::make_unique<StoreCommands>(m_store.get());
    ClipWindowServices window;
    window.store = m_store.get();
    window.commands = m_commands.get();
    window.settings = windowSettingsOf(m_prefs);
    window.showPrefs = [this] { showPrefs(); };
    window.focus = m_focus.get();
    window.alerts = m_alerts.get();
    window.compositor = m_compositor;
    window.bgColor = [this] { return m_prefs.bgColor(); };
    window.timeDateFormat = [this] { return m_prefs.localeDictionary().value(QStringLiteral("NSTimeDateFormatString")); };
    window.autoHide = [this] { return m_prefs.autoHide(); };
    window.setAutoHide = [this](bool on) { m_prefs.autoHide(on); };
    window.terminate = [this] { quitKey(); };
    // Its parts are built when it is first shown: most of the time the
    // program waits in the background, and many runs never show it.
    m_mainView = ClipMainView::create(window, ClipMainView::Parts::AtFirstShowing);
    m_store->setWindow(m_mainView);
    // A new background colour repaints the window and its buttons.
    connect(&m_prefs, &PrefAccess::bgColorChanged, m_mainView, [this] {
        m_mainView->setWindowBackground();
        m_mainView->repaint();
        m_mainView->redrawSubs();
    });

    // The splash ends 5 s after start-up (unless "splashDelayMs" says
    // otherwise) and hides the program, also when it is not shown; a window
    // the user opened meanwhile (the clip window, the preferences) stays
    // open.
    m_splashWindow = makeSplashWindow(m_compositor, m_prefs.openHotKeyText(), m_prefs.splashDelayMs());
    if (auto *splash = m_splashWindow->findChild<SplashView *>()) {
        connect(splash, &SplashView::closeAndHide, m_mainView, [this] {
            // The splash shows once a run: its window and picture go now.
            QWidget *splashWindow = std::exchange(m_splashWindow, nullptr);
            if (splashWindow)
                splashWindow->deleteLater();
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top != splashWindow && top->isVisible() && top->windowType() != Qt::Popup)
                    return;
            }
            m_mainView->hideProgram();
        });
    }
    if (!m_prefs.hideSplash())
        m_splashWindow->show();

    m_statusItem = new StatusItem(this);
    connect(&m_prefs, &PrefAccess::statusItemShown, m_statusItem, &StatusItem::displayStatusItem);
    connect(m_statusItem, &StatusItem::toggleRequested, m_mainView, &ClipMainView::showWindowEvent);
    m_statusItem->displayStatusItem(m_prefs.showStatusItem());

    m_statusItem->setMenuMaker([this] { return statusMenu(); });
    startUpdateCheck();
    startKeys();
    startMouseButton();
    startPrefs();
    return true;
}

void VuvuRozuzUva::startPrefs()
{
    connect(m_singleInstance, &SingleInstance::prefsRequested, this, &VuvuRozuzUva::showPrefs);
}

PrefController *VuvuRozuzUva::prefsPanel()
{
    // Built when first asked for: a panel of some thirty controls that most
    // runs never open would otherwise be built, and its code and fonts
    // loaded, at every start.
    if (m_prefController)
        return m_prefController;
    PrefControllerServices services;
    services.settings = &m_prefs;
    services.alerts = m_alerts.get();
    services.isAutologin = [this] { return isAutologin(); };
    services.setAutologin = [this](bool on) { setAutologin(on); };
    services.registerHotKeys = [this] { registerHotKeys(); };
    services.suspendHotKeys = [this](bool suspended) {
        if (m_keyboard)
            m_keyboard->setHotKeysSuspended(suspended);
    };
    services.activateProgram = [this] {
        if (m_mainView)
            m_mainView->activateProgram();
    };
    services.programPath = QCoreApplication::applicationFilePath();
    // The controller registers itself, as the panel's owner, with this object.
    prefController(new PrefController(services, this));
    return m_prefController;
}

void VuvuRozuzUva::showPrefs()
{
    if (m_store)
        prefsPanel()->showPrefs();
}

ClipWindowLink *VuvuRozuzUva::controller() const
{
    return m_mainView;
}

void VuvuRozuzUva::setController(ClipWindowLink *)
{
    std::fprintf(stderr, "[-] no controller is set here!! %s:%i\n", __FILE__, __LINE__);
}

void VuvuRozuzUva::openKey()
{
    if (!m_mainView)
        return;
    m_mainView->activateProgram();
    m_mainView->showWindow();
}

void VuvuRozuzUva::showTessaline()
{
    // Our own paste keystroke may be the combination that the desktop binds
    // to "tessaline --show"; the request it sets off comes a moment later.
    if (m_keyboard && m_keyboard->hotKeysSuspendedWithin(ownKeystrokeEchoMs)) {
        std::fprintf(stderr, "[-] a show request came right after our own paste keystroke, which "
                             "the desktop binds to it; not shown\n");
        return;
    }
    openKey();
}

void VuvuRozuzUva::showHelp()
{
    const QString help = ProgramResources::pathFor(QStringLiteral("Lorvane"), QStringLiteral("app"));
    if (!help.isEmpty())
        QProcess::startDetached(help, {});
}
