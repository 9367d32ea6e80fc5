/*
 * Opens its own connection to the Wayland compositor and collects the bound globals, the user's
 * keymap and the activated window from it. open() makes two round trips: the first lets onGlobal()
 * bind the interfaces, the second brings the events of the new objects. After that the socket
 * notifier drives readEvents(), and libwayland calls the static handlers, which get their
 * WaylandSeat back from the data pointer. Window details gather in m_windows as pending values and
 * take effect in onDone().
 */
#include "WaylandSeat.h"

#include "fake-input-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>

#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// The listeners are tables of plain functions; these forward to the members.
struct WaylandSeatListeners {
    // Static, because libwayland keeps a pointer to the table and not a copy, for as long as the
    // proxy lives.
    static const wl_registry_listener registry;
    static const wl_seat_listener seat;
    static const wl_keyboard_listener keyboard;
    static const zwlr_foreign_toplevel_manager_v1_listener toplevels;
    static const zwlr_foreign_toplevel_handle_v1_listener toplevel;
};

namespace {
// Events of no interest still need a function: libwayland aborts the process when an event meets a
// null entry.
void ignoreEnter(void *, wl_keyboard *, uint32_t, wl_surface *, wl_array *) {}
void ignoreLeave(void *, wl_keyboard *, uint32_t, wl_surface *) {}
void ignoreKey(void *, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t) {}
void ignoreModifiers(void *, wl_keyboard *, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void ignoreRepeat(void *, wl_keyboard *, int32_t, int32_t) {}
void ignoreTitle(void *, zwlr_foreign_toplevel_handle_v1 *, const char *) {}
void ignoreOutput(void *, zwlr_foreign_toplevel_handle_v1 *, wl_output *) {}
void ignoreParent(void *, zwlr_foreign_toplevel_handle_v1 *, zwlr_foreign_toplevel_handle_v1 *) {}
} // namespace

WaylandSeat *WaylandSeat::open(QObject *parent)
{
    // With a null name, wl_display_connect() falls back to a default socket when the variable is
    // unset; this check leaves quietly instead.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return nullptr;
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "[-] keyboard: cannot connect to the Wayland compositor (%s)\n",
                     std::strerror(errno));
        return nullptr;
    }
    auto *seat = new WaylandSeat(display, parent);
    // The globals, then the seat's capabilities and the first keymap and
    // toplevel list they bring.
    if (!seat->roundtrip() || !seat->roundtrip() || !seat->m_seat) {
        // A seat below version 5 ends here too, as onGlobal() does not bind it.
        std::fprintf(stderr, "[-] keyboard: the Wayland compositor offers no seat\n");
        delete seat;
        return nullptr;
    }
    return seat;
}

WaylandSeat::WaylandSeat(wl_display *display, QObject *parent)
    : QObject(parent), m_display(display)
{
    m_registry = wl_display_get_registry(m_display);
    // No event is dispatched before the first round trip, so a listener added here misses no
    // global.
    wl_registry_add_listener(m_registry, &WaylandSeatListeners::registry, this);
    m_notifier = new QSocketNotifier(wl_display_get_fd(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &WaylandSeat::readEvents);
    // What another read left queued is handled before the loop sleeps.
    if (auto *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            wl_display_dispatch_pending(m_display);
            // Requests stay in libwayland's buffer until flushed, and could otherwise sit there
            // for as long as the loop sleeps.
            wl_display_flush(m_display);
        });
}

WaylandSeat::~WaylandSeat()
{
    // The notifier goes before the socket it watches is closed, and the proxies go before the
    // display they belong to.
    delete m_notifier;
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it)
        zwlr_foreign_toplevel_handle_v1_destroy(it.key());
    if (m_toplevels)
        zwlr_foreign_toplevel_manager_v1_stop(m_toplevels);
    if (m_keyboard)
        wl_keyboard_release(m_keyboard);
    if (m_fakeInput)
        org_kde_kwin_fake_input_destroy(m_fakeInput);
    if (m_virtualKeyboards)
        zwp_virtual_keyboard_manager_v1_destroy(m_virtualKeyboards);
    if (m_seat)
        wl_seat_release(m_seat);
    wl_registry_destroy(m_registry);
    // Disconnecting does not send what is buffered, so the release requests go out first.
    wl_display_flush(m_display);
    wl_display_disconnect(m_display);
}

