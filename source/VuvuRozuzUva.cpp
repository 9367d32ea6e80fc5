#include "VuvuRozuzUva.h"

#include "ClipControl.h"
#include "ClipboardPasteboard.h"
#include "DesktopAlerts.h"
#include "SingleInstance.h"

#include <cstdio>

VuvuRozuzUva::VuvuRozuzUva(int &argc, char **argv)
    : QApplication(argc, argv), m_defaults(QStringLiteral("Tessaline"))
{
    setApplicationName(QStringLiteral("Tessaline"));
    setApplicationVersion(QStringLiteral(TESSALINE_VERSION));
    // The program lives in the background: closing a window or an alert must
    // not end it.
    setQuitOnLastWindowClosed(false);
}

VuvuRozuzUva::~VuvuRozuzUva()
{
    if (ClipControl::controller() == m_store.get())
        ClipControl::setController(nullptr);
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

    m_pasteboard = std::make_unique<ClipboardPasteboard>();
    m_alerts = std::make_unique<DesktopAlerts>();
    auto selection = std::make_unique<PlainSelection>();
    PlainSelection *plain = selection.get();
    m_smallController = std::move(selection);

    ClipControlServices services;
    services.general = m_pasteboard.get();
    services.alerts = m_alerts.get();
    services.settings = this;
    services.window = m_smallController.get();
    m_store = std::make_unique<ClipControl>(services);
    plain->setStore(m_store.get());
    ClipControl::setController(m_store.get());
    m_store->init();
    return true;
}

ClipWindowLink *VuvuRozuzUva::controller() const
{
    return m_smallController.get();
}

void VuvuRozuzUva::setController(ClipWindowLink *)
{
    std::fprintf(stderr, "[-] no controller is set here!! %s:%i\n", __FILE__, __LINE__);
}

void VuvuRozuzUva::openKey()
{
    // Until the clip window exists there is nothing to show.
    std::fprintf(stderr, "[-] show request: the clip window is not built yet\n");
}

void VuvuRozuzUva::showTessaline()
{
    openKey();
}
