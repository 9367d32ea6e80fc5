#include "X11LateAnswers.h"

#include "ClipMimeData.h"
#include "X11SessionThread.h"
#include "PictureConversions.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A reader that takes no piece of an INCR answer for this long is given up
// on (as readers give up on owners that stall).
constexpr auto NoProgressLimit = 5s;
// INCR pieces: large enough that a 4K picture takes a few dozen round
// trips, small enough that the server never holds much of it at once.
constexpr qsizetype PieceBytes = 1024 * 1024;

constexpr uint8_t SentEventBit = 0x80;

} // namespace

// One request taken from Qt: answered with the bytes of `target` among
// `made` once they are there, unless the content changed first.
struct LateRequest {
    xcb_selection_request_event_t request{};
    QString target;
    PictureConversions::Made made;
    quint64 generation = 0;
    // Told on the answer thread as the answer begins.
    std::function<void()> served;
};

// Everything below runs on the answer thread, apart from open(), add(),
// wake(), newGeneration(), requestStop() and breakConnection().
class X11LateAnswers::Session
{
public:
    ~Session();

    bool open();
    void run();

    void add(LateRequest request);
    // An encoding was made: the waiting requests are looked at again.
    void wake();
    // Requests taken from here on are for new content; those taken before
    // are refused when they could be answered.
    quint64 newGeneration();
    quint64 generation() const { return m_generation.load(); }
    void requestStop();
    void breakConnection();

private:
    // An INCR answer under way.
    struct Transfer {
        xcb_window_t requestor = XCB_NONE;
        xcb_atom_t property = XCB_NONE;
        xcb_atom_t type = XCB_NONE;
        QByteArray bytes;
        qsizetype sent = 0;
        Clock::time_point deadline;
    };

    void takeIncoming();
    void answerWhatIsReady();
    void answer(const LateRequest &late, const QByteArray &bytes);
    void refuse(const xcb_selection_request_event_t &request);
    void notify(const xcb_selection_request_event_t &request, xcb_atom_t property);
    void handleEvent(const xcb_generic_event_t &event);
    void sendNextPiece(Transfer &transfer);
    void dropTransfer(std::vector<Transfer>::iterator transfer);
    void dropExpiredTransfers();
    void watchRequestor(xcb_window_t requestor, bool watch);
    int pollTimeout() const;

    xcb_connection_t *m_connection = nullptr;
    int m_wakeFd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<quint64> m_generation{1};
    bool m_broken = false;

    std::mutex m_lock; // guards m_incoming
    std::deque<LateRequest> m_incoming;

    xcb_atom_t m_incr = XCB_NONE;
    qsizetype m_largestProperty = 0;
    std::vector<LateRequest> m_waiting;
    std::vector<Transfer> m_transfers;
};

X11LateAnswers::Session::~Session()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool X11LateAnswers::Session::open()
{
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        std::fprintf(stderr, "[-] the clipboard's picture answers cannot open the X display\n");
        return false;
    }
    const char incr[] = "INCR";
    XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, false, sizeof incr - 1, incr), nullptr));
    if (!atom)
        return false;
    m_incr = atom->atom;
    // In 4-byte units, BIG-REQUESTS included; a ChangeProperty request
    // takes 24 bytes of its own.
    m_largestProperty = qsizetype(xcb_get_maximum_request_length(m_connection)) * 4 - 24;
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return m_wakeFd >= 0 && m_largestProperty > 0 && !xcb_connection_has_error(m_connection);
}

void X11LateAnswers::Session::add(LateRequest request)
{
    {
        std::lock_guard lock(m_lock);
        m_incoming.push_back(std::move(request));
    }
    wake();
}

void X11LateAnswers::Session::wake()
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

quint64 X11LateAnswers::Session::newGeneration()
{
    const quint64 next = m_generation.fetch_add(1) + 1;
    wake();
    return next;
}

void X11LateAnswers::Session::requestStop()
{
    m_stop.store(true);
    wake();
}

void X11LateAnswers::Session::breakConnection()
{
    ::shutdown(xcb_get_file_descriptor(m_connection), SHUT_RDWR);
}

