/*
 * Defines ClipCommands' destructor and the translucent black used as fallback background.
 */
#include "ClipWindowServices.h"

ClipCommands::~ClipCommands() = default;

QColor defaultBackgroundColor()
{
    return QColor::fromRgbF(0, 0, 0, 0.3f);
}
