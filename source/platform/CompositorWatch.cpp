/*
 * Defines the destructor through which a concrete watch is destroyed.
 */
#include "CompositorWatch.h"

CompositorWatch::~CompositorWatch() = default;
