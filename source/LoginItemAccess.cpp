#include "VuvuRozuzUva.h"

// Starting at login: not kept anywhere yet.
bool VuvuRozuzUva::isAutologin()
{
    return false;
}

void VuvuRozuzUva::setAutologin(bool)
{
}
