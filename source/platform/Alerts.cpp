/*
 * Gives the alert interface its out-of-line virtual destructor, so deletion through Alerts works.
 */
#include "Alerts.h"

Alerts::~Alerts() = default;
