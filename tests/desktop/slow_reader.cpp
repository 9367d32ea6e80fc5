// A program that pastes slowly, as an ordinary X client: asks the CLIPBOARD
// owner for a target and, when the data comes in INCR pieces, waits before
// taking each piece.
//
//   slow_reader <target> <output file> [milliseconds per piece, default 30]
//
// Writes what it received to the file and prints its size; exits 1 when
// the owner refuses or stops sending for 10 s.

#include <xcb/xcb.h>

#include <poll.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Shared by the helpers below, so main() must connect before it calls intern(), waitFor() or
// readProperty().
xcb_connection_t *connection;

// Waits for the server's reply and creates the atom if it does not exist yet; without a reply the
// result is XCB_NONE.
xcb_atom_t intern(const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

// The next event of the given type, or null after 10 s.
xcb_generic_event_t *waitFor(uint8_t type, xcb_window_t window, xcb_atom_t property)
{
    // One deadline covers the whole call, so unrelated events do not extend the wait, but each new
    // call gets a fresh 10 s.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        // Events that xcb has already queued no longer make the socket readable, so the queue is
        // drained before poll().
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            // Masks off the bit that marks events sent with SendEvent, as a selection owner's
            // SelectionNotify is.
            const uint8_t got = event->response_type & 0x7f;
            if (got == type && type == XCB_SELECTION_NOTIFY)
                return event;
            if (got == type && type == XCB_PROPERTY_NOTIFY) {
                const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
                if (notify->window == window && notify->atom == property
                    && notify->state == XCB_PROPERTY_NEW_VALUE)
                    return event;
            }
            // Events that do not match are dropped. While main() waits for the SelectionNotify,
            // this discards the notice of the owner writing the INCR property, which would
            // otherwise pass for a first piece.
            std::free(event);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(connection))
            return nullptr;
        pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&fd, 1, int(left.count()));
    }
}

// The caller frees the reply. The length is in 4-byte units, so 0x3fffffff allows 4,294,967,292
// bytes and the value comes in one reply.
xcb_get_property_reply_t *readProperty(xcb_window_t window, xcb_atom_t property, bool remove)
{
    return xcb_get_property_reply(
        connection,
        xcb_get_property(connection, remove, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x3fffffff),
        nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <target> <output file> [ms per piece]\n", argv[0]);
        return 2;
    }
    const char *target = argv[1];
    const char *output = argv[2];
    const long pause = argc > 3 ? std::atol(argv[3]) : 30;
    int screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection))
        return 1;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The number comes from the display name: for ":0.1" it is 1, and the iterator moves on once.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t window = xcb_generate_id(connection);
    // The INCR loop depends on these events, as each piece is announced by a PropertyNotify on
    // this window.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, 0, window, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t property = intern("SLOW_READER_DATA");
    const xcb_atom_t incr = intern("INCR");
    xcb_convert_selection(connection, window, intern("CLIPBOARD"), intern(target), property,
                          XCB_CURRENT_TIME);
    // waitFor() only reads, so the request has to be pushed out here.
    xcb_flush(connection);

    xcb_generic_event_t *answer = waitFor(XCB_SELECTION_NOTIFY, window, property);
    // An owner that refuses the target answers with the property set to None.
    if (!answer || reinterpret_cast<xcb_selection_notify_event_t *>(answer)->property == XCB_NONE) {
        std::fprintf(stderr, "[-] slow_reader: no answer\n");
        return 1;
    }
    std::free(answer);

    std::string data;
    int pieces = 0;
    xcb_get_property_reply_t *head = readProperty(window, property, false);
    if (head && head->type == incr) {
        // Deleting the INCR property tells the owner to start sending.
        xcb_delete_property(connection, window, property);
        xcb_flush(connection);
        for (;;) {
            xcb_generic_event_t *event = waitFor(XCB_PROPERTY_NOTIFY, window, property);
            if (!event) {
                std::fprintf(stderr, "[-] slow_reader: the owner stopped after %zu bytes\n", data.size());
                return 1;
            }
            std::free(event);
            // Splits the pause for nanosleep(): 1500 ms becomes 1 s and 500,000,000 ns.
            const timespec wait{pause / 1000, (pause % 1000) * 1000000};
            nanosleep(&wait, nullptr);
            // Reading also deletes the property, which asks for the next piece; sleeping before it
            // is what holds the owner back.
            xcb_get_property_reply_t *piece = readProperty(window, property, true);
            const int length = piece ? xcb_get_property_value_length(piece) : 0;
            if (length > 0)
                data.append(static_cast<const char *>(xcb_get_property_value(piece)), size_t(length));
            std::free(piece);
            xcb_flush(connection);
            // A zero-length piece marks the end of an INCR transfer and is not counted.
            if (length == 0)
                break;
            ++pieces;
        }
    } else if (head) {
        // The answer fitted into one property, so the piece count stays 0.
        data.assign(static_cast<const char *>(xcb_get_property_value(head)),
                    size_t(xcb_get_property_value_length(head)));
    }
    std::free(head);

    FILE *out = std::fopen(output, "wb");
    if (!out || std::fwrite(data.data(), 1, data.size(), out) != data.size())
        return 1;
    std::fclose(out);
    std::printf("%zu bytes in %d pieces\n", data.size(), pieces);
    xcb_disconnect(connection);
    return 0;
}
