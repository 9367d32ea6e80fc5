/*
 * Decides which X buttons may be grabbed; 0 is refused too.
 */
#include "MouseButtonTrigger.h"

MouseButtonTrigger::~MouseButtonTrigger() = default;

bool MouseButtonTrigger::isUsableButton(int button)
{
    // X11 knows buttons 1 to 255.
    return button == 2 || button == 3 || (button >= 8 && button <= 255);
}
