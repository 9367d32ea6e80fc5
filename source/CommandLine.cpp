/*
 * Vets the arguments before the program starts. One walk, in answerWithoutStarting(), ends at
 * help, version or an option it does not know; the other, in refuseWithoutDisplay(), picks out the
 * display and platform and asks whether that X display can be used. Both look arguments up in the
 * same table through optionNamed() and step over an option's value in the same way. An exit status
 * tells the caller to stop, nullopt to go on. Commands for a running instance are let through
 * here, not carried out.
 */
#include "CommandLine.h"

#include "Preferences.h"
#include "VuvuRozuzUva.h"
#include "X11DisplayCheck.h"

#include <QByteArray>

#include <cstdio>
#include <cstring>

namespace CommandLine {

namespace {

// Decides what answerWithoutStarting() does with an option: Help and Version are answered on the
// spot, the other two are let through for later code to act on.
enum class Action { Help, Version, ForRunningInstance, ForQt };

// Every option the program takes, one row each. Qt reads its own options
// with one dash or two; they are listed so that they are not refused.
struct Option
{
    const char *name;      // with two dashes
    const char *shortName; // with one dash, or nullptr
    Action action;
    // Both walks skip the argument after such an option. A wrong flag here would make a value be
    // refused as an unknown option, or make a real option be swallowed as a value.
    bool takesValue;
};

// An option without a row here ends the program with status 2, so a new one needs a row even when
// other code reads it.
constexpr Option options[] = {
    {"--help", "-h", Action::Help, false},
    {"--version", "-v", Action::Version, false},
    {"--show", nullptr, Action::ForRunningInstance, false},
    {"--quit", nullptr, Action::ForRunningInstance, false},
    {"--paste", nullptr, Action::ForRunningInstance, true},
    {"--display", "-display", Action::ForQt, true},
    {"--platform", "-platform", Action::ForQt, true},
    {"--platformtheme", "-platformtheme", Action::ForQt, true},
    {"--style", "-style", Action::ForQt, true},
    {"--name", "-name", Action::ForQt, true},
};

// The option an argument names; *inlineValue is set for "--name=value".
const Option *optionNamed(const char *arg, bool *inlineValue)
{
    *inlineValue = false;
    for (const Option &option : options) {
        const size_t length = std::strlen(option.name);
        if (std::strcmp(arg, option.name) == 0
            || (option.shortName && std::strcmp(arg, option.shortName) == 0))
            return &option;
        // When the first `length` characters agree, arg[length] is at worst the terminator, so it
        // can be read. The '=' test keeps prefixes apart: "--platformtheme" agrees with
        // "--platform" for 10 characters, but arg[10] is 't', so the search goes on to its own
        // row. "--help=x" matches nothing, as --help takes no value.
        if (option.takesValue && std::strncmp(arg, option.name, length) == 0 && arg[length] == '=') {
            *inlineValue = true;
            return &option;
        }
    }
    return nullptr;
}

// The option list in this text is written by hand, not built from the table, so a new option has
// to be added in both places.
void printUsage(std::FILE *stream, const char *program)
{
    // The hot keys as stored now, read without writing any setting.
    const Preferences defaults(QStringLiteral("Tessaline"));
    const QByteArray open = PrefAccess::openHotKeyTextIn(defaults).toUtf8();
    const QByteArray quit = PrefAccess::quitHotKeyTextIn(defaults).toUtf8();
    std::fprintf(stream,
                 "Usage: %s [--help] [--version] [--show | --quit | --paste N]\n"
                 "\n"
                 "Keeps a history of the clipboard of this X11 desktop and pastes any clip\n"
                 "of it back into the program you type in.\n"
                 "\n"
                 "  %s  shows the clip window\n"
                 "  %s  quits Tessaline\n"
                 "\n"
                 "Options:\n"
                 "  -h, --help     print this help and exit\n"
                 "  -v, --version  print the version and exit\n"
                 "  --show         show the running Tessaline's clip window (or hide it when\n"
                 "                 it is shown); starts Tessaline when none runs\n"
                 "  --quit         quit the running Tessaline\n"
                 "  --paste N      paste the clip at clip window position N (11 is the\n"
                 "                 newest clip, 10 the one before) into the program in front\n"
                 "  --display D    use the X display D instead of $DISPLAY\n"
                 "\n"
                 "Started again while it runs, Tessaline shows the running one's clip window.\n"
                 "Where the desktop lets no program take global keys (sway, Hyprland), bind\n"
                 "a key to \"tessaline --show\" in its configuration (see the README).\n",
                 program, open.constData(), quit.constData());
}

// A program can be executed with an empty argument list, so argv[0] is not taken for granted.
const char *programName(int argc, char **argv)
{
    return argc > 0 && argv[0] ? argv[0] : "tessaline";
}

} // namespace

std::optional<int> answerWithoutStarting(int argc, char **argv)
{
    const char *program = programName(argc, argv);
    // The first argument that decides wins: "--help --bogus" prints the help and answers 0,
    // "--bogus --help" answers 2.
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        bool inlineValue = false;
        const Option *option = optionNamed(arg, &inlineValue);
        if (!option) {
            std::fprintf(stderr, "%s: unknown option %s\n\n", program, arg);
            printUsage(stderr, program);
            return 2;
        }
        switch (option->action) {
        case Action::Help:
            printUsage(stdout, program);
            return 0;
        case Action::Version:
            std::printf("Tessaline %s\n", TESSALINE_VERSION);
            return 0;
        // This break leaves the switch only; the value, if the option has one, is still to be
        // stepped over below.
        case Action::ForRunningInstance:
        case Action::ForQt:
            break;
        }
        if (option->takesValue && !inlineValue) {
            // A command's own checks say what its value must be.
            if (i + 1 >= argc && option->action == Action::ForRunningInstance)
                break;
            // Only Qt's options get here without a value. For "--paste" as the last argument the
            // break above has already left the loop, and RemoteCommand::fromArguments() reports
            // the missing position.
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s: %s needs a value\n\n", program, arg);
                printUsage(stderr, program);
                return 2;
            }
            // The value is skipped unread, so in "--display :1 --help" the ":1" is not refused as
            // an option and --help is seen next.
            ++i;
        }
    }
    return std::nullopt;
}

std::optional<int> refuseWithoutDisplay(int argc, char **argv)
{
    QByteArray displayName;
    // The environment gives the starting value; a --platform argument replaces it, and the last
    // one given counts.
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Stops one short of the end, because argv[i + 1] is read below.
    for (int i = 1; i + 1 < argc; ++i) {
        bool inlineValue = false;
        const Option *option = optionNamed(argv[i], &inlineValue);
        if (!option || inlineValue || !option->takesValue)
            continue;
        // The table row's name is compared, not the argument, so "-display" is recognised here
        // too.
        if (std::strcmp(option->name, "--display") == 0)
            displayName = argv[i + 1];
        else if (std::strcmp(option->name, "--platform") == 0)
            platform = argv[i + 1];
        ++i;
    }
    // Qt's X11 platform ends the process when it finds no display; say what
    // is wrong in one line and end with a status of our own instead. Qt
    // picks another platform by itself in a Wayland session.
    if (platform.isEmpty() && !qgetenv("WAYLAND_DISPLAY").isEmpty())
        return std::nullopt;
    // A prefix test, so that a platform name with parameters after it, such as "xcb:...", still
    // gets the display check, while "offscreen" goes on without one.
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return std::nullopt;
    const QString why = X11DisplayCheck::whyUnusable(displayName);
    if (why.isEmpty())
        return std::nullopt;
    std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
    return 1;
}

} // namespace CommandLine
