#pragma once

#include "KeyboardServices.h"

#include <QHash>
#include <QObject>

#include <functional>

class PortalShortcuts;

// The hot keys of the keyboard services on top of the GlobalShortcuts
// portal: every registered key becomes one shortcut of the portal session
// ("open" for id 1, "quit" for id 2), with the key as its preferred trigger,
// and all of them are bound again together whenever one changes. The
// portal's Activated and Deactivated (the key's release) come out as the
// press and release of the key's handle, so the dispatch acts on release as
// with grabbed keys. What the desktop makes of the request is reported in
// plain words when it differs from what was asked.
class PortalHotKeys : public QObject
{
    Q_OBJECT
public:
    // trigger: the key in the portal's notation ("CTRL+SHIFT+v").
    using TriggerText = std::function<QString(quint8 keyCode, quint16 modifiers)>;

    PortalHotKeys(PortalShortcuts *portal, TriggerText trigger, QObject *parent = nullptr);

    KeyboardServices::HotKeyRef registerKey(quint8 keyCode, quint16 modifiers, quint32 id);
    void unregisterKey(KeyboardServices::HotKeyRef ref);

    // "CTRL+SHIFT+v" as the user reads keys here: "Ctrl+Shift+V".
    static QString readable(const QString &trigger);
    // The portal's shortcut id and description for a registration id.
    static QString shortcutId(quint32 id);
    static QString shortcutDescription(quint32 id);

signals:
    void pressed(KeyboardServices::HotKeyRef ref);
    void released(KeyboardServices::HotKeyRef ref);
    void notice(const QString &text);

private:
    struct Key {
        quint32 id = 0;
        QString shortcut;
        QString trigger;
    };

    void scheduleBind();
    void bindNow();
    KeyboardServices::HotKeyRef refOf(const QString &shortcut) const;
    void report(const QMap<QString, QString> &triggers, bool refused, bool later);

    PortalShortcuts *m_portal;
    TriggerText m_trigger;
    QHash<KeyboardServices::HotKeyRef, Key> m_keys;
    KeyboardServices::HotKeyRef m_nextRef = 1;
    bool m_bindScheduled = false;
};
