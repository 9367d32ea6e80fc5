#pragma once

#include <optional>

// The command line. --help and --version print and end the program before
// any window, X connection or D-Bus name is touched, so they neither start
// nor signal an instance. --show, --quit and --paste N are commands for the
// running instance (RemoteCommand sends them). A few of Qt's own options
// (-display, -platform, ...) are passed on to Qt; anything else is refused
// with the usage.
namespace CommandLine {

// Prints the answer to an informational option or the usage after an
// unknown option; answers the exit status (0 after --help or --version, 2
// for an unknown option), or nullopt when the program should go on.
std::optional<int> answerWithoutStarting(int argc, char **argv);

// Before the application object is made: a display that Qt's X11 platform
// could not open is said in one line ("Tessaline needs an X11 display;
// DISPLAY is not set") and answered with status 1, where Qt would abort.
std::optional<int> refuseWithoutDisplay(int argc, char **argv);

} // namespace CommandLine
