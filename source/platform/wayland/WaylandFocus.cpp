#include "WaylandFocus.h"

#include "WaylandSeat.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {
// The longest a keystroke waits for our window to give up the keyboard.
constexpr int focusWaitMs = 1000;
} // namespace

WaylandFocus::WaylandFocus(WaylandSeat *seat, QString ownAppId)
    : m_seat(seat), m_ownAppId(std::move(ownAppId))
{
}

QString WaylandFocus::frontAppId() const
{
    return m_seat && m_seat->listsToplevels() ? m_seat->activatedAppId() : QString();
}

bool WaylandFocus::oursInFront() const
{
    // The compositor's own word where it lists toplevels: Qt may miss the
    // leave event of a window that is already gone, and would then report
    // our window as focused for good.
    if (m_seat && m_seat->listsToplevels())
        return m_seat->activatedAppId() == m_ownAppId;
    return QGuiApplication::focusWindow() != nullptr;
}

void WaylandFocus::rememberFocus()
{
    const QString front = frontAppId();
    if (!front.isEmpty() && front != m_ownAppId)
        m_remembered = front;
}

bool WaylandFocus::awaitTargetFocus()
{
    // What the compositor made of our hidden windows so far reaches us;
    // then its toplevel list says who has the keyboard now, and each change
    // of it wakes the wait below.
    if (m_seat)
        m_seat->roundtrip();
    if (!oursInFront())
        return true;
    QEventLoop wait;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
    const auto check = [&] {
        if (!oursInFront())
            wait.quit();
    };
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &wait, check);
    if (m_seat)
        QObject::connect(m_seat, &WaylandSeat::activatedChanged, &wait, check);
    limit.start(focusWaitMs);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    if (oursInFront()) {
        std::fprintf(stderr, "[-] focus: our window still had the keyboard after %d ms\n", focusWaitMs);
        return false;
    }
    return true;
}

QStringList WaylandFocus::targetWindowClass()
{
    QString front = frontAppId();
    if (front.isEmpty() || front == m_ownAppId)
        front = m_remembered;
    if (front.isEmpty())
        return {};
    return {front};
}
