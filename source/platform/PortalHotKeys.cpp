/*
 * Keeps a table of registered keys and mirrors it into the desktop portal. registerKey() and
 * unregisterKey() only change the table and schedule bindNow(), which sends the whole table once
 * the event loop runs again. Signals come back with a shortcut id, which refOf() turns into the
 * handle the caller holds. The desktop's answers and its later changes both go through report(),
 * which emits a notice only where there is something to tell.
 */
#include "PortalHotKeys.h"

#include "PortalShortcuts.h"

#include <QStringList>
#include <QTimer>

namespace {

// Triggers compared as the user would: case, spaces and the names of the
// same modifier do not count.
QString comparable(const QString &trigger)
{
    // The order of the parts still counts: "CTRL+SHIFT+v" and "Control + Shift + V" both give
    // "ctrl+shift+v", but "Shift+Ctrl+V" does not.
    return PortalHotKeys::readable(trigger).toLower().remove(u' ');
}

QString whatItDoes(const QString &shortcut)
{
    if (shortcut == u"open")
        return QStringLiteral("showing the clip window");
    if (shortcut == u"quit")
        return QStringLiteral("quitting Tessaline");
    return shortcut;
}

} // namespace

PortalHotKeys::PortalHotKeys(PortalShortcuts *portal, TriggerText trigger, QObject *parent)
    : QObject(parent), m_portal(portal), m_trigger(std::move(trigger))
{
    // A signal for a key unregistered meanwhile finds no handle (0) and is dropped.
    connect(m_portal, &PortalShortcuts::activated, this, [this](const QString &shortcut) {
        if (const KeyboardServices::HotKeyRef ref = refOf(shortcut))
            emit pressed(ref);
    });
    connect(m_portal, &PortalShortcuts::deactivated, this, [this](const QString &shortcut) {
        if (const KeyboardServices::HotKeyRef ref = refOf(shortcut))
            emit released(ref);
    });
    connect(m_portal, &PortalShortcuts::bindingsAnswered, this,
            [this](const QMap<QString, QString> &triggers, bool refused) { report(triggers, refused, false); });
    connect(m_portal, &PortalShortcuts::bindingsChanged, this,
            [this](const QMap<QString, QString> &triggers) { report(triggers, false, true); });
}

QString PortalHotKeys::shortcutId(quint32 id)
{
    if (id == 1)
        return QStringLiteral("open");
    if (id == 2)
        return QStringLiteral("quit");
    // refOf() finds a handle by this text alone, so keys registered at the same time need
    // different ids.
    return QStringLiteral("key%1").arg(id);
}

QString PortalHotKeys::shortcutDescription(quint32 id)
{
    if (id == 1)
        return QStringLiteral("Show Tessaline's clip window");
    if (id == 2)
        return QStringLiteral("Quit Tessaline");
    return QStringLiteral("Tessaline key %1").arg(id);
}

QString PortalHotKeys::readable(const QString &trigger)
{
    QStringList parts = trigger.split(u'+', Qt::SkipEmptyParts);
    // A name not listed here, such as F5, keeps its spelling; a single character becomes upper
    // case.
    for (QString &part : parts) {
        part = part.trimmed();
        const QString upper = part.toUpper();
        if (upper == u"CTRL" || upper == u"CONTROL")
            part = QStringLiteral("Ctrl");
        else if (upper == u"SHIFT")
            part = QStringLiteral("Shift");
        else if (upper == u"ALT")
            part = QStringLiteral("Alt");
        else if (upper == u"LOGO" || upper == u"SUPER" || upper == u"META")
            part = QStringLiteral("Super");
        else if (part.size() == 1)
            part = upper;
    }
    return parts.join(u'+');
}

KeyboardServices::HotKeyRef PortalHotKeys::registerKey(quint8 keyCode, quint16 modifiers, quint32 id)
{
    Key key;
    key.id = id;
    key.shortcut = shortcutId(id);
    key.trigger = m_trigger ? m_trigger(keyCode, modifiers) : QString();
    // Counting starts at 1, as 0 means "no key" to refOf() and its callers.
    const KeyboardServices::HotKeyRef ref = m_nextRef++;
    m_keys.insert(ref, key);
    scheduleBind();
    return ref;
}

void PortalHotKeys::unregisterKey(KeyboardServices::HotKeyRef ref)
{
    // An unknown handle does not bind again, since that would replace the session and might show a
    // dialog.
    if (m_keys.remove(ref))
        scheduleBind();
}

void PortalHotKeys::scheduleBind()
{
    // Both keys are registered one after the other; one request asks the
    // desktop for both, so the user sees one dialog.
    if (m_bindScheduled)
        return;
    m_bindScheduled = true;
    QTimer::singleShot(0, this, &PortalHotKeys::bindNow);
}

void PortalHotKeys::bindNow()
{
    // Cleared first, so that a key registered from here on schedules another request.
    m_bindScheduled = false;
    QList<PortalShortcuts::Shortcut> shortcuts;
    for (const Key &key : std::as_const(m_keys))
        shortcuts.append({key.shortcut, shortcutDescription(key.id), key.trigger});
    // A hash has no fixed order; sorting by text gives the desktop the same list each time,
    // "key10" before "key3" and both before "open".
    std::sort(shortcuts.begin(), shortcuts.end(),
              [](const auto &a, const auto &b) { return a.id < b.id; });
    m_portal->bind(shortcuts);
}

KeyboardServices::HotKeyRef PortalHotKeys::refOf(const QString &shortcut) const
{
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        if (it->shortcut == shortcut)
            return it.key();
    }
    return 0;
}

void PortalHotKeys::report(const QMap<QString, QString> &triggers, bool refused, bool later)
{
    if (refused) {
        emit notice(QStringLiteral(
            "The desktop did not give Tessaline its hot keys: the request was declined. Until you "
            "allow them in the desktop's keyboard shortcut settings, open the clip window from "
            "the status item or with the command \"tessaline --show\"."));
        return;
    }
    QStringList lines;
    for (const Key &key : std::as_const(m_keys)) {
        // A key registered after the request went out is not in the answer yet.
        if (!triggers.contains(key.shortcut))
            continue;
        const QString granted = triggers.value(key.shortcut);
        const QString asked = readable(key.trigger);
        if (granted.isEmpty()) {
            lines << QStringLiteral("No key is set for %1; you can set one in the desktop's "
                                    "keyboard shortcut settings, under Tessaline.")
                         .arg(whatItDoes(key.shortcut));
        } else if (comparable(granted) != comparable(key.trigger) && (later || !asked.isEmpty())) {
            // With Ctrl+Shift+V asked for and Ctrl+Alt+V granted, the first answer gives "The
            // desktop uses Ctrl+Alt+V for showing the clip window, not Ctrl+Shift+V."; a later
            // change leaves out the last part. A key granted where none was asked for is mentioned
            // only in a later change.
            lines << QStringLiteral("The desktop uses %1 for %2%3.")
                         .arg(granted, whatItDoes(key.shortcut),
                              later || asked.isEmpty() ? QString() : QStringLiteral(", not %1").arg(asked));
        }
    }
    if (!lines.isEmpty())
        emit notice(lines.join(u'\n'));
}
