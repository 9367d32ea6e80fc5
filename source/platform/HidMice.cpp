#include "HidMice.h"

bool HidMice::hasMightyMouse(const QString &)
{
    // Not yet read from the device tree.
    return false;
}
