// The update check module (UpdateCheck.bundle): the program loads it when
// the first check is scheduled or asked for, and with it Qt's networking.
#include "UpdateCheck.h"

extern "C" Q_DECL_EXPORT UpdateChecker *tessalineUpdateChecker(const UpdateChecker::Services &services)
{
    return new UpdateCheck(services);
}
