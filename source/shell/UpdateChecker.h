#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class Alerts;

// What the program sees of the update check. The check itself (UpdateCheck,
// with Qt's networking and the TLS, Kerberos and proxy libraries under it)
// lives in a module, "UpdateCheck.bundle" in the resource folder, that the
// program loads when checks are switched on or one is asked for: with the
// checks off, as they are unless the user turns them on, no networking
// library is loaded at all.
class UpdateChecker
{
public:
    struct Services {
        Alerts *alerts = nullptr;
        std::function<bool(const QUrl &)> openUrl;
        std::function<QString()> server; // the "updateServer" setting, read at each check
        QString ownVersion;
        int timeoutMs = 10 * 1000;
    };

    virtual ~UpdateChecker() = default;

    // Scheduled checks every intervalSeconds; 0 stops them and a pending retry.
    virtual void scheduleChecks(int intervalSeconds) = 0;
    // Starts the version check, unless one is under way.
    virtual void loadLatestVersion() = 0;
};

// The module's one entry point, resolved by name: a new checker, owned by
// the caller. The module is built with the program and never unloaded.
extern "C" {
using TessalineUpdateChecker = UpdateChecker *(*)(const UpdateChecker::Services &services);
}
inline constexpr char tessalineUpdateCheckerEntryPoint[] = "tessalineUpdateChecker";
