#pragma once

#include <QString>

namespace HidMice {
// True when an attached HID mouse under <sysRoot>/bus/hid/devices is the
// platform maker's own mouse (the squeezable one with a fourth button).
bool hasMightyMouse(const QString &sysRoot = QStringLiteral("/sys"));
} // namespace HidMice
