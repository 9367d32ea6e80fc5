// Plays the other X client in the hot-key tests, through the same keyboard
// services the program uses:
//   keys_helper grab <virtual key> <modifiers>   holds the combination until
//                                                 killed; prints "grabbed" or
//                                                 "refused <error>"
//   keys_helper free <virtual key> <modifiers>   exits 0 when the combination
//                                                 can be grabbed (nobody holds it)
//   keys_helper translate <virtual key>          prints the character in hex
//   keys_helper held <seconds>                   prints the held virtual key
//                                                 codes after that wait
//   keys_helper type <virtual key>               posts the key down and up
//   keys_helper listen <virtual key> <modifiers> registers the combination and
//                                                 prints "pressed" / "released"
#include "X11Keyboard.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    X11Keyboard *keyboard = X11Keyboard::open(&app);
    if (!keyboard)
        return 3;
    const auto key = quint8(args.at(2).toUInt());
    if (args.at(1) == QStringLiteral("held")) {
        keyboard->delay(int(args.at(2).toDouble() * 60));
        const KeyboardServices::KeyMap held = keyboard->heldKeys();
        for (int code = 0; code < 128; ++code) {
            if (held.test(size_t(code)))
                std::printf("%d\n", code);
        }
        return 0;
    }
    if (args.at(1) == QStringLiteral("type")) {
        keyboard->postKeyboardEvent(0, key, true);
        keyboard->postKeyboardEvent(0, key, false);
        return 0;
    }
    if (args.at(1) == QStringLiteral("translate")) {
        std::printf("%x\n", unsigned(keyboard->translateKey(key)));
        return 0;
    }
    if (args.size() < 4)
        return 2;
    const auto modifiers = quint16(args.at(3).toUInt(nullptr, 0));
    KeyboardServices::HotKeyRef ref = 0;
    const int error = keyboard->registerHotKey(key, modifiers, fourCharCode("TEST"), 1, &ref);
    if (args.at(1) == QStringLiteral("free"))
        return error == KeyboardServices::noErr ? 0 : 1;
    if (args.at(1) == QStringLiteral("listen")) {
        QObject::connect(keyboard, &KeyboardServices::hotKeyPressed, [](auto) {
            std::printf("pressed\n");
            std::fflush(stdout);
        });
        QObject::connect(keyboard, &KeyboardServices::hotKeyReleased, [](auto) {
            std::printf("released\n");
            std::fflush(stdout);
        });
    }
    if (error) {
        std::printf("refused %d\n", error);
        std::fflush(stdout);
        return 1;
    }
    std::printf("grabbed\n");
    std::fflush(stdout);
    return app.exec();
}
