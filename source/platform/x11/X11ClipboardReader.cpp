#include "X11ClipboardReader.h"

#include "X11SelectionRequest.h"
#include "X11SessionThread.h"
#include "X11TypeMapping.h"

#include <QDeadlineTimer>
#include <QSet>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Part of the watcher's contract: a change is noticed within half a second
// even where no XFixes notice arrives.
constexpr auto OwnerPollInterval = 500ms;
// PRIMARY is read once it has stayed the same this long: a selection being
// dragged out, or extended key by key, changes many times a second.
constexpr auto PrimarySettleTime = 500ms;
// While the first mouse button is down a selection may still grow; the
// button is looked at again this often.
constexpr auto HeldButtonRecheck = 100ms;
// An owner that sends nothing for this long while a target is read is given
// up on for that target.
constexpr auto NoProgressLimit = 5s;
// The X server itself answers at once; this only bounds a broken server.
constexpr auto ServerTimeLimit = 2s;
// Programs offer a few dozen targets; an owner offering thousands is read
// for the first ones only.
constexpr int MaxTargets = 512;
// Atom names never change on one connection, so they are remembered; an
// owner that makes up new names all the time only empties the memory.
constexpr int AtomNameCacheLimit = 8192;

uint8_t eventType(const xcb_generic_event_t &event)
{
    return event.response_type & 0x7f;
}

QByteArray megabytes(qint64 bytes)
{
    return QByteArray::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + " MB";
}

void sayTooLarge(const QString &target, qint64 atLeast, qint64 budget, qint64 limit)
{
    std::fprintf(stderr,
                 "[-] clipboard target %s skipped: %s would take the clip past its size limit of "
                 "%s (%s left)\n",
                 qPrintable(target), megabytes(atLeast).constData(), megabytes(limit).constData(),
                 megabytes(budget).constData());
}

} // namespace

// Everything below runs on the reader thread, apart from the constructor,
// open(), requestStop() and breakConnection().
class X11ClipboardReader::Session
{
public:
    Session(X11ClientIds ours, Deliver deliver, const std::atomic<qint64> &sizeLimit, Selection selection)
        : m_ours(ours), m_deliver(std::move(deliver)), m_sizeLimit(sizeLimit),
          m_settles(selection == Selection::Primary), m_what(m_settles ? "PRIMARY" : "clipboard")
    {
    }
    ~Session();

    bool open();
    void run();
    void requestStop();
    // Unblocks a thread that waits for a reply that never comes (a server
    // that hangs, or is grabbed by another client at quit).
    void breakConnection();

private:
    struct Change {
        xcb_window_t owner = XCB_NONE;
        xcb_timestamp_t time = XCB_CURRENT_TIME; // not known yet
    };
    enum class Wait { Got, TimedOut, Changed, Stopped };
    enum class Fetch { Ok, Failed, Abandoned };
    using Accept = std::function<bool(const xcb_generic_event_t &)>;

    // A newer change (one still settling included) ends the read under way.
    bool interrupted() const
    {
        return m_pending.has_value() || m_settling.has_value() || m_stop.load() || m_broken;
    }
    // Waits for an accepted event, the deadline, a stop, or a change; a
    // change still settling counts only when `settlingEnds` says so, else
    // only a notice that comes during this wait does.
    Wait waitFor(Clock::time_point deadline, const Accept &accept, bool settlingEnds = true);
    void noteEvent(const xcb_generic_event_t &event);
    // A change of owner (or of the owner's time): read at once, or, for a
    // settling selection, once it has stayed for the settle time.
    void notice(Change change);
    bool firstButtonHeld();
    void dropLateAnswer(const xcb_generic_event_t &event);
    void drainEvents();

    void handleChange(Change change);
    std::optional<ClipboardSnapshot> readSnapshot(const Change &change);
    Fetch fetch(xcb_atom_t target, const QString &name, qint64 budget, QByteArray &bytes);
    Fetch readIncrementally(const X11SelectionRequest &request, const QString &name, qint64 budget,
                            QByteArray &bytes);
    XcbReply<xcb_get_property_reply_t> property(xcb_atom_t atom, bool remove, uint32_t longs);

    xcb_window_t currentOwner();
    std::optional<xcb_timestamp_t> serverTime();
    xcb_window_t createWindow();
    xcb_atom_t intern(const char *name);
    xcb_atom_t requestProperty(int index);
    QStringList atomNames(const std::vector<xcb_atom_t> &atoms);

