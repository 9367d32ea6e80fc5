#include "HidMice.h"

#include <QDir>
#include <QFile>

#include <cstdio>

#include <dirent.h>
#include <unistd.h>

namespace {

constexpr int appleVendor = 0x05AC;
// The kernel's driver of the maker's wireless mice (hid-magicmouse).
const QString mouseDriver = QStringLiteral("magicmouse");

// The name of the driver a device is bound to: the last part of its
// "driver" link; empty when it has none.
QString driverOf(const QString &device)
{
    char target[4096];
    const QByteArray link = QFile::encodeName(device + QStringLiteral("/driver"));
    const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
    if (length <= 0)
        return {};
    const QString path = QFile::decodeName(QByteArray(target, int(length)));
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Whether the kernel made a mouse of the device: one of its input devices
// has a mouse handler (input/inputN/mouseM).
bool givesMouseInput(const QString &device)
{
    const QDir inputs(device + QStringLiteral("/input"));
    const QStringList inputNames =
        inputs.entryList({QStringLiteral("input*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &input : inputNames) {
        const QDir handlers(inputs.filePath(input));
        if (!handlers.entryList({QStringLiteral("mouse*")}, QDir::Dirs | QDir::NoDotAndDotDot)
                 .isEmpty())
            return true;
    }
    return false;
}

} // namespace

namespace HidMice {

int vendorOfDeviceName(const QString &name)
{
    const QStringList parts = name.split(QLatin1Char(':'));
    if (parts.size() != 3 || parts.at(1).size() != 4)
        return -1;
    bool ok = false;
    const int vendor = parts.at(1).toInt(&ok, 16);
    return ok ? vendor : -1;
}

bool hasMightyMouse(const QString &sysRoot)
{
    const QString folder = sysRoot + QStringLiteral("/bus/hid/devices");
    // opendir, not QDir: an unreadable folder must be told from an empty one.
    DIR *devices = ::opendir(QFile::encodeName(folder).constData());
    if (!devices) {
        std::fputs("No matching HID class devices found.", stderr);
        std::fflush(stderr);
        return false;
    }
    bool found = false;
    while (const dirent *entry = ::readdir(devices)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (vendorOfDeviceName(name) != appleVendor)
            continue;
        const QString device = folder + QLatin1Char('/') + name;
        if (driverOf(device) == mouseDriver || givesMouseInput(device)) {
            found = true;
            break;
        }
    }
    ::closedir(devices);
    return found;
}

} // namespace HidMice
