#pragma once

#include <QString>

// Whether the X display that Qt's xcb platform would open can be reached,
// asked before the application object exists: without a display Qt's own
// start-up aborts the process with a message about reinstalling it.
namespace X11DisplayCheck {

// Empty when the display answers; else one line for the user saying what
// failed ("Tessaline needs an X11 display; DISPLAY is not set").
// displayName: the -display option's value, or empty for $DISPLAY.
QString whyUnusable(const QByteArray &displayName = {});

} // namespace X11DisplayCheck
