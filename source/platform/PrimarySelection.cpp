/*
 * Holds only the destructor; offering the text is left to subclasses.
 */
#include "PrimarySelection.h"

PrimarySelection::~PrimarySelection() = default;
