/*
 * Ties two hot keys to their registration handles and emits the matching signal when the keyboard
 * reports a release.
 */
#include "HotKeyDispatch.h"

HotKeyDispatch::HotKeyDispatch(KeyboardServices *keyboard, QObject *parent)
    : QObject(parent), m_keyboard(keyboard)
{
    if (m_keyboard)
        connect(m_keyboard, &KeyboardServices::hotKeyReleased, this,
                &HotKeyDispatch::hotKeyReleased);
}

HotKeyDispatch::~HotKeyDispatch()
{
    unregisterHotKeys();
}

void HotKeyDispatch::registerHotKeys(std::shared_ptr<HotKey> openKey,
                                     std::shared_ptr<HotKey> quitKey)
{
    // The old keys go first, so a combination kept in the new pair is free to be registered again.
    unregisterHotKeys();
    m_openKey = std::move(openKey);
    m_quitKey = std::move(quitKey);
    if (m_openKey)
        m_hotKeyRef = m_openKey->setWithID(openKeyID);
    if (m_quitKey)
        m_hotKeyRef1 = m_quitKey->setWithID(quitKeyID);
}

void HotKeyDispatch::unregisterHotKeys()
{
    // Explicit because the key is shared: dropping this pointer alone would not unregister it
    // while another owner remains.
    if (m_openKey)
        m_openKey->unRegister();
    if (m_quitKey)
        m_quitKey->unRegister();
    m_openKey.reset();
    m_quitKey.reset();
    m_hotKeyRef = 0;
    m_hotKeyRef1 = 0;
}

void HotKeyDispatch::hotKeyReleased(KeyboardServices::HotKeyRef ref)
{
    // An unregistered key's stored handle is 0, so a zero here would match it.
    if (!ref)
        return;
    if (ref == m_hotKeyRef)
        emit openKeyRequested();
    else if (ref == m_hotKeyRef1)
        emit quitKeyRequested();
}
