// The mouse button that shows the clip window: taken on the desktop at
// start-up and whenever the "mouseButton" setting changes; its release acts
// like the release of the open hot key.
#include "VuvuRozuzUva.h"

#include "X11MouseButton.h"

void VuvuRozuzUva::startMouseButton()
{
    connect(&m_prefs, &PrefAccess::mouseButtonChanged, this, &VuvuRozuzUva::applyMouseButton);
    if (m_prefs.mouseButton() == 0)
        return; // no X connection of its own for a feature that is off
    applyMouseButton();
}

void VuvuRozuzUva::applyMouseButton()
{
    const int button = m_prefs.mouseButton();
    if (!m_mouseButton) {
        if (button == 0)
            return;
        m_mouseButton = X11MouseButton::open(this);
        if (!m_mouseButton)
            return;
        connect(m_mouseButton, &MouseButtonTrigger::buttonReleased, this, &VuvuRozuzUva::openKey);
    }
    if (m_mouseButton->grabbedButton() != button)
        m_mouseButton->grabButton(button);
}
