// Stands in for a compositing manager: owns the selection _NET_WM_CM_S<n>
// of the default screen, as a real compositor does while it runs, and
// composites nothing. Prints "owning" once the selection is taken and keeps
// it until it is stopped.
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main()
{
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "[-] compositor_standin: no X display\n");
        return 1;
    }
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen; ++i)
        xcb_screen_next(&roots);
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.c_str()), nullptr);
    if (!atom)
        return 1;
    // The selection is owned by a window of ours that is never mapped.
    const xcb_window_t owner = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, owner, roots.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(connection, owner, atom->atom, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t *check = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    if (!check || check->owner != owner) {
        std::fprintf(stderr, "[-] compositor_standin: could not take %s\n", name.c_str());
        return 1;
    }
    std::printf("owning\n");
    std::fflush(stdout);
    // Stopping the process closes the connection, which gives the selection up.
    for (;;)
        pause();
}
