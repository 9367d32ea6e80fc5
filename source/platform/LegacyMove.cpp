/*
 * Brings files from the old folders to the new ones at start-up. moveOnce() gets the from/to pairs
 * from plan(), tries the old lock file, and hands the pairs to moveAll(), which does its renames,
 * copies, comparisons and removals through a Calls table. moveAll() works in two phases: each item
 * is first renamed or copied and noted in a list, and only when all have landed are the originals
 * of copies removed. That order is what lets a failure be undone from the list. The pairs should
 * be fresh, because rename(2) replaces a target that has appeared since plan() looked.
 */
#include "LegacyMove.h"

#include "FileLock.h"
#include "PrivateFiles.h"
#include "UserPlaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace LegacyMove {

namespace {

// Files are read in steps of 1 MiB (1,048,576 bytes).
constexpr qint64 chunkSize = 1 << 20;

QString systemCopy(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    // A new file beside the target, synced, renamed into place: the target
    // appears whole or not at all.
    const PrivateFiles::WriteResult written = PrivateFiles::writeAtomically(to, [&](ByteSink &sink) {
        QByteArray chunk;
        while (!(chunk = source.read(chunkSize)).isEmpty()) {
            if (!sink.write(chunk.constData(), chunk.size()))
                return false;
        }
        // read() gives an empty chunk at the end of the file and on an error alike. Answering
        // false after an error tells the writer that the data is incomplete, so a cut-off file
        // does not take the target's name.
        return source.error() == QFileDevice::NoError;
    });
    if (!written)
        return written.error;
    return source.error() == QFileDevice::NoError ? QString() : source.errorString();
}

bool systemSameContent(const QString &a, const QString &b)
{
    QFile first(a), second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly)
        || first.size() != second.size())
        return false;
    for (;;) {
        const QByteArray x = first.read(chunkSize);
        const QByteArray y = second.read(chunkSize);
        if (x != y)
            return false;
        // Equal empty chunks mean that both files ended or that reading failed, and only the first
        // counts as the same content. Two equal files of 2.5 MiB take four rounds: 1, 1 and 0.5
        // MiB, then the empty one that ends the loop.
        if (x.isEmpty())
            return first.error() == QFileDevice::NoError && second.error() == QFileDevice::NoError;
    }
}

bool isRegularFile(const QString &path)
{
    const QFileInfo info(path);
    // isFile() follows links and is true for a link to a file, so links need the second test.
    return info.isFile() && !info.isSymLink();
}

// Adds from -> to unless the new place already holds that name.
void add(QList<Item> &items, QStringList *skipped, const QString &from, const QString &to)
{
    if (!isRegularFile(from)) {
        if (skipped)
            skipped->append(QStringLiteral("%1 is not a regular file and stays where it is").arg(from));
        return;
    }
    // exists() follows links and answers false for a dangling one. The link still occupies the
    // name and a rename would replace it, hence the extra test.
    if (QFileInfo(to).exists() || QFileInfo(to).isSymLink()) {
        if (skipped)
            skipped->append(QStringLiteral("%1 stays where it is: %2 exists").arg(from, to));
        return;
    }
    items.append({from, to});
}

QString describe(const QList<Item> &items)
{
    QStringList names;
    for (const Item &item : items)
        names << QFileInfo(item.from).fileName();
    return names.join(QStringLiteral(", "));
}

} // namespace

Calls Calls::system()
{
    Calls calls;
    calls.rename = [](const QString &from, const QString &to) {
        // errno is read in the same expression as the call, before the encoded names are freed and
        // could change it.
        return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0
                   ? 0
                   : errno;
    };
    calls.copy = systemCopy;
    calls.sameContent = systemSameContent;
    calls.remove = [](const QString &path) { return QFile::remove(path); };
    return calls;
}

QList<Item> plan(const QStringList &settingsDomains, QStringList *skipped)
{
    QList<Item> items;
    const QString oldData = UserPlaces::oldDataFolder();
    const QDir data(oldData);
    if (data.exists()) {
        // Lock files belong to the run that made them; hidden files are a
        // killed save's leftovers.
        const QStringList names = data.entryList(QDir::Files | QDir::System, QDir::Name);
        // Without QDir::Hidden the dot files are left out. QDir::System lets in sockets, pipes and
        // dangling links, which add() then reports as skipped instead of passing over them
        // silently. The paths below are joined by plain concatenation, so the folder names must
        // end in a slash.
        for (const QString &name : names) {
            if (!name.endsWith(QStringLiteral(".lock")))
                add(items, skipped, oldData + name, UserPlaces::dataFolder() + name);
        }
    }
    const QDir config(UserPlaces::oldConfigFolder());
    for (const QString &domain : settingsDomains) {
        const QString name = domain + QStringLiteral(".plist");
        QStringList names;
        // The settings file comes first, then its kept-aside copies: for a domain "foo", foo.plist
        // and then names such as foo.plist.unreadable-1.
        if (config.exists(name))
            names << name;
        names << config.entryList({name + QStringLiteral(".unreadable-*")}, QDir::Files | QDir::System,
                                  QDir::Name);
        for (const QString &found : std::as_const(names))
            add(items, skipped, config.filePath(found), UserPlaces::configFolder() + found);
    }
    return items;
}

