/*
 * Converts a stored picture into several image formats on one background thread shared by all
 * PictureConversions objects. The constructor fills a State and queues it; the thread decodes the
 * picture once, encodes it for one type after another, and puts each result into the State. Each
 * result wakes callers blocked in bytesFor() and queues converted() to the owner. The State is
 * held by shared pointers, so the thread and Made handles can go on using it after the owner is
 * gone.
 */
#include "PictureConversions.h"

#include <QBuffer>
#include <QColorSpace>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

// What the conversion thread and the owner share; its lock guards every
// field below it.
struct PictureConversions::State {
    std::mutex lock;
    std::condition_variable done;
    QByteArray stored;                 // until decoded
    QStringList mimeTypes;
    QHash<QString, QByteArray> bytes;  // made so far
    bool finished = false;             // no more will be made
    PictureConversions *owner = nullptr; // cleared when the owner goes
};

namespace {

// JPEG has no alpha channel, and Qt writes BMP without one: transparent
// parts would come out in whatever colour their pixels hold (mostly black).
// They are laid on white, as a picture shows on a page.
bool keepsAlpha(const QByteArray &format)
{
    return format != "jpeg" && format != "jpg" && format != "bmp";
}

QImage flattenedOnWhite(const QImage &image)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    // A new QImage knows nothing of the source's colour space or resolution, so both are carried
    // over by hand.
    flat.setColorSpace(image.colorSpace());
    flat.setDotsPerMeterX(image.dotsPerMeterX());
    flat.setDotsPerMeterY(image.dotsPerMeterY());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

using State = PictureConversions::State;

// The one conversion thread: jobs in the order they came, started with the
// first job and joined when the program ends.
class ConversionThread
{
public:
    static ConversionThread &instance()
    {
        static ConversionThread thread;
        return thread;
    }

    void add(std::shared_ptr<State> job)
    {
        {
            std::lock_guard lock(m_lock);
            m_jobs.push_back(std::move(job));
            // True only for the first job. The new thread's run() waits for m_lock until this
            // block ends.
            if (!m_thread.joinable())
                m_thread = std::thread([this] { run(); });
        }
        m_wake.notify_one();
    }