    X11ClientIds m_ours;
    Deliver m_deliver;
    const std::atomic<qint64> &m_sizeLimit;
    const bool m_settles; // PRIMARY: read once it has settled
    const char *const m_what; // the selection, in messages

    xcb_connection_t *m_connection = nullptr;
    int m_wakeFd = -1;
    std::atomic<bool> m_stop{false};
    bool m_broken = false;

    xcb_window_t m_root = XCB_NONE;
    xcb_window_t m_watchWindow = XCB_NONE;
    xcb_atom_t m_selection = XCB_NONE;
    xcb_atom_t m_targets = XCB_NONE;
    xcb_atom_t m_incr = XCB_NONE;
    xcb_atom_t m_timeProperty = XCB_NONE;
    bool m_hasXfixes = false;
    uint8_t m_xfixesNotify = 0;

    // The newest change not handled yet; set by XFixes notices and polls.
    std::optional<Change> m_pending;
    xcb_window_t m_lastOwner = XCB_NONE;
    // A change of a settling selection, and when it will have settled.
    std::optional<Change> m_settling;
    Clock::time_point m_settleDue;
    quint64 m_notices = 0; // grows with every notice

    // The read in progress: a requestor window made for it (destroyed
    // afterwards, so answers to an abandoned read have nowhere to go), its
    // time, and the request waiting for its answer.
    xcb_window_t m_requestor = XCB_NONE;
    xcb_timestamp_t m_time = XCB_CURRENT_TIME;
    int m_requestCount = 0;
    X11SelectionRequest m_waiting;

    std::vector<xcb_atom_t> m_propertyAtoms;
    QHash<xcb_atom_t, QString> m_atomNames;
};

X11ClipboardReader::Session::~Session()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool X11ClipboardReader::Session::open()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        std::fprintf(stderr, "[-] the %s reader cannot open the X display\n", m_what);
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return false;
    m_root = screens.data->root;

    m_selection = intern(m_settles ? "PRIMARY" : "CLIPBOARD");
    m_targets = intern("TARGETS");
    m_incr = intern("INCR");
    m_timeProperty = intern("_TESSALINE_CLIPBOARD_TIME");
    m_watchWindow = createWindow();

    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (xfixes && xfixes->present) {
        // The version must be asked before the extension may be used.
        XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
            m_connection, xcb_xfixes_query_version(m_connection, 5, 0), nullptr));
        if (version) {
            m_hasXfixes = true;
            m_xfixesNotify = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
            xcb_xfixes_select_selection_input(
                m_connection, m_watchWindow, m_selection,
                XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                    | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                    | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        }
    }
    if (!m_hasXfixes)
        std::fprintf(stderr, "[-] the X server has no XFixes: %s changes are noticed by polling only\n", m_what);

    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    xcb_flush(m_connection);
    return m_wakeFd >= 0 && !xcb_connection_has_error(m_connection);
}

