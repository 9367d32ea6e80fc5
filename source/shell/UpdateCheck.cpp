/*
 * Fetches a short version file over HTTPS, compares it with the program's own version and offers
 * the download page in the browser. loadLatestVersion starts a request, the reply's signals feed
 * it, and replyFinished ends it by way of compareWith or fail. Whatever cuts a request short
 * stores its reason in m_abortReason before calling abort(), because abort() makes the reply emit
 * finished and replyFinished reads the reason there. A set m_reply marks a check as under way.
 */
#include "UpdateCheck.h"

#include "Alerts.h"
#include "VersionNumbers.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cstdio>

namespace {

const QString versionFilePath = QStringLiteral("/files/tessalineversion");
const QString downloadPath = QStringLiteral("/files/Tessaline.dmg");
constexpr int mostRedirects = 5;

// A redirect's answer, whose own page (a server writes one for browsers of
// old) is no version file: neither its length nor its bytes count.
bool isRedirect(const QNetworkReply *reply)
{
    // Without an HTTP status the attribute converts to 0, which is not counted as a redirect.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 300 && status < 400;
}

} // namespace

UpdateCheck::UpdateCheck(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
    connect(&m_schedule, &QTimer::timeout, this, &UpdateCheck::loadLatestVersion);
    m_retry.setSingleShot(true);
    m_retry.setInterval(retrySeconds * 1000);
    connect(&m_retry, &QTimer::timeout, this, &UpdateCheck::loadLatestVersion);
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        m_abortReason = QStringLiteral("no answer within %1 s").arg(m_services.timeoutMs / 1000.0);
        if (m_reply)
            m_reply->abort();
    });
}

UpdateCheck::~UpdateCheck()
{
    // Disconnected before the abort: the finished signal it emits would otherwise run
    // replyFinished on an object being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void UpdateCheck::scheduleChecks(int intervalSeconds)
{
    if (intervalSeconds <= 0) {
        // Checks switched off: a retry still pending would reach the
        // server all the same.
        m_schedule.stop();
        m_retry.stop();
        return;
    }
    // The first check comes one full interval from now, and calling this again restarts the wait.
    // The milliseconds must fit an int, so the interval may be at most 2147483 seconds.
    m_schedule.start(intervalSeconds * 1000);
}

int UpdateCheck::scheduledInterval() const
{
    return m_schedule.isActive() ? m_schedule.interval() / 1000 : 0;
}

QUrl UpdateCheck::serverFile(const QString &server, const QString &path)
{
    QString base = server.trimmed();
    // The path brings its own leading slash, so a server typed with one or more at its end gives
    // the same address as one without.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // A query or fragment in the server text would swallow the appended path, so such a server
    // yields the empty URL, like a malformed one.
    const QUrl url(base + path, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QStringLiteral("https") || url.host().isEmpty()
        || url.hasQuery() || url.hasFragment())
        return {};
    return url;
}

void UpdateCheck::loadLatestVersion()
{
    // The schedule, the retry and a direct call can all arrive here; a call during a check is
    // dropped without a checkFinished of its own.
    if (m_reply)
        return; // one check at a time
    const QString server = m_services.server ? m_services.server() : QString();
    if (server.trimmed().isEmpty()) {
        finish(Outcome::NoServer);
        return;
    }
    const QUrl url = serverFile(server, versionFilePath);
    if (url.isEmpty()) {
        std::fprintf(stderr, "[-] update check: the server %s is not an https address; not asked\n",
                     qPrintable(server));
        finish(Outcome::Refused);
        return;
    }
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    // A cached answer could hide a new release, so the cache is neither read nor written.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Under this policy a redirect waits until redirectAllowed is emitted, which the handler below
    // does for https targets only.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(mostRedirects);
    // This limit covers a stalled transfer; m_timeout, started below, bounds the whole check, even
    // when bytes keep trickling in.
    request.setTransferTimeout(m_services.timeoutMs);

    // Kept for the length of the check, so that the download address is built from the server that
    // was asked, even if the setting changes meanwhile.
    m_server = server;
    m_received.clear();
    m_abortReason.clear();
    m_reply = m_network->get(request);
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl &target) {
        if (target.scheme() == QStringLiteral("https")) {
            emit reply->redirectAllowed();
            return;
        }
        m_abortReason = QStringLiteral("redirected to %1, not an https address")
                            .arg(target.toDisplayString());
        reply->abort();
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        if (isRedirect(reply))
            return;
        // The header may be absent, so this only refuses early; readArrived counts the real bytes.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > largestVersionFile) {
            m_abortReason = QStringLiteral("the version file is larger than %1 bytes")
                                .arg(largestVersionFile);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, &UpdateCheck::readArrived);
    connect(reply, &QNetworkReply::finished, this, &UpdateCheck::replyFinished);
    m_timeout.start(m_services.timeoutMs);
}

