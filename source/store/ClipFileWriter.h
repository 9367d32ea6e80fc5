#pragma once

#include "PlistAppend.h"
#include "PlistValue.h"
#include "PrivateFiles.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// Writes the clip file on a thread of its own, so that encoding, writing,
// fsync and rename never hold up the event loop.
//
// The main thread hands over a snapshot of the list that nobody changes
// afterwards (containers copied, data blocks shared). One snapshot is written
// at a time; a newer one that arrives meanwhile replaces any snapshot still
// waiting, so a burst of saves costs a few writes and the last state always
// reaches the disk. The outcome of each write comes back to the thread that
// made the writer, by queued signal.
//
// A save appends to the file what changed (see PlistAppend.h) when the writer
// knows the file: the one that its last write left, or the one that the load
// found (setLoadedFile). Otherwise, and whenever the encoder asks for a
// compacting write or an append fails, the whole file is written atomically.
//
// The writer writes only over its own file: it keeps the stamp (inode, size,
// modification time) of the file its last write left, or of the loaded file,
// and a file at the path with another stamp was put there or changed by
// another program. Then it writes nothing at all: the save is dropped and
// `changedByOthers` tells the store, which keeps what it can of the history,
// puts the other program's file aside and calls forgetFile before it saves
// again, as a whole new file. A file with a second name (a hard link: a
// backup, a kept copy) is never appended to; the save writes a new file, so
// the other name keeps its bytes.
class ClipFileWriter : public QObject
{
    Q_OBJECT
public:
    explicit ClipFileWriter(QObject *parent = nullptr);
    static constexpr qsizetype EndingSize = 32;
    // Finishes the write in progress and any snapshot still waiting.
    ~ClipFileWriter() override;

    // Queues the snapshot for writing to path, in place of any snapshot that
    // is still waiting. The folder is made first when it is missing.
    void save(const QString &path, PlistValue snapshot);

    // The file at path as it was loaded, for the next saves to append to.
    // Called before the first save of that path.
    // `stamp` is the file as loaded; without an index the next save is
    // written whole, but only over that same file.
    // `ending` is the file's last bytes (its trailer), which a rewrite in
    // place within the file system clock's resolution still changes.
    void setLoadedFile(const QString &path, Plist::FileIndex index, const PrivateFiles::FileStamp &stamp,
                       const QByteArray &ending);

    // Why the file at path is not the one the last write left (or the loaded
    // one), or an empty string when it is, or when a write is under way (the
    // writer checks again itself before it writes). Called by the store on
    // its own thread, to notice another program's change before it reads
    // mapped bytes again.
    QString changedByOthersAt(const QString &path) const;

    // The store has dealt with another program's change: the next save
    // writes a new file, whatever stands at the path now.
    void forgetFile();
    // Saves are dropped until forgetFile(): a save found another program's
    // change.
    bool waitsForStore() const;

    // Blocks until every snapshot handed over has been written (or failed).
    // The outcomes are then queued for this object's thread.
    void waitForWrites();

    // How many writes have started since the writer was made; tests and
    // benchmarks count the coalescing with it.
    int writesStarted() const;

    // The device the file's bytes go through; tests put one that fails.
    void setFileCalls(const PrivateFiles::FileCalls &calls);

signals:
    // One per write, delivered on the thread that made the writer; error is
    // empty on success.
    void written(const QString &path, const QString &error);
    // A save found the file at path changed or replaced by another program
    // and wrote nothing; saves wait for forgetFile().
    void changedByOthers(const QString &path, const QString &why);

private:
    struct Job {
        QString path;
        PlistValue snapshot;
    };

    struct KnownFile {
        QString path;
        Plist::FileIndex index;
        PrivateFiles::FileStamp stamp; // the file as our last write left it
        QByteArray ending;             // and its last bytes
        bool othersChanged = false;    // saves wait for forgetFile()
        QString changeAtPath() const;
    };

    void run();
    PrivateFiles::WriteResult write(const Job &job, const PrivateFiles::FileCalls &calls);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;  // a job arrived, or the writer ends
    std::condition_variable m_idle;  // nothing waiting, nothing running
    std::optional<Job> m_waiting;
    std::optional<KnownFile> m_loaded; // handed over by setLoadedFile, taken by the thread
    bool m_forget = false;             // set by forgetFile, taken by the thread
    bool m_busy = false;
    bool m_ending = false;
    int m_writesStarted = 0;
    PrivateFiles::FileCalls m_calls = PrivateFiles::FileCalls::system();
    QString m_cleanedBeside; // the writer thread's own: stale temporaries removed beside it
    KnownFile m_known;       // the writer thread's own: the file that appends go to
    std::thread m_thread;
};
