/*
 * Speaks to the portal over D-Bus in two asynchronous requests. bind() closes the old session and
 * calls createSession(); the Response brings the session's handle to onResponse(), which calls
 * sendBind(), and the second Response goes out as bindingsAnswered(). One request is awaited at a
 * time: m_pendingRequest holds its path and m_step says which of the two it is. Signals about the
 * shortcuts themselves pass only if they name the session in m_session.
 */
#include "PortalShortcuts.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <cstdio>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
// Requests and sessions are objects with paths of their own, unlike the shortcuts interface, which
// lives at portalPath.
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// One entry of the portal's a(sa{sv}) lists: an id and its properties.
struct ShortcutEntry {
    QString id;
    QVariantMap properties;
};

QDBusArgument &operator<<(QDBusArgument &argument, const ShortcutEntry &entry)
{
    // The structure and the order of its two fields make the signature (sa{sv}); operator>> must
    // read them in the same order.
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, ShortcutEntry &entry)
{
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace, and
// before the first use of the type in a QVariant.
Q_DECLARE_METATYPE(ShortcutEntry)

namespace {

void registerTypes()
{
    // A static local is initialised once, however many objects are made. The list is registered as
    // well as the entry, since it is the list that travels in a message.
    static const bool done = [] {
        qDBusRegisterMetaType<ShortcutEntry>();
        qDBusRegisterMetaType<QList<ShortcutEntry>>();
        return true;
    }();
    Q_UNUSED(done);
}

bool isArgument(const QVariant &value)
{
    // Qt hands over compound D-Bus values still packed in a QDBusArgument; these have to be
    // streamed out, as a plain QVariant conversion would not unpack them.
    return value.userType() == qMetaTypeId<QDBusArgument>();
}

QVariantMap mapOf(const QVariant &value)
{
    QVariantMap map;
    if (isArgument(value))
        value.value<QDBusArgument>() >> map;
    else
        map = value.toMap();
    return map;
}

// The id -> trigger description map of a shortcuts list in a message.
QMap<QString, QString> triggersOf(const QVariant &value)
{
    QMap<QString, QString> triggers;
    QList<ShortcutEntry> entries;
    if (isArgument(value))
        value.value<QDBusArgument>() >> entries;
    else
        entries = value.value<QList<ShortcutEntry>>();
    // An entry without a description gets an empty text, which the receivers read as "no key set".
    for (const ShortcutEntry &entry : std::as_const(entries))
        triggers.insert(entry.id, entry.properties.value(QStringLiteral("trigger_description")).toString());
    return triggers;
}

QString pathText(const QVariant &value)
{
    // A handle can come as an object path or as a plain string; both become text here, so that
    // they compare equal to m_session.
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace

PortalShortcuts::PortalShortcuts(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{
    // Before any message is sent or read, as QtDBus can only marshal custom types it knows.
    registerTypes();
    m_bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusMessage)));
    m_bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Deactivated"), this,
                  SLOT(onDeactivated(QDBusMessage)));
    m_bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("ShortcutsChanged"),
                  this, SLOT(onShortcutsChanged(QDBusMessage)));
}

PortalShortcuts::~PortalShortcuts()
{
    closeSession();
}

bool PortalShortcuts::isOffered(QDBusConnection bus)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(portalService, portalPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << shortcutsInterface << QStringLiteral("version");
    // Blocks the caller for up to two seconds. Any value will do: a reply shows that the interface
    // is there, while a missing portal gives an error message.
    const QDBusMessage answer = bus.call(get, QDBus::Block, 2000);
    return answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty();
}

QString PortalShortcuts::requestPath(const QString &token) const
{
    // The portal's documented form: the caller's unique name without its
    // colon, dots made underscores, then the token we chose.
    QString sender = m_bus.baseService().mid(1);
    // With the unique name ":1.42" and the token "tessaline1" the path ends in
    // "/request/1_42/tessaline1".
    sender.replace(u'.', u'_');
    return portalPath + QStringLiteral("/request/") + sender + u'/' + token;
}

QString PortalShortcuts::newToken()
{
    // A number is not used twice by one object, so a late answer to an earlier request has another
    // path than the one awaited.
    return QStringLiteral("tessaline%1").arg(++m_tokens);
}

void PortalShortcuts::bind(const QList<Shortcut> &shortcuts)
{
    // This also gives up a request still awaited, so its answer cannot be taken for one about the
    // new list.
    closeSession();
    // Kept because sendBind() needs the list only once the session exists, and onResponse() checks
    // the answer against it.
    m_shortcuts = shortcuts;
    if (!m_shortcuts.isEmpty())
        createSession();
}

void PortalShortcuts::listenForResponse(const QString &path)
{
    stopListening();
    m_pendingRequest = path;
    // Before the call: the answer may come before the call returns.
    m_bus.connect(portalService, path, requestInterface, QStringLiteral("Response"), this,
                  SLOT(onResponse(QDBusMessage)));
}

