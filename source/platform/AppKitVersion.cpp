/*
 * Holds one process-wide version number, platformNumber until setNumber() replaces it.
 */
#include "AppKitVersion.h"

namespace AppKitVersion {

namespace {
double current = platformNumber;
}

double number()
{
    return current;
}

void setNumber(double number)
{
    current = number;
}

} // namespace AppKitVersion
