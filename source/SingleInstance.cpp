#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>

#include <cstdio>

const QString SingleInstance::serviceName = QStringLiteral("org.tessaline.Tessaline");
const QString SingleInstance::objectPath = QStringLiteral("/Tessaline");
const QString SingleInstance::interfaceName = QStringLiteral("org.tessaline.Tessaline");

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

SingleInstance::Claim SingleInstance::claim()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr,
                     "[-] no D-Bus session bus (%s): running without the single-instance service\n",
                     qPrintable(bus.lastError().message()));
        return Claim::NoService;
    }
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        // Refused for another reason than an owner (the bus's policy, a bus
        // that is going away): nobody else runs that we could hand over to.
        std::fprintf(stderr,
                     "[-] can't claim the D-Bus name %s (%s): running without the "
                     "single-instance service\n",
                     qPrintable(serviceName), qPrintable(reply.error().message()));
        return Claim::NoService;
    }
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        // Another Tessaline owns the name: it shows its window, we end.
        const QDBusMessage call = QDBusMessage::createMethodCall(
            serviceName, objectPath, interfaceName, QStringLiteral("reopen"));
        const QDBusMessage answer = bus.call(call, QDBus::Block, 5000);
        if (answer.type() == QDBusMessage::ErrorMessage)
            std::fprintf(stderr, "[-] the running Tessaline did not answer the reopen request: %s\n",
                         qPrintable(answer.errorMessage()));
        return Claim::AnotherRuns;
    }
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportAllSlots))
        std::fprintf(stderr, "[-] can't offer %s on the session bus: %s\n", qPrintable(objectPath),
                     qPrintable(bus.lastError().message()));
    // From any sender and any path.
    if (!bus.connect(QString(), QString(), interfaceName, QStringLiteral("ShowTessalineNotification"),
                     this, SLOT(showTessalineNotification())))
        std::fprintf(stderr, "[-] can't listen for ShowTessalineNotification: %s\n",
                     qPrintable(bus.lastError().message()));
    return Claim::First;
}

void SingleInstance::reopen()
{
    requestShow();
}

QString SingleInstance::version()
{
    requestShow();
    return QCoreApplication::applicationVersion();
}

void SingleInstance::activate()
{
    requestShow();
}

void SingleInstance::requestShow()
{
    // After the answer: the caller (a key binding's "tessaline --show")
    // ends at once instead of waiting for the window to be drawn.
    QMetaObject::invokeMethod(this, &SingleInstance::showRequested, Qt::QueuedConnection);
}

void SingleInstance::showPreferences()
{
    emit prefsRequested();
}

void SingleInstance::quit()
{
    // After the answer has gone out, so the caller is not left waiting on
    // a process that is ending.
    QMetaObject::invokeMethod(this, &SingleInstance::quitRequested, Qt::QueuedConnection);
}

void SingleInstance::paste(int position)
{
    if (position < 0 || position > 11) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs,
                           QStringLiteral("no clip window position %1: positions go from 0 to 11")
                               .arg(position));
        return;
    }
    if (m_clipAtPosition && !m_clipAtPosition(position)) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs,
                           QStringLiteral("the clip window shows no clip at position %1").arg(position));
        return;
    }
    // The paste waits for the keyboard and the receiver, which takes a
    // while: the caller is answered first.
    QMetaObject::invokeMethod(
        this, [this, position] { emit pasteRequested(position); }, Qt::QueuedConnection);
}

void SingleInstance::showTessalineNotification()
{
    emit showRequested();
}