    ~ConversionThread()
    {
        {
            std::lock_guard lock(m_lock);
            // Set under the lock, so the thread cannot miss it between testing the condition and
            // going to sleep.
            m_quit = true;
        }
        m_wake.notify_one();
        // Without any job there is no thread, and join() would throw. Otherwise this waits for the
        // picture in progress.
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void run()
    {
        for (;;) {
            std::shared_ptr<State> job;
            {
                std::unique_lock lock(m_lock);
                m_wake.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
                if (m_quit)
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            // Runs without m_lock, so add() does not wait for a conversion. The local shared
            // pointer keeps the State alive meanwhile.
            convertAll(*job);
        }
    }

    // The answer may be outdated once the lock is released. It only saves work; code that uses the
    // owner must test it again under the lock.
    static bool abandoned(State &job)
    {
        std::lock_guard lock(job.lock);
        return !job.owner;
    }

    static void convertAll(State &job)
    {
        QByteArray stored;
        QStringList mimeTypes;
        {
            std::lock_guard lock(job.lock);
            // Takes the bytes out of the State, so that it does not hold them for as long as the
            // results are kept.
            stored = std::exchange(job.stored, QByteArray());
            mimeTypes = job.mimeTypes;
        }
        QImage picture;
        if (!abandoned(job)) {
            // The format is told by the bytes themselves.
            picture = QImage::fromData(stored);
            if (picture.isNull())
                std::fprintf(stderr, "[-] clipboard: the stored picture cannot be read\n");
        }
        // An unreadable picture goes through this loop too: each type gets an empty result, so
        // waiting callers wake up.
        for (const QString &mimeType : std::as_const(mimeTypes)) {
            if (abandoned(job))
                break;
            QByteArray bytes = PictureConversions::convert(picture, mimeType);
            // Taken after the slow encoding and held until the signal is queued. The owner's
            // destructor needs the same lock, so the owner cannot go between the test and the
            // call. Calls still queued when it goes are dropped by Qt with the receiver.
            std::lock_guard lock(job.lock);
            job.bytes.insert(mimeType, std::move(bytes));
            job.done.notify_all();
            if (job.owner) {
                QMetaObject::invokeMethod(
                    job.owner, [owner = job.owner, mimeType] { emit owner->converted(mimeType); },
                    Qt::QueuedConnection);
            }
        }
        std::lock_guard lock(job.lock);
        // Also reached after an early break, so nobody waits for a type that will not be made.
        job.finished = true;
        job.done.notify_all();
    }

    std::mutex m_lock; // guards the jobs and the quit flag
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<State>> m_jobs;
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace

PictureConversions::PictureConversions(const QByteArray &stored, const QStringList &mimeTypes, QObject *parent)
    : QObject(parent), m_state(std::make_shared<State>())
{
    m_state->stored = stored;
    m_state->mimeTypes = mimeTypes;
    m_state->owner = this;
    // Comes last: the thread may start on the State at once, and the fields above are set without
    // its lock.
    ConversionThread::instance().add(m_state);
}

PictureConversions::~PictureConversions()
{
    // Waits while the thread is storing a result; afterwards it queues no more signals to this
    // object.
    std::lock_guard lock(m_state->lock);
    m_state->owner = nullptr;
}

QStringList PictureConversions::writableImageTypes()
{
    static const QStringList types = [] {
        QStringList list;
        for (const QByteArray &mimeType : QImageWriter::supportedMimeTypes())
            list << QString::fromLatin1(mimeType);
        return list;
    }();
    return types;
}

QByteArray PictureConversions::convert(const QImage &picture, const QString &mimeType)
{
    const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(mimeType.toLatin1());
    if (picture.isNull() || formats.isEmpty())
        return {};
    const QByteArray &format = formats.first();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Flattened only when both hold: a picture with alpha goes to PNG as it is but to JPEG on
    // white, and one without alpha is written unchanged.
    if (!writer.write(picture.hasAlphaChannel() && !keepsAlpha(format) ? flattenedOnWhite(picture) : picture)) {
        std::fprintf(stderr, "[-] clipboard: cannot convert the picture to %s: %s\n", qPrintable(mimeType),
                     qPrintable(writer.errorString()));
        return {};
    }
    return bytes;
}

std::optional<QByteArray> PictureConversions::readyBytesFor(const QString &mimeType) const
{
    return made().readyBytesFor(mimeType);
}

PictureConversions::Made PictureConversions::made() const
{
    // Shares the State, not this object, so results can be asked for after the object is gone.
    Made made;
    made.m_state = m_state;
    return made;
}

std::optional<QByteArray> PictureConversions::Made::readyBytesFor(const QString &mimeType) const
{
    if (!m_state)
        return std::nullopt;
    std::lock_guard lock(m_state->lock);
    const auto found = m_state->bytes.constFind(mimeType);
    // nullopt means not made so far or not asked for; an empty array means that the conversion
    // failed.
    if (found == m_state->bytes.constEnd())
        return std::nullopt;
    return *found;
}

QByteArray PictureConversions::bytesFor(const QString &mimeType) const
{
    std::unique_lock lock(m_state->lock);
    // A type that was not asked for will not appear, so answer at once instead of waiting for the
    // whole job.
    if (!m_state->mimeTypes.contains(mimeType))
        return {};
    // Blocks the caller, but only until its own type is there: with PNG before JPEG in the list, a
    // request for PNG returns while JPEG is still being made.
    m_state->done.wait(lock, [&] { return m_state->finished || m_state->bytes.contains(mimeType); });
    return m_state->bytes.value(mimeType);
}
