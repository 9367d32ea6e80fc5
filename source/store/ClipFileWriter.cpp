#include "ClipFileWriter.h"

#include "PlistCodec.h"

#include <QFileInfo>
#include <QMetaObject>

#include <cstdio>

ClipFileWriter::ClipFileWriter(QObject *parent) : QObject(parent)
{
    // Started last: run() reads the members set up above.
    m_thread = std::thread([this] { run(); });
}

ClipFileWriter::~ClipFileWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ClipFileWriter::save(const QString &path, PlistValue snapshot)
{
    {
        std::lock_guard lock(m_mutex);
        m_waiting = Job{path, std::move(snapshot)};
    }
    m_wake.notify_all();
}

void ClipFileWriter::waitForWrites()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_waiting && !m_busy; });
}

int ClipFileWriter::writesStarted() const
{
    std::lock_guard lock(m_mutex);
    return m_writesStarted;
}

void ClipFileWriter::setFileCalls(const PrivateFiles::FileCalls &calls)
{
    std::lock_guard lock(m_mutex);
    m_calls = calls;
}

void ClipFileWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_waiting || m_ending; });
        // A snapshot handed over before the end is still written: quitting
        // must not lose the last change.
        if (!m_waiting)
            return;
        std::optional<Job> job = std::move(m_waiting);
        m_waiting.reset();
        m_busy = true;
        ++m_writesStarted;
        const PrivateFiles::FileCalls calls = m_calls;
        lock.unlock();

        const PrivateFiles::WriteResult result = write(*job, calls);
        // Queued to the thread that owns this object; dropped by Qt if the
        // object is gone by then.
        QMetaObject::invokeMethod(
            this, [this, path = job->path, error = result.error] { emit written(path, error); },
            Qt::QueuedConnection);
        job.reset(); // the snapshot's memory goes back outside the lock

        lock.lock();
        m_busy = false;
        if (!m_waiting)
            m_idle.notify_all();
    }
}

PrivateFiles::WriteResult ClipFileWriter::write(const Job &job, const PrivateFiles::FileCalls &calls)
{
    // The folder is made here, before the write, so that the very first
    // capture of a new user reaches the disk.
    const QString folder = QFileInfo(job.path).path();
    if (!PrivateFiles::makeFolder(folder))
        return {QStringLiteral("the folder %1 cannot be made").arg(folder)};
    // A run that was killed while writing left its temporary file behind.
    if (job.path != m_cleanedBeside) {
        m_cleanedBeside = job.path;
        if (const int removed = PrivateFiles::removeStaleTemporaries(job.path))
            std::fprintf(stderr, "[-] removed %d unfinished temporary file(s) beside %s\n", removed,
                         qPrintable(job.path));
    }
    return PrivateFiles::writeAtomically(
        job.path, [&job](ByteSink &sink) { return Plist::writeBinary(job.snapshot, sink); }, calls);
}
