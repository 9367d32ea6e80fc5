// Starting at login: the program's entry in the login-items list, mirrored
// into the desktop's autostart folder (see LoginItems).
#include "VuvuRozuzUva.h"

#include "LoginItems.h"

// The program's own executable, resolved through /proc/self/exe: the path
// that a session starts, whatever name the program was run by.
static LoginItems ownLoginItem()
{
    return LoginItems(QCoreApplication::applicationFilePath());
}

bool VuvuRozuzUva::isAutologin()
{
    return ownLoginItem().isAutologin();
}

void VuvuRozuzUva::setAutologin(bool on)
{
    ownLoginItem().setAutologin(on);
}
