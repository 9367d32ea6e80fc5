// The peer that the start-up benchmark measures Tessaline beside: a minimal
// Qt 6 widgets program on the same X display that takes a name on the
// session bus and offers one object there, and does nothing else.
//
//   bus_peer <bus name>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bus_peer <bus name>\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    QObject object;
    bus.registerObject(QStringLiteral("/Tessaline"), &object, QDBusConnection::ExportAllSlots);
    if (!bus.registerService(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "[-] bus_peer: cannot take the name %s\n", argv[1]);
        return 1;
    }
    return app.exec();
}
