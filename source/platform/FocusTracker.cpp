/*
 * Defines the destructor that lets a tracker be deleted through FocusTracker.
 */
#include "FocusTracker.h"

FocusTracker::~FocusTracker() = default;
