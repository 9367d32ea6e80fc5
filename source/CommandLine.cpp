#include "CommandLine.h"

#include "Preferences.h"
#include "VuvuRozuzUva.h"

#include <cstdio>
#include <cstring>

namespace CommandLine {

namespace {

void printUsage(const char *program)
{
    // The hot keys as stored now, read without writing any setting.
    const Preferences defaults(QStringLiteral("Tessaline"));
    const QByteArray open = VuvuRozuzUva::openHotKeyTextIn(defaults).toUtf8();
    const QByteArray quit = VuvuRozuzUva::quitHotKeyTextIn(defaults).toUtf8();
    std::printf("Usage: %s [--help] [--version] [--show | --quit | --paste N]\n"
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
                "\n"
                "Started again while it runs, Tessaline shows the running one's clip window.\n"
                "Where the desktop lets no program take global keys (sway, Hyprland), bind\n"
                "a key to \"tessaline --show\" in its configuration (see the README).\n",
                program, open.constData(), quit.constData());
}

} // namespace

std::optional<int> answerWithoutStarting(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            break;
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            printUsage(argc > 0 && argv[0] ? argv[0] : "tessaline");
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-v") == 0) {
            std::printf("Tessaline %s\n", TESSALINE_VERSION);
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace CommandLine