void WaylandSeat::onGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface,
                           uint32_t version)
{
    auto *self = static_cast<WaylandSeat *>(data);
    // The first suitable seat wins; a later one fails the m_seat test and is left unbound.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->m_seat && version >= 5) {
        // Version 5 for wl_seat.release and wl_keyboard.release.
        self->m_seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 5));
        wl_seat_add_listener(self->m_seat, &WaylandSeatListeners::seat, self);
    } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        self->m_virtualKeyboards = static_cast<zwp_virtual_keyboard_manager_v1 *>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0) {
        // Binds at most version 3, whose parent event is the last entry of the listener table: an
        // offer of 2 binds 2, an offer of 5 binds 3.
        self->m_toplevels = static_cast<zwlr_foreign_toplevel_manager_v1 *>(wl_registry_bind(
            registry, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min(version, 3u)));
        zwlr_foreign_toplevel_manager_v1_add_listener(self->m_toplevels,
                                                      &WaylandSeatListeners::toplevels, self);
    } else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
        // Version 4 brought keyboard_key.
        self->m_fakeInput = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
    }
}

void WaylandSeat::onGlobalRemove(void *, wl_registry *, uint32_t) {}

void WaylandSeat::onCapabilities(void *data, wl_seat *seat, uint32_t capabilities)
{
    auto *self = static_cast<WaylandSeat *>(data);
    // This event comes again whenever the capabilities change, so m_keyboard decides whether to
    // create, release or do nothing.
    const bool hasKeyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (hasKeyboard && !self->m_keyboard) {
        // The compositor answers a new keyboard object with its keymap, which arrives in
        // onKeymap().
        self->m_keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(self->m_keyboard, &WaylandSeatListeners::keyboard, self);
    } else if (!hasKeyboard && self->m_keyboard) {
        // The keymap last sent stays the best guess of the user's layout.
        wl_keyboard_release(self->m_keyboard);
        self->m_keyboard = nullptr;
    }
}

void WaylandSeat::onSeatName(void *, wl_seat *, const char *) {}

void WaylandSeat::onKeymap(void *data, wl_keyboard *, uint32_t format, int32_t fd, uint32_t size)
{
    auto *self = static_cast<WaylandSeat *>(data);
    // The descriptor is ours once received, so each path closes it. The limit is 16 << 20 =
    // 16777216 bytes; a keymap of exactly that size is still read.
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0 || size > (16u << 20)) {
        close(fd);
        return;
    }
    void *mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping outlives the descriptor.
    close(fd);
    if (mapped == MAP_FAILED)
        return;
    // The text ends with a NUL that is part of the size.
    QByteArray keymap(static_cast<const char *>(mapped), qsizetype(strnlen(static_cast<const char *>(mapped), size)));
    // keymap holds its own copy of the text, so the mapping can go.
    munmap(mapped, size);
    // An unchanged keymap emits nothing, and the text given to setOwnKeymap() does not displace
    // the user's layout in m_keymap.
    if (keymap.isEmpty() || keymap == self->m_ownKeymap || keymap == self->m_keymap)
        return;
    self->m_keymap = keymap;
    emit self->keymapChanged();
}

void WaylandSeat::onToplevel(void *data, zwlr_foreign_toplevel_manager_v1 *,
                             zwlr_foreign_toplevel_handle_v1 *handle)
{
    auto *self = static_cast<WaylandSeat *>(data);
    // Entered before its events are dispatched, because the handlers look the window up by handle
    // and skip an unknown one.
    self->m_windows.insert(handle, Toplevel());
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &WaylandSeatListeners::toplevel, self);
}

void WaylandSeat::onToplevelsFinished(void *data, zwlr_foreign_toplevel_manager_v1 *manager)
{
    auto *self = static_cast<WaylandSeat *>(data);
    zwlr_foreign_toplevel_manager_v1_destroy(manager);
    // Cleared so that the destructor does not send stop through a destroyed proxy.
    self->m_toplevels = nullptr;
}

// Stores the name as pending only; activatedAppId() does not see it before onDone(), so a name and
// state that change together are never seen half changed.
void WaylandSeat::onAppId(void *data, zwlr_foreign_toplevel_handle_v1 *handle, const char *appId)
{
    auto *self = static_cast<WaylandSeat *>(data);
    const auto it = self->m_windows.find(handle);
    if (it != self->m_windows.end())
        it->pendingAppId = QString::fromUtf8(appId);
}

