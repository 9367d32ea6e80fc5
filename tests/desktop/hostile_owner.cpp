// A clipboard owner that misbehaves on purpose, as an ordinary X client:
//
//   hostile_owner silent        takes the CLIPBOARD and never answers
//   hostile_owner incr-stall    offers UTF8_STRING, starts sending it with
//                               INCR and never sends a piece
//   hostile_owner many-targets  offers 5,000 targets, each answered with
//                               its own name
//   hostile_owner churn         moves the CLIPBOARD between two windows of
//                               its own 1,000 times a second for 5 s; both
//                               offer the same text
//   hostile_owner slow          offers text/html and UTF8_STRING; answers
//                               text/html 6 s after it is asked for, and
//                               UTF8_STRING 3 s after it is asked for
//
// Says "owning" on stdout once it holds the selection, then serves until
// another program takes the clipboard or 30 s have passed.

#include <xcb/xcb.h>

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// main fills these in before the first request is served, and the helpers below use them without
// checks.
xcb_connection_t *connection;
xcb_atom_t clipboardAtom, targetsAtom, utf8Atom, htmlAtom, incrAtom, atomAtom;

// Waits for the server's reply, so each call costs a round trip. The false argument lets the
// server create an atom that does not exist yet. A failed request gives XCB_NONE.
xcb_atom_t intern(const std::string &name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, uint16_t(name.size()), name.c_str()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

// The window serves as an identity that can own a selection and is never mapped. An input-only
// window must have depth 0 and border width 0, hence the two zeros around its geometry.
xcb_window_t makeWindow(xcb_window_t root)
{
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, 0, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    return window;
}

// Writes the answer into the requestor's property (unless refused) and
// tells the requestor, echoing its request.
void answer(const xcb_selection_request_event_t &request, xcb_atom_t type, int format,
            const void *data, uint32_t units, bool refuse = false)
{
    // Old clients may send no property; by the X selection convention the target's atom then names
    // the property to write.
    xcb_atom_t property = request.property == XCB_NONE ? request.target : request.property;
    if (refuse)
        property = XCB_NONE;
    else
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, type,
                            uint8_t(format), units, data);
    // Sent after the property is written, because the requestor reads the property as soon as this
    // event arrives. A property of XCB_NONE in it means the conversion was refused.
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(connection, false, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&notify));
    // Without the flush the answer could stay in the output buffer while main waits in poll.
    xcb_flush(connection);
}

void answerTargets(const xcb_selection_request_event_t &request, const std::vector<xcb_atom_t> &targets)
{
    // The count is in 32-bit units, not bytes: the three targets of slow mode are 3 units, 12
    // bytes.
    answer(request, atomAtom, 32, targets.data(), uint32_t(targets.size()));
}

void answerText(const xcb_selection_request_event_t &request, const std::string &text)
{
    // The text is given the type that was asked for. In format 8 a unit is one byte, so "SECOND"
    // counts 6.
    answer(request, request.target, 8, text.data(), uint32_t(text.size()));
}

// An answer to be sent later, in slow mode. The request is held as a copy because the event it
// came in is freed at the end of its turn in the loop.
struct Scheduled {
    Clock::time_point when;
    xcb_selection_request_event_t request;
    std::string text;
};

} // namespace

