#pragma once

#include <optional>

// The commands that a compositor's key binding (or a script) sends to the
// running Tessaline: where no program may grab keys for itself (sway and
// the other wlroots compositors), the user binds a key to
// "tessaline --show" in the compositor's configuration. They travel over
// our D-Bus service and end the calling process at once, so a binding
// costs no more than starting a small process.
namespace RemoteCommand {

struct Command {
    enum class Kind { Show, Quit, Paste };
    Kind kind = Kind::Show;
    int position = -1; // Paste: the clip window position, 0 to 11
};

// The command named by the arguments (--show, --quit, --paste N or
// --paste=N), nullopt when they name none. A --paste without a position from
// 0 to 11 is said on stderr and sets *usageError.
std::optional<Command> fromArguments(int argc, char **argv, bool *usageError);

enum class Outcome {
    Done,       // the running instance took the command
    NotRunning, // nobody owns our service name
    NoBus,      // no session bus to ask (said on stderr)
    Refused,    // it answered with an error (said on stderr)
};

// Sends the command on a private connection to the session bus and waits
// for the answer. Makes and drops its own QCoreApplication, so that the
// program may still start as usual afterwards.
Outcome send(const Command &command, int argc, char **argv);

} // namespace RemoteCommand
