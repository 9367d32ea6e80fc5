// Plays the preferences panel's "start at login" check box for the desktop
// test: login_item_helper on|off|status <program path>.
#include "LoginItems.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: login_item_helper on|off|status <program path>\n");
        return 2;
    }
    LoginItems items(QString::fromLocal8Bit(argv[2]));
    if (std::strcmp(argv[1], "status") == 0) {
        std::puts(items.isAutologin() ? "on" : "off");
        return 0;
    }
    return items.setAutologin(std::strcmp(argv[1], "on") == 0) ? 0 : 1;
}
