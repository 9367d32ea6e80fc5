/*
 * Keeps m_present equal to whether a per-screen selection has an owner, and signals when that
 * flips. The constructor takes the first answer, then settles on one trigger for later checks: the
 * connection's socket when XFixes events could be requested, otherwise a timer. Both routes go
 * through askOwner() and update(), so the server's current answer decides, not what an event says.
 */
#include "X11CompositorWatch.h"

#include <QByteArray>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdio>
#include <cstdlib>

X11CompositorWatch *X11CompositorWatch::open(QObject *parent)
{
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screen);
    // A failed xcb_connect still returns an object that carries the error, and xcb_disconnect has
    // to free it.
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        std::fprintf(stderr, "[-] compositor watch: cannot open the X display\n");
        return nullptr;
    }
    return new X11CompositorWatch(connection, screen, parent);
}

X11CompositorWatch::X11CompositorWatch(xcb_connection_t *connection, int screen, QObject *parent)
    : CompositorWatch(parent), m_connection(connection)
{
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Screen 1 is one step from the first root. If the roots run out, m_root stays 0 and the timer
    // is used.
    for (int i = 0; i < screen && roots.rem; ++i)
        xcb_screen_next(&roots);
    if (roots.rem)
        m_root = roots.data->root;

    // Screen 0 gives _NET_WM_CM_S0. The 0 passed to xcb_intern_atom creates a missing atom, so the
    // selection can be watched before anyone has owned it.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr);
    if (atom) {
        m_selection = atom->atom;
        std::free(atom);
    }

    // XFixes must be told which version the client speaks before any other
    // request of the extension.
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (xfixes && xfixes->present && m_root && m_selection) {
        xcb_xfixes_query_version_reply_t *version = xcb_xfixes_query_version_reply(
            connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
            nullptr);
        if (version) {
            std::free(version);
            // The server assigns extension event codes at run time, hence base plus offset. A
            // value of 0 or more also selects the notifier below.
            m_xfixesEvent = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
            xcb_xfixes_select_selection_input(
                connection, m_root, m_selection,
                XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                    | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                    | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
            xcb_flush(connection);
        }
    }
    // Asked after subscribing, so a change around this moment shows up in the reply or as an
    // event.
    m_present = askOwner();

    if (m_xfixesEvent >= 0) {
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &X11CompositorWatch::readEvents);
        // Events may already wait in xcb's queue, read with the replies above.
        QTimer::singleShot(0, this, &X11CompositorWatch::readEvents);
    } else {
        m_poll = new QTimer(this);
        m_poll->setInterval(2000);
        connect(m_poll, &QTimer::timeout, this, [this] { update(askOwner()); });
        m_poll->start();
    }
}

X11CompositorWatch::~X11CompositorWatch()
{
    // The notifier must go before xcb_disconnect closes the descriptor it watches; as a child
    // object it would otherwise outlive the connection.
    delete m_notifier;
    xcb_disconnect(m_connection);
}

bool X11CompositorWatch::askOwner() const
{
    if (!m_selection)
        return false;
    xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr);
    // A failed request gives a null reply, which counts as no owner.
    const bool owned = reply && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

void X11CompositorWatch::readEvents()
{
    for (;;) {
        bool changed = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            // The top bit only marks events sent by another client, so it is masked off.
            if ((event->response_type & 0x7f) == m_xfixesEvent)
                changed = true;
            std::free(event);
        }
        if (xcb_connection_has_error(m_connection)) {
            // The display is gone; the program ends with it.
            m_notifier->setEnabled(false);
            return;
        }
        if (!changed)
            return;
        // The event names the new owner, but asking again also covers an
        // owner that came and went between two reads. The reply may bring
        // more events into xcb's queue, which the next round reads.
        update(askOwner());
    }
}

void X11CompositorWatch::update(bool present)
{
    // One owner directly replacing another leaves the answer true and emits nothing.
    if (present == m_present)
        return;
    m_present = present;
    emit presentChanged(present);
}
