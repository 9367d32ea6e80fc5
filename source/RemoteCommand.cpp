/*
 * Turns a command-line option into a D-Bus method call on the Tessaline that is already running.
 * fromArguments() finds the first command and checks its position; send() makes a short-lived
 * application object and bus connection, calls the matching method and sorts the reply into an
 * outcome. Both are gone again when send() returns, so the caller can still start the full program
 * in this process.
 */
#include "RemoteCommand.h"

#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace RemoteCommand {

namespace {

// Valid positions run from 0 to one less than this; the usage texts spell out 11 themselves and
// must be changed with it.
constexpr int positions = 12;

// A whole decimal number from 0 to 11, nothing else ("3", not "3x" or " 3").
std::optional<int> positionFrom(const char *text)
{
    // At most two characters, so strtol() cannot overflow. "011" is refused for its length, while
    // "07" passes as 7.
    if (!text || !*text || std::strlen(text) > 2)
        return std::nullopt;
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // strtol() skips leading blanks and takes a sign, so " 3" and "+3" would read as 3; the test
    // of the first character refuses them. In "3x" the end pointer stops at 'x', and "12" fails
    // the range test.
    if (*end || text[0] < '0' || text[0] > '9' || value < 0 || value >= positions)
        return std::nullopt;
    return int(value);
}

} // namespace

// nullopt has two meanings, told apart by *usageError: false when no command was given, true when
// --paste had a bad or missing position.
std::optional<Command> fromArguments(int argc, char **argv, bool *usageError)
{
    *usageError = false;
    // The first command wins: "--show --paste 3" shows the window and pastes nothing.
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            break;
        Command command;
        if (std::strcmp(arg, "--show") == 0) {
            command.kind = Command::Kind::Show;
            return command;
        }
        if (std::strcmp(arg, "--quit") == 0) {
            command.kind = Command::Kind::Quit;
            return command;
        }
        const char *value = nullptr;
        // Both spellings end in positionFrom(): "--paste" as the last argument gives null and
        // "--paste=" an empty text, and each is refused there.
        if (std::strcmp(arg, "--paste") == 0)
            value = i + 1 < argc ? argv[i + 1] : nullptr;
        else if (std::strncmp(arg, "--paste=", 8) == 0)
            value = arg + 8;
        else
            continue;
        const std::optional<int> position = positionFrom(value);
        if (!position) {
            std::fprintf(stderr, "tessaline: --paste takes a clip window position from 0 "
                                 "(the oldest shown) to 11 (the newest clip)\n");
            *usageError = true;
            return std::nullopt;
        }
        command.kind = Command::Kind::Paste;
        command.position = *position;
        return command;
    }
    return std::nullopt;
}

Outcome send(const Command &command, int argc, char **argv)
{
    // Stays NoBus unless a connection is made, since each path after that sets another outcome.
    Outcome outcome = Outcome::NoBus;
    {
        // Qt allows one application object at a time, so this one lives in an inner block and is
        // destroyed before the caller can make the real one.
        QCoreApplication app(argc, argv);
        // A connection of its own, dropped below: the program may go on to
        // start (--show with nobody running) and claim the service on the
        // shared session connection.
        const QString name = QStringLiteral("tessaline-command");
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        if (!bus.isConnected()) {
            std::fprintf(stderr, "[-] no D-Bus session bus (%s): cannot reach a running Tessaline\n",
                         qPrintable(bus.lastError().message()));
        } else {
            QString method;
            QVariantList arguments;
            switch (command.kind) {
            case Command::Kind::Show:
                method = QStringLiteral("activate");
                break;
            case Command::Kind::Quit:
                method = QStringLiteral("quit");
                break;
            case Command::Kind::Paste:
                method = QStringLiteral("paste");
                arguments << command.position;
                break;
            }
            QDBusMessage call = QDBusMessage::createMethodCall(
                SingleInstance::serviceName, SingleInstance::objectPath,
                SingleInstance::interfaceName, method);
            call.setArguments(arguments);
            // Not started by the bus: a binding pressed while Tessaline
            // is not running must not hang on service activation.
            call.setAutoStartService(false);
            // Waits at most 5000 ms. An instance that does not answer in that time gives an error
            // reply, which ends as Refused below, not as NotRunning.
            const QDBusMessage answer = bus.call(call, QDBus::Block, 5000);
            if (answer.type() == QDBusMessage::ReplyMessage) {
                // A reply of any content counts as success; its arguments are not looked at.
                outcome = Outcome::Done;
            } else if (answer.errorName() == u"org.freedesktop.DBus.Error.ServiceUnknown"
                       || answer.errorName() == u"org.freedesktop.DBus.Error.NameHasNoOwner") {
                // Both errors say that nobody owns the service name. They are kept apart from
                // other failures, and print nothing, because --show then goes on to start the
                // program.
                outcome = Outcome::NotRunning;
            } else {
                std::fprintf(stderr, "tessaline: %s\n", qPrintable(answer.errorMessage()));
                outcome = Outcome::Refused;
            }
        }
        // Frees the connection's name; the connection itself closes when `bus`, the last
        // reference, goes at the end of the block, just before `app`.
        QDBusConnection::disconnectFromBus(name);
    }
    return outcome;
}

} // namespace RemoteCommand
