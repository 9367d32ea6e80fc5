#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_keyboard;
struct zwp_virtual_keyboard_manager_v1;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;
struct org_kde_kwin_fake_input;
class QSocketNotifier;

// Our own connection to the Wayland compositor, on the main thread, for what
// the keyboard services need and Qt does not give: the seat's keymap (the
// layout the user types with), the globals that let a client type into
// other programs (wlroots' virtual keyboard, KWin's fake input), and the
// list of toplevel windows with the one in front (wlroots' foreign toplevel
// manager). Events are read as they come, through a socket notifier.
class WaylandSeat : public QObject
{
    Q_OBJECT
public:
    // nullptr without WAYLAND_DISPLAY or a compositor to talk to (said on
    // stderr).
    static WaylandSeat *open(QObject *parent = nullptr);
    ~WaylandSeat() override;

    wl_display *display() const { return m_display; }
    wl_seat *seat() const { return m_seat; }
    zwp_virtual_keyboard_manager_v1 *virtualKeyboardManager() const { return m_virtualKeyboards; }
    org_kde_kwin_fake_input *fakeInput() const { return m_fakeInput; }
    bool listsToplevels() const { return m_toplevels != nullptr; }

    // The text of the keymap that the seat's keyboard uses now (XKB v1
    // format), as the compositor last sent it; empty until it has.
    QByteArray keymap() const { return m_keymap; }
    // A keymap text of our own that the seat may echo back once our virtual
    // keyboard types (wlroots sends the active keyboard's keymap to every
    // client): it is not taken as the user's.
    void setOwnKeymap(const QByteArray &keymap) { m_ownKeymap = keymap; }

    // The app_id of the toplevel window that has the keyboard now, when the
    // compositor lists toplevels; empty when unknown or none.
    QString activatedAppId() const;

    // Sends what is queued and waits until the compositor has answered all
    // of it (its events are handled meanwhile). False when the connection
    // broke.
    bool roundtrip();
    // Sends what is queued, without waiting.
    void flush();

signals:
    void keymapChanged();
    // The window in front changed (see activatedAppId()).
    void activatedChanged();

private:
    friend struct WaylandSeatListeners;
    struct Toplevel {
        QString appId;
        bool activated = false;
        // Changes since the last done event.
        QString pendingAppId;
        bool pendingActivated = false;
    };

    explicit WaylandSeat(wl_display *display, QObject *parent);
    void readEvents();

    static void onGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface,
                         uint32_t version);
    static void onGlobalRemove(void *data, wl_registry *registry, uint32_t name);
    static void onCapabilities(void *data, wl_seat *seat, uint32_t capabilities);
    static void onSeatName(void *data, wl_seat *seat, const char *name);
    static void onKeymap(void *data, wl_keyboard *keyboard, uint32_t format, int32_t fd, uint32_t size);
    static void onToplevel(void *data, zwlr_foreign_toplevel_manager_v1 *manager,
                           zwlr_foreign_toplevel_handle_v1 *handle);
    static void onToplevelsFinished(void *data, zwlr_foreign_toplevel_manager_v1 *manager);
    static void onAppId(void *data, zwlr_foreign_toplevel_handle_v1 *handle, const char *appId);
    static void onState(void *data, zwlr_foreign_toplevel_handle_v1 *handle, struct wl_array *state);
    static void onDone(void *data, zwlr_foreign_toplevel_handle_v1 *handle);
    static void onClosed(void *data, zwlr_foreign_toplevel_handle_v1 *handle);

    wl_display *m_display;
    wl_registry *m_registry = nullptr;
    wl_seat *m_seat = nullptr;
    wl_keyboard *m_keyboard = nullptr;
    zwp_virtual_keyboard_manager_v1 *m_virtualKeyboards = nullptr;
    zwlr_foreign_toplevel_manager_v1 *m_toplevels = nullptr;
    org_kde_kwin_fake_input *m_fakeInput = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_keymap;
    QByteArray m_ownKeymap;
    QHash<zwlr_foreign_toplevel_handle_v1 *, Toplevel> m_windows;
};
