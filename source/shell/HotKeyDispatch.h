#pragma once

#include "HotKey.h"

#include <QObject>

#include <memory>

// The program's two global hot keys: registers them and turns the release of
// either into a request. Events are matched to a key by its registration
// handle, not by its id, so a key that failed to register (handle 0) simply
// never fires while the other works on.
class HotKeyDispatch : public QObject
{
    Q_OBJECT
public:
    static constexpr quint32 openKeyID = 1;
    static constexpr quint32 quitKeyID = 2;

    explicit HotKeyDispatch(KeyboardServices *keyboard, QObject *parent = nullptr);
    ~HotKeyDispatch() override;

    // Unregisters both, then registers openKey under id 1 and quitKey under
    // id 2. The dispatch keeps both objects: a HotKey unregisters itself when
    // it is freed.
    void registerHotKeys(std::shared_ptr<HotKey> openKey, std::shared_ptr<HotKey> quitKey);
    void unregisterHotKeys();

    KeyboardServices::HotKeyRef hotKeyRef() const { return m_hotKeyRef; }
    KeyboardServices::HotKeyRef hotKeyRef1() const { return m_hotKeyRef1; }

    // The dispatch of a hot-key release, for the handle that it carries.
    void hotKeyReleased(KeyboardServices::HotKeyRef ref);

signals:
    void openKeyRequested();
    void quitKeyRequested();

private:
    KeyboardServices *m_keyboard;
    std::shared_ptr<HotKey> m_openKey;
    std::shared_ptr<HotKey> m_quitKey;
    KeyboardServices::HotKeyRef m_hotKeyRef = 0;
    KeyboardServices::HotKeyRef m_hotKeyRef1 = 0;
};
