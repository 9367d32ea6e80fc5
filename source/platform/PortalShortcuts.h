#pragma once

#include <QDBusConnection>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class QDBusMessage;

// Global shortcuts from the desktop's GlobalShortcuts portal
// (org.freedesktop.portal.GlobalShortcuts on the session bus: KDE Plasma,
// GNOME 48 and later, Hyprland), for Wayland desktops, where a program may
// not take keys for itself. One session holds our shortcuts; binding them
// asks the desktop, which may show the user a dialog, and the desktop's
// answer (bound as asked, bound to other keys, refused) comes back later.
class PortalShortcuts : public QObject
{
    Q_OBJECT
public:
    struct Shortcut {
        QString id;
        QString description;
        // In the desktop's shortcut notation: "CTRL+SHIFT+v", "LOGO+F5".
        QString preferredTrigger;
    };

    explicit PortalShortcuts(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~PortalShortcuts() override;

    // Whether the session bus offers the portal (asked once, at the call).
    static bool isOffered(QDBusConnection bus = QDBusConnection::sessionBus());

    // Replaces the shortcuts: the old session is closed and a new one asks
    // for these. An empty list only closes the session.
    void bind(const QList<Shortcut> &shortcuts);

signals:
    void activated(const QString &id);
    void deactivated(const QString &id);
    // The desktop's answer for every shortcut asked for: the keys that now
    // trigger it as the desktop describes them, empty for one not bound.
    // refused: the user declined the whole request.
    void bindingsAnswered(const QMap<QString, QString> &triggers, bool refused);
    // The user changed the keys in the desktop's settings later.
    void bindingsChanged(const QMap<QString, QString> &triggers);

private slots:
    void onResponse(const QDBusMessage &message);
    void onActivated(const QDBusMessage &message);
    void onDeactivated(const QDBusMessage &message);
    void onShortcutsChanged(const QDBusMessage &message);

private:
    enum class Step { None, CreatingSession, Binding };

    QString requestPath(const QString &token) const;
    QString newToken();
    void createSession();
    void sendBind();
    void closeSession();
    void listenForResponse(const QString &path);
    void stopListening();

    QDBusConnection m_bus;
    QList<Shortcut> m_shortcuts;
    QString m_session;
    QString m_pendingRequest;
    Step m_step = Step::None;
    int m_tokens = 0;
};
