#pragma once

#include <optional>

// The options that answer without starting Tessaline: --help and --version
// print and end the program before any window, X connection or D-Bus name
// is touched, so they neither start nor signal an instance. Every other
// argument is left to Qt (-display, -platform, ...).
namespace CommandLine {

// Prints the answer to an informational option; answers the exit status,
// or nullopt when the program should start.
std::optional<int> answerWithoutStarting(int argc, char **argv);

} // namespace CommandLine
