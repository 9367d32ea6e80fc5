// The application object's update check: the checker gets its server from
// the settings at every check, and the user's browser opens the download.
#include "VuvuRozuzUva.h"

#include "UpdateCheck.h"

#include <QDesktopServices>

void VuvuRozuzUva::startUpdateCheck()
{
    UpdateCheck::Services services;
    services.alerts = m_alerts.get();
    services.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    services.server = [this] { return m_prefs.updateServer(); };
    services.ownVersion = applicationVersion();
    m_updateCheck = new UpdateCheck(services, this);
    // Start-up writes "updateCheck" back, which schedules the first checks.
    connect(&m_prefs, &PrefAccess::checkForUpdatesChanged, m_updateCheck,
            [this] { m_updateCheck->scheduleChecks(m_prefs.updateCheckInterval()); });
}

void VuvuRozuzUva::loadLatestVersion()
{
    if (m_updateCheck)
        m_updateCheck->loadLatestVersion();
}