void PortalShortcuts::stopListening()
{
    if (m_pendingRequest.isEmpty())
        return;
    // Needs the path, so it is cleared only afterwards.
    m_bus.disconnect(portalService, m_pendingRequest, requestInterface, QStringLiteral("Response"),
                     this, SLOT(onResponse(QDBusMessage)));
    m_pendingRequest.clear();
}

void PortalShortcuts::createSession()
{
    // Choosing the token ourselves makes the request's path known before the call, in time to
    // listen on it.
    const QString token = newToken();
    listenForResponse(requestPath(token));
    m_step = Step::CreatingSession;
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface,
                                                       QStringLiteral("CreateSession"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("session_handle_token"), newToken());
    call << options;
    // Only the sending is checked here; the outcome arrives as a Response signal, so the call's
    // own reply has no handler.
    if (!m_bus.callWithCallback(call, this, nullptr, nullptr)) {
        std::fprintf(stderr, "[-] hot keys: cannot reach the desktop's shortcuts portal\n");
        stopListening();
        m_step = Step::None;
    }
}

void PortalShortcuts::sendBind()
{
    const QString token = newToken();
    listenForResponse(requestPath(token));
    m_step = Step::Binding;
    QList<ShortcutEntry> entries;
    for (const Shortcut &shortcut : std::as_const(m_shortcuts)) {
        ShortcutEntry entry;
        entry.id = shortcut.id;
        entry.properties.insert(QStringLiteral("description"), shortcut.description);
        // Without a preferred trigger the property is left out, and the choice of a key is the
        // desktop's.
        if (!shortcut.preferredTrigger.isEmpty())
            entry.properties.insert(QStringLiteral("preferred_trigger"), shortcut.preferredTrigger);
        entries << entry;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface,
                                                       QStringLiteral("BindShortcuts"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    // The portal expects this order: session, shortcuts, parent window, options.
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(entries)
         << QString() << options;
    m_bus.callWithCallback(call, this, nullptr, nullptr);
}

void PortalShortcuts::closeSession()
{
    stopListening();
    m_step = Step::None;
    if (m_session.isEmpty())
        return;
    const QDBusMessage close = QDBusMessage::createMethodCall(portalService, m_session, sessionInterface,
                                                              QStringLiteral("Close"));
    // Does not wait for an answer, so neither bind() nor the destructor is held up.
    m_bus.call(close, QDBus::NoBlock);
    // From here on the slots drop signals that still arrive for the old session.
    m_session.clear();
}

void PortalShortcuts::onResponse(const QDBusMessage &message)
{
    // The arguments read below are the response code and the map of results.
    if (message.path() != m_pendingRequest || message.arguments().size() < 2)
        return;
    stopListening();
    const uint response = message.arguments().at(0).toUInt();
    const QVariantMap results = mapOf(message.arguments().at(1));
    const Step step = m_step;
    // Reset before anything is sent or emitted: sendBind() sets the next step, and a receiver of
    // bindingsAnswered() may call bind() again, which a later reset would undo.
    m_step = Step::None;
    if (step == Step::CreatingSession) {
        if (response != 0) {
            std::fprintf(stderr, "[-] hot keys: the shortcuts portal refused a session (%u)\n", response);
            // No session means that no shortcut was even asked for, hence the empty map.
            emit bindingsAnswered({}, true);
            return;
        }
        // Must be set before sendBind(), which puts it into its call.
        m_session = pathText(results.value(QStringLiteral("session_handle")));
        sendBind();
    } else if (step == Step::Binding) {
        QMap<QString, QString> triggers;
        if (response == 0) {
            const QMap<QString, QString> granted = triggersOf(results.value(QStringLiteral("shortcuts")));
            // Every id asked for gets an entry: if "open" and "quit" were asked for and only
            // "open" came back, "quit" is reported with an empty trigger.
            for (const Shortcut &shortcut : std::as_const(m_shortcuts))
                triggers.insert(shortcut.id, granted.value(shortcut.id));
            // Ids the desktop bound that were not asked for are none of ours.
        } else {
            for (const Shortcut &shortcut : std::as_const(m_shortcuts))
                triggers.insert(shortcut.id, QString());
        }
        // Any code but 0 counts as refused.
        emit bindingsAnswered(triggers, response != 0);
    }
}

void PortalShortcuts::onActivated(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    // Without a session of ours there is nothing to compare with, so the signal is dropped.
    if (args.size() >= 2 && !m_session.isEmpty() && pathText(args.at(0)) == m_session)
        emit activated(args.at(1).toString());
}

void PortalShortcuts::onDeactivated(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    if (args.size() >= 2 && !m_session.isEmpty() && pathText(args.at(0)) == m_session)
        emit deactivated(args.at(1).toString());
}

void PortalShortcuts::onShortcutsChanged(const QDBusMessage &message)
{
    const QList<QVariant> args = message.arguments();
    // Passed on as the desktop sent it, not matched against m_shortcuts as in onResponse(); a
    // receiver has to skip ids it does not know.
    if (args.size() >= 2 && !m_session.isEmpty() && pathText(args.at(0)) == m_session)
        emit bindingsChanged(triggersOf(args.at(1)));
}
