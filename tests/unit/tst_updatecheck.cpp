/*
 * Takes the update check through its outcomes over real connections to a local server.
 * initTestCase() makes the certificate, starts the server script, reads the two ports from its
 * output and makes the certificate trusted through the default TLS configuration. A test then
 * builds a Check, whose run() starts one check and waits for its outcome, and compares the
 * recorded alerts, opened addresses and the server's request log. The log and the default TLS
 * configuration are shared by the tests, so init() deletes the first and a test that changes the
 * second puts it back.
 */
#include "MemoryAlerts.h"
#include "UpdateCheck.h"
#include "VersionNumbers.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// The update check against a local server that the test starts: HTTPS with a
// self-signed certificate that only this test process trusts, and a plain
// HTTP server beside it. No real address is ever asked.
class TestUpdateCheck : public QObject
{
    Q_OBJECT

    QTemporaryDir m_work;
    QProcess m_server;
    // Both ports stay 0 until the server has reported them, which is how initTestCase() knows when
    // to stop reading.
    int m_httpsPort = 0;
    int m_httpPort = 0;
    // The default configuration as found, and the same with the test's certificate added.
    // untrustedCertificateFails() switches to the first for one check.
    QSslConfiguration m_systemTls;
    QSslConfiguration m_testTls;

    QString https(const QString &route) const
    {
        return QStringLiteral("https://127.0.0.1:%1/%2").arg(m_httpsPort).arg(route);
    }
    QString http(const QString &route) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_httpPort).arg(route);
    }
    QString logPath() const { return m_work.filePath(QStringLiteral("requests.log")); }
    // One entry per logged request, beginning with the scheme it came in by. A log that cannot be
    // opened reads as no requests, which is the normal state after init() has removed it.
    QStringList requests() const
    {
        QFile log(logPath());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Holds one UpdateCheck with everything it calls back into. The services keep a pointer to
    // alerts and a lambda that captures this, so a Check must stay where it was made. The members
    // are destroyed in reverse order: the spy first, then the check, and after it the alerts and
    // the list it reports to.
    struct Check {
        MemoryAlerts alerts;
        QList<QUrl> opened;
        std::unique_ptr<UpdateCheck> check;
        std::unique_ptr<QSignalSpy> finished;

        // The default time limit of 10 seconds is below the 20 seconds run() waits, so a hanging
        // request ends as an outcome and not as a missing signal.
        Check(const QString &server, const QString &ownVersion, int timeoutMs = 10000)
        {
            UpdateCheck::Services services;
            services.alerts = &alerts;
            services.openUrl = [this](const QUrl &url) {
                opened << url;
                return true;
            };
            services.server = [server] { return server; };
            services.ownVersion = ownVersion;
            services.timeoutMs = timeoutMs;
            check = std::make_unique<UpdateCheck>(services);
            // The spy is attached before a check can start, so a signal sent from inside
            // loadLatestVersion() is recorded too.
            finished = std::make_unique<QSignalSpy>(check.get(), &UpdateCheck::checkFinished);
        }

        UpdateCheck::Outcome run()
        {
            check->loadLatestVersion();
            // The signal may already have come during loadLatestVersion(). Waiting then would be
            // for a second signal, so the spy's list is looked at first. Outcome(-1) stands for no
            // signal within 20 seconds.
            if (finished->isEmpty() && !finished->wait(20000))
                return UpdateCheck::Outcome(-1);
            return finished->takeFirst().at(0).value<UpdateCheck::Outcome>();
        }
    };

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        const QString cert = m_work.filePath(QStringLiteral("cert.pem"));
        const QString key = m_work.filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        // A self-signed certificate for one day, with an unencrypted key (-nodes) so that no
        // passphrase is asked for. The URLs name the server by its address, so the address is in
        // the certificate's subjectAltName as an IP entry.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                       QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        // This also fails when openssl could not be started, since waitForFinished() then answers
        // false.
        QVERIFY(openssl.waitForFinished(30000));
        QCOMPARE(openssl.exitCode(), 0);

        // The server's error output goes to the test's own; its standard output stays readable
        // here, for the port lines.
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QStringLiteral("python3"),
                       {QStringLiteral(TESSALINE_UNIT_DIR "/update_server.py"), cert, key, logPath()});
        QVERIFY(m_server.waitForStarted());
        // The server prints a scheme and a port per line, such as "https 40000", in either order.
        // canReadLine() comes first because both lines may arrive together, and waitForReadyRead()
        // would then wait for output that is not coming. Ten seconds without new output end the
        // loop, and the check below it fails.
        while (m_server.canReadLine() || m_server.waitForReadyRead(10000)) {
            const QList<QByteArray> line = m_server.readLine().trimmed().split(' ');
            if (line.value(0) == "https")
                m_httpsPort = line.value(1).toInt();
            if (line.value(0) == "http")
                m_httpPort = line.value(1).toInt();
            if (m_httpsPort && m_httpPort)
                break;
        }
        QVERIFY(m_httpsPort && m_httpPort);

        // Only this process trusts the certificate.
        m_systemTls = QSslConfiguration::defaultConfiguration();
        m_testTls = m_systemTls;
        const QList<QSslCertificate> own = QSslCertificate::fromPath(cert);
        // An unreadable certificate file gives an empty list, which would otherwise show up later
        // as failed checks.
        QCOMPARE(own.size(), 1);
        m_testTls.addCaCertificates(own);
        // The Check's services carry no TLS setting, so the trust reaches the check through the
        // process-wide default.
        QSslConfiguration::setDefaultConfiguration(m_testTls);
    }

    void cleanupTestCase()
    {
        m_server.kill();
        m_server.waitForFinished();
    }

    void init() { QFile::remove(logPath()); }

    void versionFile_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("ownVersion");
        QTest::addColumn<UpdateCheck::Outcome>("outcome");
        using O = UpdateCheck::Outcome;
        // 1.10 is newer than 1.2 because 10 is greater than 2; compared as plain text the order
        // would be the reverse.
        QTest::newRow("newer: 1.10 over 1.2") << "v/1.10" << "1.2" << O::NewerOffered;
        QTest::newRow("older: 1.9 under 1.10") << "v/1.9" << "1.10" << O::UpToDate;
        QTest::newRow("equal") << "v/1.2" << "1.2" << O::UpToDate;
        QTest::newRow("equal, with a line break") << "vn/1.2" << "1.2" << O::UpToDate;
        QTest::newRow("newer, with a line break") << "vn/2.0" << "1.2" << O::NewerOffered;
        QTest::newRow("redirect to https") << "redir-https" << "1.2" << O::NewerOffered;
        // The version behind a redirect to plain HTTP is not accepted, whereas the redirect to
        // HTTPS above is followed.
        QTest::newRow("redirect to http") << "redir-http" << "1.2" << O::Failed;
        // The size limit is the version file's; the redirect's own page is
        // no version file.
        QTest::newRow("redirect with a page") << "redir-body" << "1.2" << O::NewerOffered;
        // The limit has to hold both when the length is announced and when it is not: a check of
        // the announced length alone would pass this row and fail the next.
        QTest::newRow("over 64 bytes, announced") << "big" << "1.2" << O::Failed;
        QTest::newRow("over 64 bytes, unannounced") << "bignolen" << "1.2" << O::Failed;
        QTest::newRow("not a version") << "text" << "1.2" << O::Failed;
        QTest::newRow("no such file") << "missing" << "1.2" << O::Failed;
    }

    void versionFile()
    {
        QFETCH(QString, route);
        QFETCH(QString, ownVersion);
        QFETCH(UpdateCheck::Outcome, outcome);
        Check c(https(route), ownVersion);

        QCOMPARE(c.run(), outcome);

        QCOMPARE(requests().value(0),
                 QStringLiteral("https /%1/files/tessalineversion").arg(route));
        // Redirected requests are logged as well, so this proves that the redirect to plain HTTP
        // was not followed to the plain server.
        for (const QString &request : requests())
            QVERIFY2(request.startsWith(QStringLiteral("https ")), qPrintable(request));
        const bool offered = outcome == UpdateCheck::Outcome::NewerOffered;
        // A failed check stays silent: an alert comes with NewerOffered and with no other outcome
        // in the table.
        QCOMPARE(c.alerts.shown.size(), offered ? 1 : 0);
        if (offered) {
            const MemoryAlerts::Shown &alert = c.alerts.shown.first();
            QCOMPARE(alert.style, Alerts::Style::Informational);
            QCOMPARE(alert.title, QStringLiteral("New Version"));
            QCOMPARE(alert.message,
                     QStringLiteral("There is a new version of Tessaline\nDo you want to download it?"));
            QCOMPARE(alert.buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
            // "Yes" (the default) hands the download's address to the browser.
            QCOMPARE(c.opened, QList<QUrl>{QUrl(https(route) + QStringLiteral("/files/Tessaline.dmg"))});
        } else {
            QVERIFY(c.opened.isEmpty());
        }
        // Of the outcomes in the table, Failed alone arms the retry.
        QCOMPARE(c.check->retryArmed(), outcome == UpdateCheck::Outcome::Failed);
    }

    void noOpensNothing()
    {
        Check c(https(QStringLiteral("v/3.0")), QStringLiteral("1.2"));
        // Answer 1 is the index of the second button, "No".
        c.alerts.queueAnswer(1);
        QCOMPARE(c.run(), UpdateCheck::Outcome::NewerOffered);
        QCOMPARE(c.alerts.shown.size(), 1);
        QVERIFY(c.opened.isEmpty());
    }

    void failureArmsTheRetry()
    {
        // A port where nobody listens: one that was free a moment ago.
        QTcpServer probe;
        // Listening makes the system pick a free port; closing the probe again leaves a port that
        // refuses connections.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 closedPort = probe.serverPort();
        probe.close();
        Check c(QStringLiteral("https://127.0.0.1:%1").arg(closedPort), QStringLiteral("1.2"));
        QCOMPARE(c.run(), UpdateCheck::Outcome::Failed);
        QVERIFY(c.check->retryArmed());
        QCOMPARE(c.check->retryInterval(), 1800);
        QVERIFY(c.alerts.shown.isEmpty());

        // Switching the checks off calls the retry off too.
        c.check->scheduleChecks(0);
        // No schedule was set here, so scheduleChecks(0) has to disarm the retry even when there
        // is no schedule to end.
        QVERIFY(!c.check->retryArmed());
    }

    void untrustedCertificateFails()
    {
        QSslConfiguration::setDefaultConfiguration(m_systemTls);
        Check c(https(QStringLiteral("v/9.9")), QStringLiteral("1.2"));
        // The outcome is kept and compared after the trusted configuration is back: a failing
        // QCOMPARE returns at once and would leave the later tests without trust in the server.
        const UpdateCheck::Outcome outcome = c.run();
        QSslConfiguration::setDefaultConfiguration(m_testTls);
        QCOMPARE(outcome, UpdateCheck::Outcome::Failed);
        QVERIFY(c.alerts.shown.isEmpty());
        QVERIFY(c.check->retryArmed());
    }

    void silentServerTimesOut()
    {
        // The limit of 500 ms replaces the default, so the test does not sit through ten seconds.
        Check c(https(QStringLiteral("hang")), QStringLiteral("1.2"), 500);
        QCOMPARE(c.run(), UpdateCheck::Outcome::Failed);
        QVERIFY(c.check->retryArmed());
        // The timed-out request must no longer count as a running check.
        QVERIFY(!c.check->checking());
    }

    void plainHttpIsRefused_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("http") << QStringLiteral("HTTP");
        QTest::newRow("no scheme") << QStringLiteral("127.0.0.1");
        QTest::newRow("file") << QStringLiteral("file:///etc");
        QTest::newRow("https without host") << QStringLiteral("https:///files");
    }

    void plainHttpIsRefused()
    {
        QFETCH(QString, server);
        // "HTTP" is replaced by the plain server's address. Version 9.9 would be offered if it
        // were fetched, so Refused cannot come from an old version.
        if (server == QStringLiteral("HTTP"))
            server = http(QStringLiteral("v/9.9"));
        Check c(server, QStringLiteral("1.2"));
        QCOMPARE(c.run(), UpdateCheck::Outcome::Refused);
        QVERIFY(requests().isEmpty());
        QVERIFY(c.alerts.shown.isEmpty());
        // Unlike a failure, a refusal arms no retry; the same address would be refused again.
        QVERIFY(!c.check->retryArmed());
    }

    void emptyServerMeansNoNetwork()
    {
        Check c(QString(), QStringLiteral("1.2"));
        QCOMPARE(c.run(), UpdateCheck::Outcome::NoServer);
        // No network manager is found among the check's children, so with an empty address the
        // check stops before it sets up a connection.
        QCOMPARE(c.check->findChild<QNetworkAccessManager *>(), nullptr);
        QVERIFY(!c.check->retryArmed());
        QVERIFY(requests().isEmpty());
    }

    void scheduledChecks()
    {
        Check c(https(QStringLiteral("v/1.0")), QStringLiteral("1.2"));
        QCOMPARE(c.check->scheduledInterval(), 0);
        c.check->scheduleChecks(3600);
        QCOMPARE(c.check->scheduledInterval(), 3600);
        c.check->scheduleChecks(0);
        QCOMPARE(c.check->scheduledInterval(), 0);

        // Each tick runs the version check.
        c.check->scheduleChecks(1);
        // run() is not used here: the tick of the one-second schedule has to start the check by
        // itself.
        QVERIFY(c.finished->wait(10000));
        QCOMPARE(c.finished->takeFirst().at(0).value<UpdateCheck::Outcome>(),
                 UpdateCheck::Outcome::UpToDate);
        // Counted right after the first outcome, before the next tick is due.
        QCOMPARE(requests().size(), 1);
    }

    void versionOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("digit runs are numbers") << "1.10" << "1.9" << 1;
        QTest::newRow("smaller minor") << "1.2" << "1.10" << -1;
        QTest::newRow("equal") << "1.2" << "1.2" << 0;
        // Different texts may compare as equal: the run "02" has the value 2.
        QTest::newRow("leading zeros") << "1.02" << "1.2" << 0;
        QTest::newRow("prefix is smaller") << "1.2" << "1.2.1" << -1;
        QTest::newRow("longer number") << "10.0" << "9.99" << 1;
        // The long run of digits does not fit a 64-bit integer, so the comparison must not depend
        // on converting it to one.
        QTest::newRow("beyond 64 bits") << "1.123456789012345678901234567890" << "1.99" << 1;
        QTest::newRow("letters by character") << "1.2b" << "1.2a" << 1;
        QTest::newRow("major wins") << "2.0" << "1.99.99" << 1;
    }

    void versionOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        // The result has to be exactly -1, 0 or 1, and swapping the arguments has to turn its
        // sign.
        QCOMPARE(VersionNumbers::compare(a, b), order);
        QCOMPARE(VersionNumbers::compare(b, a), -order);
    }

    void versionText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isVersion");
        QTest::newRow("plain") << "1.10" << true;
        QTest::newRow("with suffix") << "2.0-rc1" << true;
        // Rows like these keep an empty answer or an error page from being taken for a version.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("html") << "<html>" << false;
        QTest::newRow("inner space") << "1. 2" << false;
        QTest::newRow("word first") << "v1.2" << false;
    }

    void versionText()
    {
        QFETCH(QString, text);
        QFETCH(bool, isVersion);
        QCOMPARE(VersionNumbers::isVersion(text), isVersion);
    }
};

// The check needs an event loop but no display, since alerts and opened addresses are recorded in
// memory.
QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
