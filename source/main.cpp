#include "QuitSignals.h"
#include "CommandLine.h"
#include "RemoteCommand.h"
#include "VuvuRozuzUva.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (const std::optional<int> status = CommandLine::answerWithoutStarting(argc, argv))
        return *status;
    // A command for the running instance (a compositor's key binding) is
    // sent and ends here; only --show starts Tessaline when none runs.
    bool showWhenStarted = false;
    bool usageError = false;
    if (const auto command = RemoteCommand::fromArguments(argc, argv, &usageError)) {
        switch (RemoteCommand::send(*command, argc, argv)) {
        case RemoteCommand::Outcome::Done:
            return 0;
        case RemoteCommand::Outcome::Refused:
        case RemoteCommand::Outcome::NoBus:
            // Without the bus nothing tells whether one runs: starting
            // another would only meet the running one's lock.
            return 1;
        case RemoteCommand::Outcome::NotRunning:
            if (command->kind != RemoteCommand::Command::Kind::Show) {
                std::fprintf(stderr, "tessaline: Tessaline is not running\n");
                return 1;
            }
            showWhenStarted = true;
            break;
        }
    } else if (usageError) {
        return 2;
    }
    if (const std::optional<int> status = CommandLine::refuseWithoutDisplay(argc, argv))
        return *status;
    VuvuRozuzUva app(argc, argv);
    // Before start-up: a stop asked for while the clip file loads or the
    // welcome alert waits still ends the program cleanly.
    QuitSignals quitSignals;
    if (!app.start())
        return 0; // the running instance shows its window instead
    if (quitSignals.requested())
        return 0; // the store finishes its last save as it goes
    if (showWhenStarted)
        app.openKey();
    quitSignals.mainLoopStarts();
    return app.exec();
}
