#pragma once

#include <QtGlobal>

// The table between the virtual key codes of the standard Apple keyboard (the
// codes the settings store and the paste engine speak) and the X keycodes of
// the key at the same physical place. X servers with the evdev or libinput
// driver number keys as the kernel's evdev code + 8, which is what this table
// assumes. Command is the left Ctrl key, Option the left Alt key and Control
// the left Super key, so that Command-V is Ctrl+V on this desktop.
namespace X11KeyCodes {

// The X keycode of a virtual key code; 0 when the key has no counterpart.
quint8 xKeyCode(quint8 virtualKeyCode);

// The virtual key code of an X keycode; -1 when there is none.
int virtualKeyCode(quint8 xKeyCode);

} // namespace X11KeyCodes
