// The application object's update check: the checker gets its server from
// the settings at every check, and the user's browser opens the download.
// The checker and Qt's networking live in a module loaded when a check is
// first scheduled or asked for (see UpdateChecker.h).
#include "VuvuRozuzUva.h"

#include "ProgramResources.h"
#include "UpdateChecker.h"

#include <QDesktopServices>
#include <QLibrary>

#include <cstdio>

void VuvuRozuzUva::startUpdateCheck()
{
    // Start-up writes "updateCheck" back, which schedules the first checks
    // (or, with the checks off, stops any, which needs no module).
    connect(&m_prefs, &PrefAccess::checkForUpdatesChanged, this, [this] {
        const int interval = m_prefs.updateCheckInterval();
        if (interval <= 0 && !m_updateChecker)
            return;
        if (UpdateChecker *checker = updateChecker())
            checker->scheduleChecks(interval);
    });
}

UpdateChecker *VuvuRozuzUva::updateChecker()
{
    if (m_updateChecker || m_updateModuleTried)
        return m_updateChecker.get();
    m_updateModuleTried = true;
    const QString path = ProgramResources::pathFor(QStringLiteral("UpdateCheck"), QStringLiteral("bundle"));
    if (path.isEmpty()) {
        std::fprintf(stderr, "[-] no update check module in %s: no update checks\n",
                     qPrintable(ProgramResources::folder()));
        return nullptr;
    }
    // Never unloaded: the checker's code lives in it.
    QLibrary library(path);
    const auto make = reinterpret_cast<TessalineUpdateChecker>(library.resolve(tessalineUpdateCheckerEntryPoint));
    if (!make) {
        std::fprintf(stderr, "[-] the update check module %s did not load: %s\n", qPrintable(path),
                     qPrintable(library.errorString()));
        return nullptr;
    }
    UpdateChecker::Services services;
    services.alerts = m_alerts.get();
    services.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    services.server = [this] { return m_prefs.updateServer(); };
    services.ownVersion = applicationVersion();
    m_updateChecker.reset(make(services));
    return m_updateChecker.get();
}

void VuvuRozuzUva::loadLatestVersion()
{
    if (UpdateChecker *checker = updateChecker())
        checker->loadLatestVersion();
}
