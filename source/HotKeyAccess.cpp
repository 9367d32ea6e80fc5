// The application object's global hot keys and the services of the paste
// engine: which key is registered under which handle, and what the release
// of each does.
#include "VuvuRozuzUva.h"

#include "ClipControl.h"
#include "ClipMainView.h"
#include "ClipboardPrimarySelection.h"
#include "FocusTracker.h"
#include "HotKey.h"
#include "HotKeyDispatch.h"
#include "ShortcutsSheet.h"
#include "StatusMenu.h"
#include "X11Keyboard.h"
#include "WaylandKeyboard.h"
#include "PortalShortcuts.h"

#include <QDesktopServices>
#include <QMenu>

#include <cstdio>

void VuvuRozuzUva::startKeys()
{
    if (m_waylandSeat) {
        PortalShortcuts *portal = PortalShortcuts::isOffered() ? new PortalShortcuts() : nullptr;
        m_keyboard = std::make_shared<WaylandKeyboard>(m_waylandSeat, portal);
    } else if (X11Keyboard *keyboard = X11Keyboard::open())
        m_keyboard.reset(keyboard);
    else
        std::fprintf(stderr, "[-] no keyboard services: hot keys and pasting are off\n");

    HotKey::Services keys;
    keys.keyboard = m_keyboard.get();
    keys.alerts = m_alerts.get();
    keys.openHotKeyArray = [this] { return m_prefs.openHotKeyArray(); };
    keys.quitHotKeyArray = [this] { return m_prefs.quitHotKeyArray(); };
    HotKey::setServices(keys);

    PasteServices paste;
    paste.keyboard = m_keyboard.get();
    paste.focus = m_focus.get();
    paste.settings = &m_prefs;
    m_primary = std::make_unique<ClipboardPrimarySelection>();
    paste.primary = m_primary.get();
    paste.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    if (m_store)
        m_store->setPasteServices(paste);

    // A clip that is pasted moves to the newest place unless the user said
    // otherwise: the key is written at the first start.
    if (defaults().value(QStringLiteral("placeClipsOnTop")).isNone())
        m_prefs.placeClipsOnTop(true);
    // Written back at every start, so the key is there from the first run.
    m_prefs.checkForUpdates(m_prefs.checkForUpdates());

    m_hotKeys = std::make_shared<HotKeyDispatch>(m_keyboard.get());
    connect(m_hotKeys.get(), &HotKeyDispatch::openKeyRequested, this, &VuvuRozuzUva::openKey);
    connect(m_hotKeys.get(), &HotKeyDispatch::quitKeyRequested, this, &VuvuRozuzUva::quitKey);
    // However the program ends (the quit key, the menu, the session), no grab
    // is left behind.
    connect(this, &QCoreApplication::aboutToQuit, this, &VuvuRozuzUva::unregisterHotKeys);
    registerHotKeys();
}

void VuvuRozuzUva::registerHotKeys()
{
    if (!m_hotKeys)
        return;
    // The open key comes from the settings at every registration; the quit
    // key is the one read at the first use in this run.
    m_hotKeys->registerHotKeys(m_prefs.openHotKey(), m_prefs.quitHotKey());
}

void VuvuRozuzUva::unregisterHotKeys()
{
    if (m_hotKeys)
        m_hotKeys->unregisterHotKeys();
}

void VuvuRozuzUva::setOpenHotKey(const HotKey &key)
{
    m_prefs.openHotKey(key);
    registerHotKeys();
}

void VuvuRozuzUva::quitKey()
{
    unregisterHotKeys();
    QCoreApplication::quit();
}

quintptr VuvuRozuzUva::hotKeyRef() const
{
    return m_hotKeys ? m_hotKeys->hotKeyRef() : 0;
}

quintptr VuvuRozuzUva::hotKeyRef1() const
{
    return m_hotKeys ? m_hotKeys->hotKeyRef1() : 0;
}

void VuvuRozuzUva::pasteAt(int position)
{
    if (!m_store || !m_mainView || !m_store->clipAtIndex(position))
        return;
    // The program in front now is the one the user asked to paste into.
    if (m_focus)
        m_focus->rememberFocus();
    m_mainView->menuWasPressed(position);
}

QMenu *VuvuRozuzUva::statusMenu()
{
    if (!m_store)
        return new QMenu;
    // The menu opens over the application the user works in, and a clip
    // chosen from it is pasted there: note that window now, or the paste
    // would go to the one noted when the clip window was last shown.
    if (m_focus)
        m_focus->rememberFocus();
    return StatusMenu::getMenu(
               *m_store,
               [this](int tag) {
                   // The clip window's controller selects the tagged
                   // position and pastes that clip.
                   if (m_mainView)
                       m_mainView->menuWasPressed(tag);
               },
               [this] { quitKey(); }, [this] { showPrefs(); }, [] { ShortcutsSheet::showTheSheet(); })
        .release();
}
