/*
 * Holds only the out-of-line destructor of the abstract pasteboard interface.
 */
#include "Pasteboard.h"

Pasteboard::~Pasteboard() = default;
