#pragma once

#include "UpdateChecker.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>

class Alerts;
class QNetworkAccessManager;
class QNetworkReply;

// Looking for a newer version. Two parts:
// - the scheduled checks: a repeating timer whose interval (seconds, 0 for
//   none) the settings give; each tick runs the version check;
// - the version check: reads "<server>/files/tessalineversion" over HTTPS and,
//   when it names a newer version than ours, asks the user whether to open
//   "<server>/files/Tessaline.dmg" in the browser. Nothing is downloaded or
//   run by the program itself.
// The server comes from the settings; while it is empty the program makes no
// network access at all. Only https addresses are used, redirects are
// followed only to https addresses, a check gives up after 10 s, and a
// version file longer than 64 bytes is refused. A failed check tries again
// after 30 minutes.
class UpdateCheck : public QObject, public UpdateChecker
{
    Q_OBJECT
public:
    enum class Outcome {
        NoServer,     // no server set: nothing was asked
        Refused,      // the server's address is not an https address
        Failed,       // no version could be read; the retry is armed
        UpToDate,     // our version is not older
        NewerOffered, // the alert was shown
    };
    Q_ENUM(Outcome)

    static constexpr int retrySeconds = 30 * 60;
    static constexpr qint64 largestVersionFile = 64;

    explicit UpdateCheck(Services services, QObject *parent = nullptr);
    ~UpdateCheck() override;

    // Scheduled checks every intervalSeconds; 0 stops them and a pending retry.
    void scheduleChecks(int intervalSeconds) override;
    int scheduledInterval() const;

    // Starts the version check, unless one is under way.
    void loadLatestVersion() override;
    bool checking() const { return m_reply != nullptr; }
    // The retry after a failed check: armed, and its interval in seconds.
    bool retryArmed() const { return m_retry.isActive(); }
    int retryInterval() const { return m_retry.interval() / 1000; }

    // The address of a file of the server, or an empty URL when the server
    // is not an https address with a host.
    static QUrl serverFile(const QString &server, const QString &path);

signals:
    void checkFinished(UpdateCheck::Outcome outcome);

private:
    void readArrived();
    void replyFinished();
    void fail(const QString &why);
    void finish(Outcome outcome);
    void compareWith(const QByteArray &versionFile, const QString &server);

    Services m_services;
    QTimer m_schedule;
    QTimer m_retry;
    QTimer m_timeout;
    QNetworkAccessManager *m_network = nullptr; // made at the first check
    QNetworkReply *m_reply = nullptr; // the check under way; owned by m_network
    QString m_server; // of the check under way
    QByteArray m_received;
    QString m_abortReason;
};
