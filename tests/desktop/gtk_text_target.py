# A GTK 3 program that a paste lands in: one text view with the keyboard,
# whose text is written to the file named by the first argument five times
# a second, so that a test reads back what arrived.
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402

out = sys.argv[1]
GLib.set_prgname("gtk-text-target")
window = Gtk.Window(title="GTK target")
window.set_default_size(420, 160)
view = Gtk.TextView()
window.add(view)


def dump():
    buffer = view.get_buffer()
    with open(out, "w", encoding="utf-8") as f:
        f.write(buffer.get_text(buffer.get_start_iter(), buffer.get_end_iter(), True))
    return True


GLib.timeout_add(200, dump)
window.connect("destroy", Gtk.main_quit)
window.show_all()
view.grab_focus()
Gtk.main()