Outcome moveAll(const QList<Item> &items, const Calls &calls)
{
    Outcome outcome;
    if (items.isEmpty())
        return outcome;
    // A copied item still has its original in the old place, while a renamed one exists only in
    // the new. Both the way back and the final clean-up depend on this difference.
    struct Done {
        Item item;
        bool copied; // else renamed
    };
    QList<Done> done;
    QString failure;
    for (const Item &item : items) {
        if (!PrivateFiles::makeFolder(QFileInfo(item.to).path())) {
            failure = QStringLiteral("can't make the folder %1").arg(QFileInfo(item.to).path());
            break;
        }
        const int renameError = calls.rename(item.from, item.to);
        if (renameError == 0) {
            done.append({item, false});
            continue;
        }
        // Only EXDEV leads on to copying. Another error, such as EACCES, ends the loop and undoes
        // the items before it.
        if (renameError != EXDEV) {
            failure = QStringLiteral("can't move %1 to %2 (%3)")
                          .arg(item.from, item.to, QString::fromLocal8Bit(std::strerror(renameError)));
            break;
        }
        // Another file system: copy, then compare what landed before the
        // old file may go.
        const QString copyError = calls.copy(item.from, item.to);
        if (!copyError.isEmpty()) {
            // This item is not in the done list yet, so the way back below would not clear what
            // the failed copy may have left.
            calls.remove(item.to);
            failure = QStringLiteral("can't copy %1 to %2 (%3)").arg(item.from, item.to, copyError);
            break;
        }
        // Noted before the comparison, so that a copy that turns out to differ is removed on the
        // way back.
        done.append({item, true});
        if (!calls.sameContent(item.from, item.to)) {
            failure = QStringLiteral("the copy %1 differs from %2").arg(item.to, item.from);
            break;
        }
    }

    if (!failure.isEmpty()) {
        // Back to how it was: renamed files return, copies go.
        QStringList stranded;
        // Undone in reverse order. If A was renamed, B copied and C failed, B's copy is removed
        // first and then A is renamed back. Removing a copy loses nothing, because its original is
        // kept until every item has landed.
        for (auto it = done.crbegin(); it != done.crend(); ++it) {
            if (it->copied) {
                calls.remove(it->item.to);
            } else if (calls.rename(it->item.to, it->item.from) != 0) {
                // Still whole in the new place, and used from there.
                stranded << it->item.to;
            }
        }
        outcome.status = Outcome::Status::Failed;
        outcome.message = QStringLiteral("%1; nothing was moved, the files stay in %2 and %3 and are "
                                         "used from there")
                              .arg(failure, UserPlaces::oldDataFolder(), UserPlaces::oldConfigFolder());
        if (!stranded.isEmpty())
            outcome.message += QStringLiteral(" (but for %1, which could not go back and is used from "
                                              "its new place)")
                                   .arg(stranded.join(QStringLiteral(", ")));
        return outcome;
    }

    // Everything is in its new place: the old copies go.
    QStringList leftBehind;
    // From here on nothing is undone. An original that cannot be removed is only named in the
    // message and the status is still Moved, since the new place already holds a compared copy.
    for (const Done &d : std::as_const(done)) {
        if (d.copied && !calls.remove(d.item.from))
            leftBehind << d.item.from;
    }
    outcome.status = Outcome::Status::Moved;
    for (const Done &d : std::as_const(done))
        outcome.moved << d.item;
    outcome.message = QStringLiteral("moved %1 from ~/Library to %2 and %3")
                          .arg(describe(items), UserPlaces::dataFolder(), UserPlaces::configFolder());
    if (!leftBehind.isEmpty())
        outcome.message += QStringLiteral("; the old copies %1 could not be removed")
                               .arg(leftBehind.join(QStringLiteral(", ")));
    return outcome;
}

Outcome moveOnce(const QStringList &settingsDomains)
{
    QStringList skipped;
    // Planned before the lock is tried, so a start with nothing to move does not touch the old
    // lock file. The skipped lines are printed even when no item remains.
    const QList<Item> items = plan(settingsDomains, &skipped);
    for (const QString &line : std::as_const(skipped))
        std::fprintf(stderr, "[-] %s\n", qPrintable(line));
    if (items.isEmpty())
        return {};
    // An older Tessaline that still runs writes the old files: they move
    // at a start after it has ended.
    FileLock oldInstance;
    // Only Busy postpones the move; other results let it go ahead. The lock object stays in scope
    // until moveAll() has returned, and plan() leaves the lock file itself out of the items.
    if (oldInstance.lock(UserPlaces::oldDataFolder() + QStringLiteral("Tessaline.lock"),
                         FileLock::Mode::Exclusive, 0, FileLock::Create::Never)
        == FileLock::Result::Busy) {
        Outcome outcome;
        outcome.status = Outcome::Status::Postponed;
        outcome.message = QStringLiteral("an older Tessaline still uses the files in ~/Library; "
                                         "they are used from there and move at a later start");
        std::fprintf(stderr, "[-] %s\n", qPrintable(outcome.message));
        return outcome;
    }
    const Outcome outcome = moveAll(items);
    std::fprintf(stderr, "[-] %s\n", qPrintable(outcome.message));
    return outcome;
}

} // namespace LegacyMove