void X11ClipboardReader::Session::requestStop()
{
    m_stop.store(true);
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

void X11ClipboardReader::Session::breakConnection()
{
    ::shutdown(xcb_get_file_descriptor(m_connection), SHUT_RDWR);
}

void X11ClipboardReader::Session::run()
{
    const xcb_window_t first = currentOwner();
    drainEvents();
    if (m_settles) {
        // A selection made before the reader started is not read: only the
        // ones the user makes from now on.
        m_lastOwner = first;
    } else if (!m_pending && first != XCB_NONE) {
        // Whatever is on the clipboard at start is read like a change.
        m_pending = Change{first, XCB_CURRENT_TIME};
    }

    // XFixes tells of every change of owner: with it the owner is never
    // polled, and the thread sleeps until the X server or the program has
    // something for it (an idle program wakes nobody).
    const auto nextPollFromNow = [this] {
        return m_hasXfixes ? Clock::time_point::max() : Clock::now() + OwnerPollInterval;
    };
    auto nextPoll = nextPollFromNow();
    while (!m_stop.load() && !m_broken) {
        if (m_pending) {
            const Change change = *m_pending;
            m_pending.reset();
            handleChange(change);
            continue;
        }
        Clock::time_point deadline = nextPoll;
        if (m_settling) {
            if (Clock::now() >= m_settleDue) {
                if (firstButtonHeld()) {
                    m_settleDue = Clock::now() + HeldButtonRecheck;
                } else {
                    m_pending = m_settling;
                    m_settling.reset();
                }
                continue;
            }
            deadline = std::min(deadline, m_settleDue);
        }
        // A notice that comes while a change settles puts its time off.
        switch (waitFor(deadline, nullptr, false)) {
        case Wait::Stopped:
            continue;
        case Wait::Changed:
            // Owners that change many times a second: only the newest of
            // the notices already here is read.
            drainEvents();
            continue;
        case Wait::Got:
        case Wait::TimedOut:
            break;
        }
        if (Clock::now() < nextPoll)
            continue; // woken for the settle time
        nextPoll = nextPollFromNow();
        const xcb_window_t owner = currentOwner();
        drainEvents(); // a notice of the same change is here by now
        if (!m_pending && !m_settling && owner != m_lastOwner)
            notice(Change{owner, XCB_CURRENT_TIME});
    }
    if (m_broken && !m_stop.load())
        std::fprintf(stderr, "[-] the %s reader lost its X connection\n", m_what);
}

void X11ClipboardReader::Session::notice(Change change)
{
    if (!m_settles) {
        m_pending = change;
        return;
    }
    m_settling = change;
    m_settleDue = Clock::now() + PrimarySettleTime;
    ++m_notices;
}

bool X11ClipboardReader::Session::firstButtonHeld()
{
    XcbReply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    if (!pointer) {
        if (xcb_connection_has_error(m_connection))
            m_broken = true;
        return false;
    }
    return (pointer->mask & XCB_KEY_BUT_MASK_BUTTON_1) != 0;
}

X11ClipboardReader::Session::Wait
X11ClipboardReader::Session::waitFor(Clock::time_point deadline, const Accept &accept, bool settlingEnds)
{
    const quint64 noticesBefore = m_notices;
    for (;;) {
        while (xcb_generic_event_t *raw = xcb_poll_for_event(m_connection)) {
            XcbReply<xcb_generic_event_t> event(raw);
            noteEvent(*event);
            if (accept && accept(*event))
                return Wait::Got;
            dropLateAnswer(*event);
        }
        if (xcb_connection_has_error(m_connection))
            m_broken = true;
        if (m_broken || m_stop.load())
            return Wait::Stopped;
        if (m_pending || (m_settling && (settlingEnds || m_notices != noticesBefore)))
            return Wait::Changed;
        int timeout = -1; // no deadline: until an event or the wake-up
        if (deadline != Clock::time_point::max()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return Wait::TimedOut;
            timeout = int(std::min<qint64>(left.count(), 1000));
        }
        pollfd fds[2] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0},
                         {m_wakeFd, POLLIN, 0}};
        ::poll(fds, 2, timeout);
        if (fds[1].revents & POLLIN) {
            uint64_t count;
            [[maybe_unused]] const ssize_t got = ::read(m_wakeFd, &count, sizeof count);
        }
    }
}

void X11ClipboardReader::Session::noteEvent(const xcb_generic_event_t &event)
{
    if (!m_hasXfixes || eventType(event) != m_xfixesNotify)
        return;
    const auto &notice = reinterpret_cast<const xcb_xfixes_selection_notify_event_t &>(event);
    if (notice.selection != m_selection)
        return;
    // A window destroyed or a client gone leaves the selection without an
    // owner; those notices name no owner.
    const xcb_timestamp_t taken =
        notice.owner == XCB_NONE ? xcb_timestamp_t(XCB_CURRENT_TIME) : notice.selection_timestamp;
    this->notice(Change{notice.owner, taken});
}

void X11ClipboardReader::Session::dropLateAnswer(const xcb_generic_event_t &event)
{
    if (eventType(event) != XCB_SELECTION_NOTIFY)
        return;
    const auto &answer = reinterpret_cast<const xcb_selection_notify_event_t &>(event);
    // The answer to a request given up earlier in this read: its data is of
    // no use, and its property goes so that nothing of it stays behind.
    if (m_requestor != XCB_NONE && answer.requestor == m_requestor && answer.property != XCB_NONE
        && answer.property != m_waiting.property) {
        xcb_delete_property(m_connection, m_requestor, answer.property);
        xcb_flush(m_connection);
    }
}

void X11ClipboardReader::Session::drainEvents()
{
    waitFor(Clock::now(), nullptr);
}

void X11ClipboardReader::Session::handleChange(Change change)
{
    m_lastOwner = change.owner;
    if (change.owner == XCB_NONE) {
        // The owner ended: an empty clipboard. An ended selection is no new
        // selection of the user's.
        if (!m_settles)
            m_deliver(ClipboardSnapshot{});
        return;
    }
    if (m_ours.owns(change.owner))
        return; // our own write, counted by the pasteboard when it was made
    if (change.time == XCB_CURRENT_TIME) {
        const std::optional<xcb_timestamp_t> now = serverTime();
        if (!now)
            return; // a newer change (read next), a stop, or a broken server
        change.time = *now;
    }
    std::optional<ClipboardSnapshot> snapshot = readSnapshot(change);
    if (snapshot)
        m_deliver(*snapshot);
}