void UpdateCheck::readArrived()
{
    if (!m_reply)
        return;
    if (isRedirect(m_reply)) {
        m_reply->readAll();
        return;
    }
    // Asks for one byte more than allowed: with 60 bytes held it reads at most 5, and a total of
    // 65 proves the file too long without fetching the rest.
    m_received += m_reply->read(largestVersionFile + 1 - m_received.size());
    if (m_received.size() > largestVersionFile) {
        m_abortReason = QStringLiteral("the version file is larger than %1 bytes")
                            .arg(largestVersionFile);
        m_reply->abort();
    }
}

void UpdateCheck::replyFinished()
{
    m_timeout.stop();
    QNetworkReply *reply = m_reply;
    // Cleared before any outcome is reported, so checking() is already false when checkFinished is
    // emitted.
    m_reply = nullptr;
    if (!reply)
        return;
    // The reply is still emitting finished, so it may only be deleted later.
    reply->deleteLater();
    if (m_abortReason.isEmpty() && reply->error() == QNetworkReply::NoError) {
        // Takes what arrived since the last readyRead, under the same limit.
        m_received += reply->read(largestVersionFile + 1 - m_received.size());
        if (m_received.size() > largestVersionFile)
            m_abortReason = QStringLiteral("the version file is larger than %1 bytes")
                                .arg(largestVersionFile);
    }
    // Looked at before the reply's own error, which after an abort would only say that the
    // operation was cancelled.
    if (!m_abortReason.isEmpty()) {
        fail(m_abortReason);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        fail(reply->errorString());
        return;
    }
    compareWith(m_received, m_server);
}

void UpdateCheck::compareWith(const QByteArray &versionFile, const QString &server)
{
    // The file holds the version number alone; a line break after it is
    // no part of the number.
    const QString newest = QString::fromUtf8(versionFile).trimmed();
    if (!VersionNumbers::isVersion(newest)) {
        fail(QStringLiteral("the version file holds no version number"));
        return;
    }
    // Equal counts as up to date: own 1.10 against 1.9 or 1.10 ends here, against 1.11 it goes on.
    if (VersionNumbers::compare(m_services.ownVersion, newest) >= 0) {
        finish(Outcome::UpToDate);
        return;
    }
    if (!m_services.alerts) {
        finish(Outcome::NewerOffered);
        return;
    }
    const int answer = m_services.alerts->run(
        Alerts::Style::Informational, QStringLiteral("New Version"),
        QStringLiteral("There is a new version of Tessaline\nDo you want to download it?"),
        {QStringLiteral("Yes"), QStringLiteral("No")});
    // 0 stands for "Yes", the first button; with any other answer the outcome is still
    // NewerOffered.
    if (answer == 0 && m_services.openUrl)
        m_services.openUrl(serverFile(server, downloadPath));
    finish(Outcome::NewerOffered);
}

void UpdateCheck::fail(const QString &why)
{
    std::fprintf(stderr, "[-] update check: %s; trying again in %d minutes\n", qPrintable(why),
                 retrySeconds / 60);
    // Armed before finish, so a receiver of checkFinished sees retryArmed() as true. Another
    // failure restarts the same timer rather than adding a second.
    m_retry.start();
    finish(Outcome::Failed);
}

void UpdateCheck::finish(Outcome outcome)
{
    emit checkFinished(outcome);
}
