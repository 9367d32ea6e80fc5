#include "QuitSignals.h"
#include "VuvuRozuzUva.h"

int main(int argc, char **argv)
{
    VuvuRozuzUva app(argc, argv);
    // Before start-up: a stop asked for while the clip file loads or the
    // welcome alert waits still ends the program cleanly.
    QuitSignals quitSignals;
    if (!app.start())
        return 0; // the running instance shows its window instead
    if (quitSignals.requested())
        return 0; // the store finishes its last save as it goes
    return app.exec();
}