void X11LateAnswers::Session::run()
{
    while (!m_stop.load() && !m_broken) {
        takeIncoming();
        answerWhatIsReady();
        while (xcb_generic_event_t *raw = xcb_poll_for_event(m_connection)) {
            XcbReply<xcb_generic_event_t> event(raw);
            handleEvent(*event);
        }
        dropExpiredTransfers();
        xcb_flush(m_connection);
        if (xcb_connection_has_error(m_connection)) {
            m_broken = true;
            break;
        }
        pollfd fds[2] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        ::poll(fds, 2, pollTimeout());
        if (fds[1].revents & POLLIN) {
            uint64_t count;
            [[maybe_unused]] const ssize_t got = ::read(m_wakeFd, &count, sizeof count);
        }
    }
    if (m_broken) {
        if (!m_stop.load())
            std::fprintf(stderr, "[-] the clipboard's picture answers lost their X connection\n");
        return;
    }
    // Quitting: what still waits is refused; answers under way end here.
    takeIncoming();
    for (const LateRequest &late : std::as_const(m_waiting))
        refuse(late.request);
    m_waiting.clear();
    // A round trip, so that the server has handled the refusals before the
    // connection closes: sent just before the close, they were seen lost.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void X11LateAnswers::Session::takeIncoming()
{
    std::deque<LateRequest> incoming;
    {
        std::lock_guard lock(m_lock);
        incoming.swap(m_incoming);
    }
    for (LateRequest &late : incoming) {
        if (int(m_waiting.size()) >= MaxWaiting)
            refuse(late.request);
        else
            m_waiting.push_back(std::move(late));
    }
}

void X11LateAnswers::Session::answerWhatIsReady()
{
    const quint64 current = m_generation.load();
    std::vector<LateRequest> still;
    for (LateRequest &late : m_waiting) {
        if (late.generation != current) {
            refuse(late.request);
            continue;
        }
        const std::optional<QByteArray> bytes = late.made.readyBytesFor(late.target);
        if (!bytes) {
            still.push_back(std::move(late));
            continue;
        }
        answer(late, *bytes);
    }
    m_waiting = std::move(still);
}

void X11LateAnswers::Session::answer(const LateRequest &late, const QByteArray &bytes)
{
    const xcb_selection_request_event_t &request = late.request;
    if (bytes.isEmpty()) {
        refuse(request); // the picture could not be converted
        return;
    }
    // ICCCM: a requestor that names no property (an old client) is
    // answered in the property named like the target.
    const xcb_atom_t property = request.property != XCB_NONE ? request.property : request.target;
    if (bytes.size() <= m_largestProperty) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property,
                            request.target, 8, uint32_t(bytes.size()), bytes.constData());
        notify(request, property);
    } else {
        // INCR: the size first; then a piece each time the reader deletes
        // the property, and an empty piece at the end. The deletions are
        // watched from before the reader hears of the answer.
        watchRequestor(request.requestor, true);
        const uint32_t lowerBound = uint32_t(std::min<qsizetype>(bytes.size(), UINT32_MAX));
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, m_incr, 32, 1,
                            &lowerBound);
        notify(request, property);
        m_transfers.push_back({request.requestor, property, request.target, bytes, 0,
                               Clock::now() + NoProgressLimit});
    }
    if (late.served)
        late.served();
}

void X11LateAnswers::Session::notify(const xcb_selection_request_event_t &request, xcb_atom_t property)
{
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    char event[32] = {};
    std::memcpy(event, &notify, sizeof notify);
    xcb_send_event(m_connection, false, request.requestor, XCB_EVENT_MASK_NO_EVENT, event);
    xcb_flush(m_connection);
}

void X11LateAnswers::Session::refuse(const xcb_selection_request_event_t &request)
{
    // The ICCCM refusal: an answer that names no property.
    notify(request, XCB_NONE);
}

void X11LateAnswers::Session::handleEvent(const xcb_generic_event_t &event)
{
    // Errors (a reader whose window went while it was answered) end that
    // reader's transfer by its time limit.
    if ((event.response_type & ~SentEventBit) != XCB_PROPERTY_NOTIFY)
        return;
    const auto &change = reinterpret_cast<const xcb_property_notify_event_t &>(event);
    if (change.state != XCB_PROPERTY_DELETE)
        return;
    for (Transfer &transfer : m_transfers) {
        if (transfer.requestor == change.window && transfer.property == change.atom) {
            sendNextPiece(transfer);
            return;
        }
    }
}

void X11LateAnswers::Session::sendNextPiece(Transfer &transfer)
{
    const qsizetype length = std::min({PieceBytes, m_largestProperty, transfer.bytes.size() - transfer.sent});
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, transfer.requestor, transfer.property,
                        transfer.type, 8, uint32_t(length), transfer.bytes.constData() + transfer.sent);
    transfer.sent += length;
    transfer.deadline = Clock::now() + NoProgressLimit;
    if (length == 0) {
        // The empty piece is the end; nothing more is asked for.
        const auto it = std::find_if(m_transfers.begin(), m_transfers.end(),
                                     [&](const Transfer &t) { return &t == &transfer; });
        dropTransfer(it);
    }
    xcb_flush(m_connection);
}

void X11LateAnswers::Session::dropTransfer(std::vector<Transfer>::iterator transfer)
{
    const xcb_window_t requestor = transfer->requestor;
    m_transfers.erase(transfer);
    const bool more = std::any_of(m_transfers.cbegin(), m_transfers.cend(),
                                  [&](const Transfer &t) { return t.requestor == requestor; });
    if (!more)
        watchRequestor(requestor, false);
}

