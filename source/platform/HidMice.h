#pragma once

#include <QString>

namespace HidMice {
// True when an attached HID device under <sysRoot>/bus/hid/devices is the
// platform maker's own mouse (the squeezable one with a fourth button): its
// vendor is 05AC and it is a mouse, either bound to the kernel's
// "magicmouse" driver (named exactly so) or giving a mouse input handler.
// When the device folder cannot be read, writes "No matching HID class
// devices found." to stderr and answers false.
bool hasMightyMouse(const QString &sysRoot = QStringLiteral("/sys"));

// The vendor of a HID device folder name "BUS:VENDOR:PRODUCT.INSTANCE"
// (hexadecimal, as the kernel names them); -1 when the name is not one.
int vendorOfDeviceName(const QString &name);
} // namespace HidMice