std::optional<ClipboardSnapshot> X11ClipboardReader::Session::readSnapshot(const Change &change)
{
    m_requestor = createWindow();
    m_time = change.time;
    m_requestCount = 0;
    struct EndOfRead {
        Session *session;
        ~EndOfRead()
        {
            xcb_destroy_window(session->m_connection, session->m_requestor);
            xcb_flush(session->m_connection);
            session->m_requestor = XCB_NONE;
            session->m_waiting = {};
        }
    } endOfRead{this};

    const qint64 limit = m_sizeLimit.load();
    ClipboardSnapshot snapshot;
    snapshot.owner = change.owner;
    snapshot.timestamp = change.time;

    QByteArray targetList;
    const Fetch listed = fetch(m_targets, QStringLiteral("TARGETS"), limit, targetList);
    if (listed == Fetch::Abandoned)
        return std::nullopt;
    if (listed == Fetch::Ok) {
        std::vector<xcb_atom_t> atoms(size_t(targetList.size()) / sizeof(xcb_atom_t));
        if (!atoms.empty())
            std::memcpy(atoms.data(), targetList.constData(), atoms.size() * sizeof(xcb_atom_t));
        if (atoms.size() > size_t(MaxTargets)) {
            std::fprintf(stderr, "[-] the %s owner offers %zu targets; only the first %d are read\n",
                         m_what, atoms.size(), MaxTargets);
            atoms.resize(MaxTargets);
        }
        const QStringList names = atomNames(atoms);
        if (interrupted())
            return std::nullopt;
        QHash<QString, xcb_atom_t> atomOf;
        for (qsizetype i = 0; i < names.size(); ++i)
            atomOf.insert(names.at(i), atoms.at(size_t(i)));

        // Each target is asked for once per read, however often the type
        // mapping needs it.
        QHash<QString, QByteArray> read;
        qint64 used = 0;
        const auto readTarget = [&](const QString &name) -> QByteArray {
            const auto found = read.constFind(name);
            if (found != read.constEnd())
                return *found;
            QByteArray bytes;
            if (interrupted() || fetch(atomOf.value(name), name, limit - used, bytes) != Fetch::Ok)
                bytes.clear();
            used += bytes.size();
            read.insert(name, bytes);
            return bytes;
        };
        const QList<X11TypeMapping::TypeSource> sources =
            X11TypeMapping::typesForTargets(names, readTarget);
        for (const X11TypeMapping::TypeSource &source : sources) {
            const QByteArray bytes = readTarget(source.target);
            if (interrupted())
                return std::nullopt;
            const std::optional<QByteArray> data =
                X11TypeMapping::dataForType(source.type, source.target, bytes);
            if (!data || data->isEmpty())
                continue; // refused, given up, too large, or empty
            snapshot.types << source.type;
            snapshot.data.insert(source.type, *data);
        }
    }
    if (interrupted())
        return std::nullopt;

    // Still the same owner? A notice of any change made before the owner's
    // reply is here by now.
    const xcb_window_t owner = currentOwner();
    drainEvents();
    if (interrupted())
        return std::nullopt;
    if (owner != change.owner) {
        notice(Change{owner, XCB_CURRENT_TIME});
        return std::nullopt;
    }
    return snapshot;
}

