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
class ClipFileWriter : public QObject
{
    Q_OBJECT
public:
    explicit ClipFileWriter(QObject *parent = nullptr);
    // Finishes the write in progress and any snapshot still waiting.
    ~ClipFileWriter() override;

    // Queues the snapshot for writing to path, in place of any snapshot that
    // is still waiting. The folder is made first when it is missing.
    void save(const QString &path, PlistValue snapshot);

    // The file at path as it was loaded, for the next saves to append to.
    // Called before the first save of that path.
    void setLoadedFile(const QString &path, Plist::FileIndex index);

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

private:
    struct Job {
        QString path;
        PlistValue snapshot;
    };

    struct KnownFile {
        QString path;
        Plist::FileIndex index;
        quint64 device = 0;
        quint64 inode = 0;
        bool sameFileAtPath() const;
        bool identify();
    };

    void run();
    PrivateFiles::WriteResult write(const Job &job, const PrivateFiles::FileCalls &calls);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;  // a job arrived, or the writer ends
    std::condition_variable m_idle;  // nothing waiting, nothing running
    std::optional<Job> m_waiting;
    std::optional<KnownFile> m_loaded; // handed over by setLoadedFile, taken by the thread
    bool m_busy = false;
    bool m_ending = false;
    int m_writesStarted = 0;
    PrivateFiles::FileCalls m_calls = PrivateFiles::FileCalls::system();
    QString m_cleanedBeside; // the writer thread's own: stale temporaries removed beside it
    KnownFile m_known;       // the writer thread's own: the file that appends go to
    std::thread m_thread;
};
