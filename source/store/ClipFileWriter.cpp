#include "ClipFileWriter.h"

#include "FileLock.h"
#include "PlistCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <cstdio>

#include <sys/stat.h>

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

void ClipFileWriter::setLoadedFile(const QString &path, Plist::FileIndex index)
{
    KnownFile loaded{path, std::move(index)};
    if (!loaded.identify())
        return;
    std::lock_guard lock(m_mutex);
    m_loaded = std::move(loaded);
}

bool ClipFileWriter::KnownFile::identify()
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    device = quint64(st.st_dev);
    inode = quint64(st.st_ino);
    return true;
}

// Appends go only to the file that the index describes: a file put in its
// place meanwhile (by hand, or moved aside as unreadable) is written whole.
// So is a file that another name shares (a backup made with ln): an append
// would change that copy too, while a whole write leaves it as it was.
bool ClipFileWriter::KnownFile::sameFileAtPath() const
{
    struct stat st {};
    return !index.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0
        && quint64(st.st_dev) == device && quint64(st.st_ino) == inode && st.st_nlink == 1;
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
        if (m_loaded) {
            m_known = std::move(*m_loaded);
            m_loaded.reset();
        }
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
    // A reader (tessaline-history) holds the shared lock of "<file>.lock"
    // only while it reads; after a short wait the save goes ahead anyway: a
    // rename never shows a reader a half-written file, and a reader that
    // meets a half-written append reads the save before it.
    FileLock saving;
    saving.lock(job.path + QStringLiteral(".lock"), FileLock::Mode::Exclusive, 200);
    if (m_known.path != job.path)
        m_known = KnownFile{job.path, {}};
    Plist::EncodedWrite w = Plist::encodeForFile(job.snapshot, m_known.index);
    // Data blocks go to the file straight from the snapshot's byte arrays.
    const auto pieces = [&w](ByteSink &sink) { return Plist::writePieces(w.pieces, sink); };
    if (w.kind == Plist::EncodedWrite::Kind::Append) {
        if (m_known.sameFileAtPath()) {
            const PrivateFiles::WriteResult appended =
                PrivateFiles::appendDurably(job.path, pieces, calls, qint64(m_known.index.end));
            if (appended.ok()) {
                m_known.index = std::move(w.next);
                return appended;
            }
            // The append cut the file back to its old length, so the old
            // index still holds. The whole file is tried next; if that fails
            // too, the store tells the user (once) of its reason.
        }
        w = Plist::encodeFull(job.snapshot, m_known.index);
    }
    if (w.kind == Plist::EncodedWrite::Kind::Failed)
        return {QStringLiteral("the clip list cannot be encoded")};
    const PrivateFiles::WriteResult result = PrivateFiles::writeAtomically(job.path, pieces, calls);
    if (result.ok()) {
        m_known.index = std::move(w.next);
        if (!m_known.identify())
            m_known.index = {};
    }
    return result;
}
