#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <cstdio>

const QString SingleInstance::serviceName = QStringLiteral("org.tessaline.Tessaline");
const QString SingleInstance::objectPath = QStringLiteral("/Tessaline");
const QString SingleInstance::interfaceName = QStringLiteral("org.tessaline.Tessaline");

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

SingleInstance::Claim SingleInstance::claim()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "[-] no D-Bus session bus: running without the single-instance check\n");
        return Claim::NoBus;
    }
    const auto reply = bus.interface()->registerService(
        serviceName, QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("reopen"));
        bus.call(call, QDBus::Block, 5000);
        return Claim::AnotherRuns;
    }
    bus.registerObject(objectPath, this, QDBusConnection::ExportAllSlots);
    // From any sender and any path.
    bus.connect(QString(), QString(), interfaceName, QStringLiteral("ShowTessalineNotification"), this,
                SLOT(showTessalineNotification()));
    return Claim::First;
}

void SingleInstance::reopen()
{
    emit showRequested();
}

QString SingleInstance::version()
{
    emit showRequested();
    return QCoreApplication::applicationVersion();
}

void SingleInstance::activate()
{
    emit showRequested();
}

void SingleInstance::showTessalineNotification()
{
    emit showRequested();
}
