#include "ClipFileWriter.h"

#include "FileLock.h"
#include "PlistCodec.h"
#include "PlistMappedFile.h"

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

void ClipFileWriter::setLoadedFile(const QString &path, Plist::FileIndex index,
                                   const PrivateFiles::FileStamp &stamp, const QByteArray &ending)
{
    if (!stamp.exists())
        return;
    std::lock_guard lock(m_mutex);
    KnownFile loaded;
    loaded.path = path;
    loaded.index = std::move(index);
    loaded.stamp = stamp;
    loaded.ending = ending.right(EndingSize);
    m_loaded = std::move(loaded);
}

namespace {

QByteArray endingOf(const Plist::Pieces &pieces)
{
    QByteArray ending;
    for (qsizetype i = pieces.size(); i > 0 && ending.size() < ClipFileWriter::EndingSize; --i)
        ending.prepend(pieces.at(i - 1).right(ClipFileWriter::EndingSize - ending.size()));
    return ending;
}

QByteArray endingAt(const QString &path, qint64 size, qsizetype length)
{
    QFile file(path);
    if (size < length || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !file.seek(size - length))
        return {};
    return file.read(length);
}

} // namespace

// Why the file at path is not the one our last write left there.
QString ClipFileWriter::KnownFile::changeAtPath() const
{
    if (!stamp.exists())
        return {};
    const PrivateFiles::FileStamp now = PrivateFiles::FileStamp::atPath(path);
    if (!now.exists())
        return QStringLiteral("the file is gone");
    if (!now.sameFile(stamp))
        return QStringLiteral("another file was put in its place");
    if (now.size < stamp.size)
        return QStringLiteral("the file was cut short from %1 to %2 bytes").arg(stamp.size).arg(now.size);
    if (now.size > stamp.size)
        return QStringLiteral("%1 bytes were added to the file").arg(now.size - stamp.size);
    if (!now.unchangedSince(stamp) || (!ending.isEmpty() && endingAt(path, now.size, ending.size()) != ending))
        return QStringLiteral("the file was written to");
    return {};
}

QString ClipFileWriter::changedByOthersAt(const QString &path) const
{
    std::lock_guard lock(m_mutex);
    // While a write runs the stamp is about to change; the writer checks
    // before it writes.
    if (m_busy || m_waiting || m_forget)
        return {};
    const KnownFile &known = m_loaded ? *m_loaded : m_known;
    if (known.path != path)
        return {};
    return known.changeAtPath();
}

bool ClipFileWriter::waitsForStore() const
{
    std::lock_guard lock(m_mutex);
    return !m_busy && m_known.othersChanged && !m_forget;
}

void ClipFileWriter::forgetFile()
{
    std::lock_guard lock(m_mutex);
    m_loaded.reset();
    m_forget = true;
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
        if (m_forget) {
            m_known = KnownFile{};
            m_forget = false;
        }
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
        // A save dropped for another program's change is told by
        // changedByOthers instead.
        if (!result.refused)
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
    if (m_known.path != job.path) {
        m_known = KnownFile{};
        m_known.path = job.path;
    }
    // Never over another program's file: the store keeps it aside first.
    if (!m_known.othersChanged) {
        if (const QString why = m_known.changeAtPath(); !why.isEmpty()) {
            m_known.othersChanged = true;
            QMetaObject::invokeMethod(
                this, [this, path = job.path, why] { emit changedByOthers(path, why); }, Qt::QueuedConnection);
        }
    }
    // The loaded index may read bytes of a mapping that another program cut
    // short under us: they would be written as zeros.
    if (!m_known.othersChanged && m_known.index.mapping && m_known.index.mapping->lostPages() > 0) {
        m_known.othersChanged = true;
        QMetaObject::invokeMethod(
            this,
            [this, path = job.path] {
                emit changedByOthers(path, QStringLiteral("the file was cut short while its clips were read"));
            },
            Qt::QueuedConnection);
    }
    if (m_known.othersChanged)
        return {QStringLiteral("the file was changed by another program"), {}, true};
    const int lostBefore = m_known.index.mapping ? m_known.index.mapping->lostPages() : 0;
    Plist::EncodedWrite w = Plist::encodeForFile(job.snapshot, m_known.index);
    // Data blocks go to the file straight from the snapshot's byte arrays.
    const auto pieces = [&w](ByteSink &sink) { return Plist::writePieces(w.pieces, sink); };
    if (w.kind == Plist::EncodedWrite::Kind::Append) {
        // A file with a second name is shared with a backup or a kept copy:
        // it gets a new inode through a whole write, never an append.
        if (m_known.stamp.links <= 1 && qint64(m_known.index.end) == m_known.stamp.size) {
            const PrivateFiles::WriteResult appended =
                PrivateFiles::appendDurably(job.path, pieces, calls, m_known.stamp);
            if (appended.ok()) {
                m_known.index = std::move(w.next);
                m_known.stamp = appended.file;
                m_known.ending = endingOf(w.pieces);
                return appended;
            }
            // The append cut the file back to its old length, so the old
            // index still holds (the file's time changed: our own doing).
            if (!appended.refused && appended.file.sameFile(m_known.stamp)
                && appended.file.size == m_known.stamp.size)
                m_known.stamp = appended.file;
            // The whole file is tried next; if that fails too, the store
            // tells the user (once) of its reason. A file that
            // changed between the check above and the append is another
            // program's: nothing is written over it.
            if (appended.refused && !PrivateFiles::FileStamp::atPath(job.path).unchangedSince(m_known.stamp)) {
                m_known.othersChanged = true;
                QMetaObject::invokeMethod(
                    this, [this, path = job.path, why = appended.error] { emit changedByOthers(path, why); },
                    Qt::QueuedConnection);
                return {QStringLiteral("the file was changed by another program"), {}, true};
            }
        }
        w = Plist::encodeFull(job.snapshot, m_known.index);
    }
    if (w.kind == Plist::EncodedWrite::Kind::Failed)
        return {QStringLiteral("the clip list cannot be encoded")};
    const PrivateFiles::WriteResult result = PrivateFiles::writeAtomically(job.path, pieces, calls);
    if (result.ok()) {
        m_known.index = std::move(w.next);
        m_known.stamp = result.file;
        m_known.ending = endingOf(w.pieces);
        if (!m_known.stamp.exists())
            m_known.index = {};
        // Mapped bytes that vanished while they were written went in as
        // zeros: the store must sort out what is left and save again.
        if (m_known.index.mapping && m_known.index.mapping->lostPages() != lostBefore) {
            m_known.othersChanged = true;
            QMetaObject::invokeMethod(
                this,
                [this, path = job.path] {
                    emit changedByOthers(path, QStringLiteral("the file was cut short while it was saved"));
                },
                Qt::QueuedConnection);
        }
    }
    return result;
}
