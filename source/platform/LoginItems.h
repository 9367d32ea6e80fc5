#pragma once

#include <QString>

// Starting a program at login. The list of login items lives under
// "AutoLaunchedApplicationDictionary" of the "loginwindow" settings domain
// (~/.config/tessaline/loginwindow.plist); desktop sessions do not read
// that file, so the list is mirrored into an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/tessaline.desktop) whose Exec runs the
// program. The entry exists exactly while the list holds the program.
// Two installed copies of the program each keep an entry of their own: the
// first takes tessaline.desktop, a copy that finds it running another
// program writes tessaline-<hash of its path>.desktop, and each copy
// removes only an entry that runs itself.
class LoginItems
{
public:
    // programPath: the absolute path of the program's executable file.
    explicit LoginItems(const QString &programPath);

    // True when the list holds an entry of the program and the autostart
    // entry exists, runs this very program and is not switched off.
    bool isAutologin() const;
    // Adds (on) or removes the program's entry, writes the list through,
    // then writes or removes the autostart entry to match. Answers false
    // (with a diagnostic line) when a file could not be written.
    bool setAutologin(bool on);

    // The autostart entry's path (of the first copy).
    static QString autostartPath();
    // The entry of a copy at that path when tessaline.desktop runs another.
    static QString ownAutostartPath(const QString &programPath);

private:
    // Whether the entry at the path runs this program (switched off or not).
    bool entryRunsProgram(const QString &path) const;
    bool entryRunsProgram(const QString &path, bool *enabled) const;
    // The program an entry runs (none when unreadable), and whether it is
    // switched on.
    static QString programOfEntry(const QString &path, bool *enabled);
    bool autostartRunsProgram() const;
    bool writeAutostart() const;
    bool removeAutostart() const;

    QString m_programPath;
};