X11ClipboardReader::Session::Fetch X11ClipboardReader::Session::fetch(xcb_atom_t target,
                                                                      const QString &name,
                                                                      qint64 budget,
                                                                      QByteArray &bytes)
{
    if (target == XCB_NONE)
        return Fetch::Failed;
    const xcb_atom_t propertyAtom = requestProperty(m_requestCount++);
    if (propertyAtom == XCB_NONE)
        return interrupted() ? Fetch::Abandoned : Fetch::Failed;
    m_waiting = {m_requestor, m_selection, target, propertyAtom, m_time};
    xcb_convert_selection(m_connection, m_requestor, m_selection, target, propertyAtom, m_time);
    xcb_flush(m_connection);

    xcb_selection_notify_event_t answer{};
    const Wait waited = waitFor(Clock::now() + NoProgressLimit, [&](const xcb_generic_event_t &event) {
        if (eventType(event) != XCB_SELECTION_NOTIFY)
            return false;
        const auto &notify = reinterpret_cast<const xcb_selection_notify_event_t &>(event);
        if (!m_waiting.isAnsweredBy(notify))
            return false;
        answer = notify;
        return true;
    });
    if (waited == Wait::Changed || waited == Wait::Stopped)
        return Fetch::Abandoned;
    if (waited == Wait::TimedOut) {
        std::fprintf(stderr, "[-] the %s owner did not answer for %s within 5 s\n", m_what,
                     qPrintable(name));
        return Fetch::Failed;
    }
    if (answer.property == XCB_NONE)
        return Fetch::Failed; // refused

    const XcbReply<xcb_get_property_reply_t> head = property(propertyAtom, false, 0);
    if (!head)
        return interrupted() ? Fetch::Abandoned : Fetch::Failed;
    if (head->type == m_incr)
        return readIncrementally(m_waiting, name, budget, bytes);
    const qint64 size = head->bytes_after;
    if (size > budget) {
        sayTooLarge(name, size, budget, m_sizeLimit.load());
        xcb_delete_property(m_connection, m_requestor, propertyAtom);
        xcb_flush(m_connection);
        return Fetch::Failed;
    }
    const XcbReply<xcb_get_property_reply_t> whole =
        property(propertyAtom, true, uint32_t((size + 3) / 4));
    if (!whole)
        return interrupted() ? Fetch::Abandoned : Fetch::Failed;
    bytes = QByteArray(static_cast<const char *>(xcb_get_property_value(whole.get())),
                       xcb_get_property_value_length(whole.get()));
    return Fetch::Ok;
}

// ICCCM's INCR: the owner announces a lower bound of the size, and sends
// the data in pieces, one each time the requestor deletes the property; an
// empty piece ends the transfer.
X11ClipboardReader::Session::Fetch X11ClipboardReader::Session::readIncrementally(
    const X11SelectionRequest &request, const QString &name, qint64 budget, QByteArray &bytes)
{
    const XcbReply<xcb_get_property_reply_t> announcement = property(request.property, false, 1);
    if (!announcement)
        return interrupted() ? Fetch::Abandoned : Fetch::Failed;
    qint64 announced = 0;
    if (announcement->format == 32 && xcb_get_property_value_length(announcement.get()) >= 4) {
        quint32 lowerBound;
        std::memcpy(&lowerBound, xcb_get_property_value(announcement.get()), sizeof lowerBound);
        announced = lowerBound;
    }
    if (announced > budget) {
        // Never started: the owner waits for a deletion that does not come,
        // until the requestor window goes at the end of this read.
        sayTooLarge(name, announced, budget, m_sizeLimit.load());
        return Fetch::Failed;
    }
    QByteArray received;
    // The announcement is the owner's word only: room for at most 64 MB is
    // made ahead, the rest as the pieces come.
    received.reserve(std::min<qint64>(announced, qint64(64) * 1024 * 1024));
    xcb_delete_property(m_connection, m_requestor, request.property);
    xcb_flush(m_connection);
    for (;;) {
        const Wait waited = waitFor(Clock::now() + NoProgressLimit, [&](const xcb_generic_event_t &event) {
            if (eventType(event) != XCB_PROPERTY_NOTIFY)
                return false;
            const auto &notify = reinterpret_cast<const xcb_property_notify_event_t &>(event);
            return notify.window == m_requestor && notify.atom == request.property
                && notify.state == XCB_PROPERTY_NEW_VALUE;
        });
        if (waited == Wait::Changed || waited == Wait::Stopped)
            return Fetch::Abandoned;
        if (waited == Wait::TimedOut) {
            std::fprintf(stderr, "[-] the %s owner stalled while sending %s (%s received)\n",
                         m_what, qPrintable(name), megabytes(received.size()).constData());
            return Fetch::Failed;
        }
        // Reading the whole piece deletes it, which asks for the next one.
        const XcbReply<xcb_get_property_reply_t> piece =
            property(request.property, true, std::numeric_limits<uint32_t>::max() / 4);
        if (!piece)
            return interrupted() ? Fetch::Abandoned : Fetch::Failed;
        const int length = xcb_get_property_value_length(piece.get());
        if (length == 0) {
            bytes = received;
            return Fetch::Ok;
        }
        if (received.size() + length > budget) {
            sayTooLarge(name, received.size() + length, budget, m_sizeLimit.load());
            return Fetch::Failed;
        }
        received.append(static_cast<const char *>(xcb_get_property_value(piece.get())), length);
    }
}