int main(int argc, char **argv)
{
    // No argument gives an empty mode, which matches none of the names and ends with the usage
    // text and status 2, before any connection is made.
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "silent" && mode != "incr-stall" && mode != "many-targets" && mode != "churn"
        && mode != "slow") {
        std::fprintf(stderr, "usage: %s silent|incr-stall|many-targets|churn|slow\n", argv[0]);
        return 2;
    }
    int screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "[-] hostile_owner: no X display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    clipboardAtom = intern("CLIPBOARD");
    targetsAtom = intern("TARGETS");
    utf8Atom = intern("UTF8_STRING");
    htmlAtom = intern("text/html");
    incrAtom = intern("INCR");
    atomAtom = XCB_ATOM_ATOM;

    // The list sent in answer to TARGETS; it names TARGETS itself first.
    std::vector<xcb_atom_t> targets{targetsAtom};
    if (mode == "slow") {
        targets.push_back(htmlAtom);
        targets.push_back(utf8Atom);
    } else if (mode == "many-targets") {
        targets.push_back(utf8Atom);
        // The 5,000 requests are sent first and the replies collected afterwards. Waiting for each
        // reply in turn would cost 5,000 round trips before the clipboard is taken. With TARGETS
        // and UTF8_STRING the full list has 5,002 atoms; a name without a reply is left out.
        std::vector<xcb_intern_atom_cookie_t> cookies;
        for (int i = 0; i < 5000; ++i) {
            const std::string name = "application/x-tessaline-hostile-" + std::to_string(i);
            cookies.push_back(xcb_intern_atom(connection, false, uint16_t(name.size()), name.c_str()));
        }
        for (const xcb_intern_atom_cookie_t cookie : cookies) {
            xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
            if (reply)
                targets.push_back(reply->atom);
            std::free(reply);
        }
    } else {
        targets.push_back(utf8Atom);
    }

    // The second window is used in churn mode alone; current is the index of the one that last
    // took the selection.
    const xcb_window_t windows[2] = {makeWindow(root), makeWindow(root)};
    int current = 0;
    xcb_set_selection_owner(connection, windows[current], clipboardAtom, XCB_CURRENT_TIME);
    xcb_flush(connection);
    std::printf("owning\n");
    // Output to a pipe is buffered, so without the flush a program waiting for this line would not
    // see it while the loop runs.
    std::fflush(stdout);

    const auto start = Clock::now();
    const auto end = start + 30s;
    const auto churnEnd = start + 5s;
    auto nextChurn = start + 1ms;
    std::vector<Scheduled> scheduled;

    for (;;) {
        const auto now = Clock::now();
        if (now >= end)
            break;
        if (mode == "churn" && now < churnEnd && now >= nextChurn) {
            current = 1 - current;
            xcb_set_selection_owner(connection, windows[current], clipboardAtom, XCB_CURRENT_TIME);
            xcb_flush(connection);
            // Counted from the planned time and not from now, so a late pass is made up for: after
            // a delay of 3 ms the next passes switch one after another until the plan is caught
            // up.
            nextChurn += 1ms;
        }
        for (auto it = scheduled.begin(); it != scheduled.end();) {
            if (it->when <= now) {
                answerText(it->request, it->text);
                // erase returns the entry after the removed one, so the iterator moves on without
                // a step of its own.
                it = scheduled.erase(it);
            } else {
                ++it;
            }
        }
        // Acted on after the queue is drained, so requests waiting behind a clear event are still
        // handled.
        bool lost = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            // The top bit marks an event sent by another client with SendEvent; masking it off
            // leaves the plain type. X errors arrive here too, with type 0, and are dropped.
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_SELECTION_CLEAR) {
                const auto *clear = reinterpret_cast<xcb_selection_clear_event_t *>(event);
                // Our own other window taking over is no loss.
                const xcb_window_t owner = windows[current];
                // In churn mode a clear event counts once the five seconds are over, and then just
                // for the current window. Before that it is passed over and the switching goes on.
                lost = lost || (mode != "churn" && clear->owner == owner)
                    || (mode == "churn" && Clock::now() >= churnEnd && clear->owner == owner);
            } else if (type == XCB_SELECTION_REQUEST) {
                const auto request = *reinterpret_cast<xcb_selection_request_event_t *>(event);
                if (mode == "silent") {
                    // Never answers, not even TARGETS.
                } else if (request.target == targetsAtom) {
                    answerTargets(request, targets);
                } else if (mode == "incr-stall" && request.target == utf8Atom) {
                    // Announces 1 MB in pieces, then waits for nothing.
                    const uint32_t size = 1024 * 1024;
                    // The property holds one 32-bit number, 1,048,576. A receiver asks for the
                    // first piece by deleting the property, but this client never selects property
                    // events on the receiver's window, so it does not notice and the transfer
                    // stays open.
                    answer(request, incrAtom, 32, &size, 1);
                } else if (mode == "slow" && request.target == htmlAtom) {
                    // Each delay runs from its own request. HTML asked for at 0 s is due at 6 s
                    // and text asked for at 1 s is due at 4 s, so the later request can be
                    // answered first.
                    scheduled.push_back({Clock::now() + 6s, request, "<b>FIRST</b>"});
                } else if (mode == "slow" && request.target == utf8Atom) {
                    scheduled.push_back({Clock::now() + 3s, request, "SECOND"});
                } else if (mode == "churn" && request.target == utf8Atom) {
                    answerText(request, "churned text");
                } else if (mode == "many-targets") {
                    xcb_get_atom_name_reply_t *name = xcb_get_atom_name_reply(
                        connection, xcb_get_atom_name(connection, request.target), nullptr);
                    // The name from the server has no terminating zero, so its length is passed
                    // along. Asking for "application/x-tessaline-hostile-7" returns those 33
                    // bytes; if the name can't be fetched the answer is empty text.
                    const std::string text = request.target == utf8Atom
                        ? std::string("many targets")
                        : name ? std::string(xcb_get_atom_name_name(name),
                                             size_t(xcb_get_atom_name_name_length(name)))
                               : std::string();
                    std::free(name);
                    answerText(request, text);
                } else {
                    // Other targets are refused, text/html in churn mode for example, so the
                    // requestor gets an answer and need not wait for a timeout.
                    answer(request, XCB_NONE, 8, nullptr, 0, true);
                }
            }
            std::free(event);
        }
        if (lost || xcb_connection_has_error(connection))
            break;
        // poll wakes early when the server sends something and otherwise after 20 ms, so a
        // scheduled answer goes out at most about that much late. During the churn it does not
        // wait at all.
        pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&fd, 1, mode == "churn" && Clock::now() < churnEnd ? 0 : 20);
        if (mode == "churn" && Clock::now() < churnEnd) {
            // 200,000 ns is 0.2 ms, short enough to look at the clock several times per 1 ms
            // switch without spinning.
            const timespec pause{0, 200 * 1000};
            nanosleep(&pause, nullptr);
        }
    }
    // Closing the connection destroys the windows and gives up a selection they still own. Answers
    // still scheduled are never sent.
    xcb_disconnect(connection);
    return 0;
}