void X11LateAnswers::Session::dropExpiredTransfers()
{
    const auto now = Clock::now();
    for (auto it = m_transfers.begin(); it != m_transfers.end();) {
        if (it->deadline > now) {
            ++it;
            continue;
        }
        std::fprintf(stderr, "[-] a program stopped taking a picture from the clipboard (%lld of %lld bytes)\n",
                     qint64(it->sent), qint64(it->bytes.size()));
        dropTransfer(it);
        it = m_transfers.begin();
    }
}

void X11LateAnswers::Session::watchRequestor(xcb_window_t requestor, bool watch)
{
    // Only this connection's interest in the reader's window changes; the
    // reader's own stays as it is.
    const uint32_t mask = watch ? XCB_EVENT_MASK_PROPERTY_CHANGE : XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(m_connection, requestor, XCB_CW_EVENT_MASK, &mask);
}

int X11LateAnswers::Session::pollTimeout() const
{
    if (m_transfers.empty())
        return -1; // until the X server or the program has something
    Clock::time_point next = Clock::time_point::max();
    for (const Transfer &transfer : m_transfers)
        next = std::min(next, transfer.deadline);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
    return int(std::clamp<qint64>(left.count(), 0, 1000));
}

X11LateAnswers::X11LateAnswers(xcb_connection_t *qtConnection, QClipboard *clipboard, QObject *parent)
    : QObject(parent), m_qtConnection(qtConnection), m_clipboard(clipboard)
{
    auto session = std::make_unique<Session>();
    if (!session->open())
        return;
    m_session = std::move(session);
    m_clipboardAtom = intern("CLIPBOARD");
    m_thread = startSessionThread(*m_session, QStringLiteral("clipboard picture answers"));
    QCoreApplication::instance()->installNativeEventFilter(this);
    // Another program's copy: what waits for our content is refused then.
    if (clipboard) {
        QObject::connect(clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard)
                checkContent();
        });
    }
}

X11LateAnswers::~X11LateAnswers()
{
    // The filter takes itself off the application as it goes.
    QCoreApplication::instance()->removeNativeEventFilter(this);
    if (!m_thread)
        return;
    stopSessionThread(m_thread, *m_session);
    m_session.reset();
}

xcb_atom_t X11LateAnswers::intern(const char *name)
{
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_qtConnection, xcb_intern_atom(m_qtConnection, false, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_NONE);
}

void X11LateAnswers::follow(ClipMimeData *content)
{
    if (!m_session)
        return;
    m_content = content;
    if (content) {
        // The names are the same few for every picture (image/bmp, ...):
        // the server is asked about each once.
        for (const QString &target : content->madeTargets()) {
            if (std::find(m_madeTargets.cbegin(), m_madeTargets.cend(), target) != m_madeTargets.cend())
                continue;
            const xcb_atom_t atom = intern(target.toLatin1().constData());
            if (atom != XCB_NONE)
                m_madeTargets.insert(atom, target);
        }
        // Told on this thread; the content may outlive this object.
        content->onMade = [self = QPointer<X11LateAnswers>(this)] {
            if (self && self->m_session)
                self->m_session->wake();
        };
        QObject::connect(content, &QObject::destroyed, this, [this] { checkContent(); });
    }
    checkContent();
}

ClipMimeData *X11LateAnswers::contentStillOurs() const
{
    if (!m_content || !m_clipboard || m_clipboard->mimeData(QClipboard::Clipboard) != m_content.data())
        return nullptr;
    return m_content.data();
}

void X11LateAnswers::checkContent()
{
    const ClipMimeData *now = contentStillOurs();
    if (now == m_answeredContent)
        return;
    m_answeredContent = now;
    m_session->newGeneration();
}

bool X11LateAnswers::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~SentEventBit) != XCB_SELECTION_REQUEST)
        return false;
    const auto &request = *reinterpret_cast<const xcb_selection_request_event_t *>(event);
    if (request.selection != m_clipboardAtom || !m_content)
        return false;
    const auto name = m_madeTargets.constFind(request.target);
    if (name == m_madeTargets.constEnd())
        return false;
    std::optional<PictureConversions::Made> made = m_content->madeFor(*name);
    if (!made)
        return false; // stored as it is, or nothing to make it from: Qt answers
    LateRequest late;
    late.request = request;
    late.target = *name;
    late.made = std::move(*made);
    late.generation = m_session->generation();
    // The paste engine hears of the fetch when the answer begins, on this
    // thread, as it does of the requests that Qt answers.
    // (The answer thread is joined before this object goes.)
    late.served = [this, content = m_content, target = *name] {
        QMetaObject::invokeMethod(
            this,
            [content, target] {
                if (content && content->onServed)
                    content->onServed(target);
            },
            Qt::QueuedConnection);
    };
    m_session->add(std::move(late));
    return true;
}
