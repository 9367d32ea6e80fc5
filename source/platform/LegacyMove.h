#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Moves the files that earlier versions kept under ~/Library (the history
// and its kept-aside files, the settings domains) to the XDG places of
// UserPlaces, once, all or nothing: each file is renamed, or where the
// places lie on different file systems copied, synced, compared and only
// then removed from the old place. When a step fails, every file moved so
// far goes back, so the old places hold everything as before and the
// program goes on using them (UserPlaces falls back to them).
namespace LegacyMove {

struct Item {
    QString from;
    QString to;
    bool operator==(const Item &) const = default;
};

// The file operations of a move; tests make one of them fail.
struct Calls {
    // rename(2): answers 0 or an errno value (EXDEV across file systems).
    std::function<int(const QString &from, const QString &to)> rename;
    // Copies from into a new file to (synced, readable by the user only);
    // answers an error text, empty on success.
    std::function<QString(const QString &from, const QString &to)> copy;
    // Answers whether the two files hold the same bytes.
    std::function<bool(const QString &a, const QString &b)> sameContent;
    std::function<bool(const QString &path)> remove;
    static Calls system();
};

struct Outcome {
    enum class Status { NothingToMove, Moved, Failed, Postponed };
    Status status = Status::NothingToMove;
    QList<Item> moved;  // on success
    QString message;    // the "[-] " line's text, without the prefix
};

// The regular files found in the old places that the new places do not
// hold yet: every visible file of the old history folder but lock files,
// and <domain>.plist with its kept-aside copies for each settings domain.
// skipped receives a line for each file that is left where it is.
QList<Item> plan(const QStringList &settingsDomains, QStringList *skipped = nullptr);

// Moves the items, all or nothing.
Outcome moveAll(const QList<Item> &items, const Calls &calls = Calls::system());

// The start-up step: plans, checks that no older Tessaline still runs on
// the old files (it holds the old lock file), moves, and writes a "[-] "
// line to stderr saying what happened when there was anything to move.
Outcome moveOnce(const QStringList &settingsDomains);

} // namespace LegacyMove
