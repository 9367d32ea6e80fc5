/*
 * Defines the virtual destructor that keyboard backends are destroyed through.
 */
#include "KeyboardServices.h"

KeyboardServices::~KeyboardServices() = default;
