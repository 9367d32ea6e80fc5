/*
 * Turns a web archive into a preview image on one background thread and hands it to a listener. A
 * request's key enters a set guarded by a mutex, the worker lays out and paints the page, and
 * delivery, normally posted to the application object's thread, takes the key out again.
 */
#include "WebPreviewer.h"

#include "OfflineTextDocument.h"

#include <QCoreApplication>
#include <QPainter>
#include <QSet>
#include <QThreadPool>

#include <mutex>

namespace WebPreviewer {

namespace {

// More of a page than this never shows in a preview picture; the layout
// stays cheap however large the archive is.
constexpr qsizetype maxPageBytes = 256 * 1024;

// Allocated once and never deleted, so no static destructor waits at exit for a running layout.
QThreadPool &layoutPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setThreadPriority(QThread::LowPriority);
        return p;
    }();
    return *pool;
}

// The clips whose picture is being made, by a key that every snapshot of the
// same clip shares.
std::mutex pendingLock;
QSet<QString> pending;

QString keyOf(const WebArchive &archive, const ClipRecord &dictionary)
{
    // A null record counts as date 0. Seventeen significant digits keep any two different dates
    // apart in the key.
    const double date = dictionary ? plistLookup(dictionary, ClipKeys::date).date().secondsSince2001 : 0;
    // Only the first 4096 bytes are hashed, which bounds the cost; the full size still separates
    // pages that share that beginning but differ in length.
    return QString::number(date, 'g', 17) + QLatin1Char('/') + QString::number(archive.data.size())
        + QLatin1Char('/') + archive.url.toString() + QLatin1Char('/')
        + QString::number(qHash(archive.data.first(qMin<qsizetype>(archive.data.size(), 4096))));
}

bool isHtml(const WebArchive &archive)
{
    return archive.mimeType.isEmpty() || archive.mimeType.contains(QLatin1String("html"))
        || archive.mimeType.contains(QLatin1String("xml"));
}

} // namespace

QImage pictureOf(const WebArchive &archive, const QSize &size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    OfflineTextDocument page;
    page.setUndoRedoEnabled(false);
    if (isHtml(archive))
        page.setOfflineHtml(archive.mainText(maxPageBytes));
    else
        page.setPlainText(archive.mainText(maxPageBytes));
    // Lines wrap at this width, so it must be set before drawing; whatever runs below the
    // picture's height is clipped.
    page.setTextWidth(size.width());
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    page.drawContents(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return picture;
}

bool webPreviewerForWebArchive(const WebArchive &archive, const QSize &previewSize,
                               WebPictureListener listener, const ClipRecord &dictionary)
{
    const QString key = keyOf(archive, dictionary);
    {
        // Lookup and insert share one lock, otherwise two threads could both find the key absent
        // and both start a layout.
        std::lock_guard locker(pendingLock);
        if (pending.contains(key))
            return false;
        pending.insert(key);
    }
    layoutPool().start([archive, previewSize, listener = std::move(listener), dictionary, key] {
        const QImage picture = pictureOf(archive, previewSize);
        QCoreApplication *app = QCoreApplication::instance();
        auto deliver = [picture, listener, dictionary, key] {
            {
                // The lock ends before the listener runs: a listener that requests the same clip
                // again would otherwise deadlock on this mutex.
                std::lock_guard locker(pendingLock);
                pending.remove(key);
            }
            if (listener)
                listener(picture, dictionary);
        };
        if (app)
            QMetaObject::invokeMethod(app, deliver, Qt::QueuedConnection);
        else
            deliver();
    });
    return true;
}

void waitForPictures()
{
    layoutPool().waitForDone();
}

} // namespace WebPreviewer