void WaylandSeat::onState(void *data, zwlr_foreign_toplevel_handle_v1 *handle, wl_array *state)
{
    auto *self = static_cast<WaylandSeat *>(data);
    const auto it = self->m_windows.find(handle);
    if (it == self->m_windows.end())
        return;
    // The array lists the states that hold now, so a missing entry means the window is not active.
    bool activated = false;
    const auto *values = static_cast<const uint32_t *>(state->data);
    // The size is in bytes: 8 bytes are two states, and an empty array runs no pass.
    for (size_t i = 0; i < state->size / sizeof(uint32_t); ++i) {
        if (values[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)
            activated = true;
    }
    it->pendingActivated = activated;
}

void WaylandSeat::onDone(void *data, zwlr_foreign_toplevel_handle_v1 *handle)
{
    auto *self = static_cast<WaylandSeat *>(data);
    const auto it = self->m_windows.find(handle);
    if (it == self->m_windows.end())
        return;
    // Compared before the copies below, which would make both sides equal. A focus change can
    // reach listeners as two signals, one from the window that loses it and one from the window
    // that gains it.
    const bool changed = it->activated != it->pendingActivated || it->appId != it->pendingAppId;
    it->appId = it->pendingAppId;
    it->activated = it->pendingActivated;
    if (changed)
        emit self->activatedChanged();
}

void WaylandSeat::onClosed(void *data, zwlr_foreign_toplevel_handle_v1 *handle)
{
    auto *self = static_cast<WaylandSeat *>(data);
    // Read before the entry is removed. The removal then comes before the signal, so a listener
    // that asks activatedAppId() no longer finds the closed window.
    const bool wasActivated = self->m_windows.value(handle).activated;
    self->m_windows.remove(handle);
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
    if (wasActivated)
        emit self->activatedChanged();
}

const wl_registry_listener WaylandSeatListeners::registry = {&WaylandSeat::onGlobal,
                                                            &WaylandSeat::onGlobalRemove};
const wl_seat_listener WaylandSeatListeners::seat = {&WaylandSeat::onCapabilities, &WaylandSeat::onSeatName};
const wl_keyboard_listener WaylandSeatListeners::keyboard = {
    &WaylandSeat::onKeymap, ignoreEnter, ignoreLeave, ignoreKey, ignoreModifiers, ignoreRepeat};
const zwlr_foreign_toplevel_manager_v1_listener WaylandSeatListeners::toplevels = {
    &WaylandSeat::onToplevel, &WaylandSeat::onToplevelsFinished};
// Entries follow the protocol's event order, not their names. ignoreOutput stands twice because
// output enter and output leave take the same arguments.
const zwlr_foreign_toplevel_handle_v1_listener WaylandSeatListeners::toplevel = {
    ignoreTitle, &WaylandSeat::onAppId, ignoreOutput, ignoreOutput, &WaylandSeat::onState,
    &WaylandSeat::onDone, &WaylandSeat::onClosed, ignoreParent};

QString WaylandSeat::activatedAppId() const
{
    // An empty answer means that no window is active or that the active one has given no app id.
    for (const Toplevel &window : m_windows) {
        if (window.activated)
            return window.appId;
    }
    return {};
}

bool WaylandSeat::roundtrip()
{
    // Blocks until the compositor has handled all earlier requests. Handlers run meanwhile, so
    // keymapChanged() and activatedChanged() can be emitted from inside this call.
    if (wl_display_roundtrip(m_display) < 0)
        return false;
    // Events read along with the answer wait in the queue, where the socket
    // notifier would not see them.
    wl_display_dispatch_pending(m_display);
    return true;
}

void WaylandSeat::flush()
{
    // Sends without waiting for an answer, unlike roundtrip().
    wl_display_flush(m_display);
}

void WaylandSeat::readEvents()
{
    if (wl_display_dispatch(m_display) < 0) {
        std::fprintf(stderr, "[-] keyboard: the connection to the Wayland compositor broke (%s)\n",
                     std::strerror(errno));
        // A broken socket keeps reporting itself readable, so the notifier would fire without end.
        m_notifier->setEnabled(false);
        return;
    }
    // Sends the requests that the handlers have just queued.
    wl_display_flush(m_display);
}
