#include "CommandLine.h"
#include "VuvuRozuzUva.h"

int main(int argc, char **argv)
{
    if (const std::optional<int> status = CommandLine::answerWithoutStarting(argc, argv))
        return *status;
    VuvuRozuzUva app(argc, argv);
    if (!app.start())
        return 0; // the running instance shows its window instead
    return app.exec();
}
