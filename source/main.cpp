#include "VuvuRozuzUva.h"

int main(int argc, char **argv)
{
    VuvuRozuzUva app(argc, argv);
    if (!app.start())
        return 0; // the running instance shows its window instead
    return app.exec();
}