XcbReply<xcb_get_property_reply_t> X11ClipboardReader::Session::property(xcb_atom_t atom, bool remove,
                                                                         uint32_t longs)
{
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        m_connection, remove, m_requestor, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, longs);
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, nullptr));
    if (!reply && xcb_connection_has_error(m_connection))
        m_broken = true;
    return reply;
}

xcb_window_t X11ClipboardReader::Session::currentOwner()
{
    XcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr));
    if (!reply) {
        if (xcb_connection_has_error(m_connection))
            m_broken = true;
        return m_lastOwner;
    }
    return reply->owner;
}

// The server's time now, from the notice of a property change of our own:
// the time to ask an owner with when its own is not known.
std::optional<xcb_timestamp_t> X11ClipboardReader::Session::serverTime()
{
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_watchWindow, m_timeProperty,
                        XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(m_connection);
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    const Wait waited = waitFor(Clock::now() + ServerTimeLimit, [&](const xcb_generic_event_t &event) {
        if (eventType(event) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto &notify = reinterpret_cast<const xcb_property_notify_event_t &>(event);
        if (notify.window != m_watchWindow || notify.atom != m_timeProperty)
            return false;
        time = notify.time;
        return true;
    });
    if (waited != Wait::Got)
        return std::nullopt;
    return time;
}

xcb_window_t X11ClipboardReader::Session::createWindow()
{
    const xcb_window_t window = xcb_generate_id(m_connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, 0, window, m_root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    return window;
}

xcb_atom_t X11ClipboardReader::Session::intern(const char *name)
{
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, false, uint16_t(std::strlen(name)), name), nullptr));
    if (!reply) {
        if (xcb_connection_has_error(m_connection))
            m_broken = true;
        return XCB_NONE;
    }
    return reply->atom;
}

// The property of the n-th request of a read. The names are made once and
// used again by every read (each read has a window of its own), so the
// server's atoms do not grow with the number of reads.
xcb_atom_t X11ClipboardReader::Session::requestProperty(int index)
{
    while (int(m_propertyAtoms.size()) <= index) {
        const QByteArray name = "_TESSALINE_SELECTION_" + QByteArray::number(qulonglong(m_propertyAtoms.size()));
        const xcb_atom_t atom = intern(name.constData());
        if (atom == XCB_NONE)
            return XCB_NONE;
        m_propertyAtoms.push_back(atom);
    }
    return m_propertyAtoms[size_t(index)];
}

QStringList X11ClipboardReader::Session::atomNames(const std::vector<xcb_atom_t> &atoms)
{
    if (m_atomNames.size() > AtomNameCacheLimit)
        m_atomNames.clear();
    // All the questions first, then all the answers: one round trip.
    std::vector<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> asked;
    QSet<xcb_atom_t> askedAtoms;
    for (const xcb_atom_t atom : atoms) {
        if (atom == XCB_NONE || m_atomNames.contains(atom) || askedAtoms.contains(atom))
            continue;
        askedAtoms.insert(atom);
        asked.emplace_back(atom, xcb_get_atom_name(m_connection, atom));
    }
    for (const auto &[atom, cookie] : asked) {
        XcbReply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(m_connection, cookie, nullptr));
        // Atom names are Latin-1 by the protocol.
        m_atomNames.insert(atom, reply ? QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                                              xcb_get_atom_name_name_length(reply.get()))
                                       : QString());
    }
    if (xcb_connection_has_error(m_connection))
        m_broken = true;
    QStringList names;
    names.reserve(qsizetype(atoms.size()));
    for (const xcb_atom_t atom : atoms)
        names << m_atomNames.value(atom);
    return names;
}

X11ClipboardReader::X11ClipboardReader(X11ClientIds ours, Deliver deliver, Selection selection)
    : m_session(std::make_unique<Session>(ours, std::move(deliver), m_sizeLimit, selection))
{
    if (!m_session->open()) {
        m_session.reset();
        return;
    }
    m_thread = startSessionThread(*m_session, selection == Selection::Primary ? QStringLiteral("PRIMARY reader")
                                                                              : QStringLiteral("clipboard reader"));
}

X11ClipboardReader::~X11ClipboardReader()
{
    stop();
}

bool X11ClipboardReader::isRunning() const
{
    return m_thread != nullptr;
}

void X11ClipboardReader::stop()
{
    if (!m_thread)
        return;
    stopSessionThread(m_thread, *m_session);
    m_session.reset();
}
