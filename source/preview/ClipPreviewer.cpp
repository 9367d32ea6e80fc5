/*
 * Makes the small preview picture of a clip and stores it in the clip's record as one more type
 * with its data. A light clip is drawn at once, with m_currentDict set for just that time; a heavy
 * one is drawn on a pool of one thread from a snapshot, and the picture joins the record later
 * through a queued call that ends in previewAdded. Pictures of web pages come in ready made and
 * are matched to a record of the history before they are stored. The getters at the end read
 * whatever record m_currentDict holds.
 */
#include "ClipPreviewer.h"

#include "ClipControl.h"
#include "PasteboardTypes.h"
#include "PictureData.h"
#include "PictureTypes.h"
#include "PreviewImages.h"
#include "RecordController.h"
#include "RendererDispatch.h"
#include "TypeRenderers.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>

using RendererDispatch::Renderer;

namespace {

// Above these a picture's decode takes long enough to be felt.
constexpr qsizetype heavyBytes = 1024 * 1024;
constexpr qreal heavyPixels = 1024 * 1024;

bool sameContent(const ClipRecord &a, const ClipRecord &b)
{
    if (!a || !b)
        return false;
    // The same clip: same capture time and the same data of every type but
    // the preview picture.
    if (plistLookup(a, ClipKeys::date) != plistLookup(b, ClipKeys::date))
        return false;
    const RecordController ca(a, true), cb(b, true);
    QStringList ta = ca.types(), tb = cb.types();
    // One record may have received its preview picture after the other was copied from it, so this
    // type must not count. The remaining types have to agree in order as well.
    ta.removeAll(ZedoVorozOzevezoZuzurevUdizOvod);
    tb.removeAll(ZedoVorozOzevezoZuzurevUdizOvod);
    if (ta != tb)
        return false;
    for (const QString &type : std::as_const(ta)) {
        if (ca.currentDataForType(type) != cb.currentDataForType(type))
            return false;
    }
    return true;
}

} // namespace

ClipPreviewer::ClipPreviewer(QObject *parent) : QObject(parent)
{
    // One picture at a time, behind whatever the user is doing.
    m_pool.setMaxThreadCount(1);
    m_pool.setThreadPriority(QThread::LowPriority);
}

ClipPreviewer::~ClipPreviewer()
{
    // Tasks still waiting in the pool are run to their end too, so destruction can take as long as
    // the drawings left.
    m_pool.waitForDone();
}

ClipRecord ClipPreviewer::createDictWithPreviewImageFor(const ClipRecord &record)
{
    if (!record)
        return record;
    // The entries are shared, lists included: a picture added to the result
    // is added to the record handed in as well.
    auto c = std::make_shared<PlistDict>(*record);
    // With previews switched off, previewImage() below gives nothing, addPreview() does nothing,
    // and the caller gets a plain copy of the record.
    if (createPreview() && isHeavy(record)) {
        // The picture joins the lists that the result shares; the result is
        // the record the history will keep.
        const ClipRecord result = std::make_shared<PlistDict>(*c);
        drawInBackground(result);
        return result;
    }
    currentDict(record);
    addPreview(previewImage(), c);
    currentDict(nullptr);
    return std::make_shared<PlistDict>(*c);
}

void ClipPreviewer::addPreview(const std::optional<QByteArray> &data, const ClipRecord &dict)
{
    if (!data || !dict)
        return;
    const PlistArrayRef types = plistLookup(dict, ClipKeys::types).array();
    const PlistArrayRef dates = plistLookup(dict, ClipKeys::dates).array();
    if (!types || !dates)
        return;
    const qsizetype index = types->indexOf(PlistValue(ZedoVorozOzevezoZuzurevUdizOvod));
    // Types and dates run in parallel: the data of the type at index i is at index i of dates. An
    // earlier preview is replaced in place, so the type is not listed twice.
    if (index >= 0 && index < dates->size()) {
        (*dates)[index] = PlistValue(*data);
        return;
    }
    if (index >= 0)
        return; // a type without its data: a damaged record is left alone
    // The data goes in before its type, so that the type is at no moment listed without data, the
    // state that the test above takes for damage.
    dates->append(PlistValue(*data));
    types->append(PlistValue(ZedoVorozOzevezoZuzurevUdizOvod));
}

std::optional<QByteArray> ClipPreviewer::previewImage() const
{
    if (!createPreview() || !m_currentDict)
        return std::nullopt;
    return previewImageOf(m_currentDict);
}

// Runs on the pool thread as well as on the caller's, so it works from its argument alone and must
// not come to use m_currentDict.
std::optional<QByteArray> ClipPreviewer::previewImageOf(const ClipRecord &record)
{
    const RecordController controller(record, true);
    QImage picture(previewSize, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(previewSize)),
                      PreviewImages::image(QStringLiteral("magic_carpet_middle")));
    const bool keep = TypeRenderers(controller).drawPreviewIntoRect(painter, QRectF(QPointF(0, 0), QSizeF(previewSize)));
    // The painter has to let go of the image before it is read for writing.
    painter.end();
    if (!keep)
        return std::nullopt;
    return tiffOf(picture);
}

QByteArray ClipPreviewer::tiffOf(const QImage &picture)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    // LZW: a preview picture is mostly flat ground and compresses well.
    writer.setCompression(1);
    if (!writer.write(picture)) {
        qWarning("[-] cannot write a preview picture: %s", qPrintable(writer.errorString()));
        return {};
    }
    return buffer.data();
}

bool ClipPreviewer::isHeavy(const ClipRecord &record)
{
    const RecordController controller(record, true);
    // The weight is judged on the type that the dispatch picks for drawing, not on the largest
    // data in the clip.
    const RendererDispatch::Step &step = RendererDispatch::stepFor(controller.types());
    QString type;
    switch (step.renderer) {
    case Renderer::Pdf:
        return true; // a page may take any time to draw
    case Renderer::Png: type = PNGPboardType; break;
    case Renderer::Tiff: type = NSTIFFPboardType; break;
    case Renderer::OtherPicture: type = PictureTypes::firstReadablePicture(controller.types()).value_or(QString()); break;
    case Renderer::Pict: type = NSPICTPboardType; break;
    case Renderer::Eps: type = QStringLiteral("CorePasteboardFlavorType 0x41494342"); break;
    default:
        return false;
    }
    const std::optional<QByteArray> data = controller.currentDataForType(type);
    if (!data)
        return false;
    if (data->size() > heavyBytes)
        return true;
    // Few bytes can still unfold into many pixels: 1200 x 900 is 1080000, above the limit of
    // 1048576, and so heavy, while 1024 x 1024 just meets it and is not. A picture of unknown size
    // counts as light.
    const std::optional<QSizeF> size = PictureData::sizeOf(*data);
    return size && size->width() * size->height() > heavyPixels;
}

void ClipPreviewer::drawInBackground(const ClipRecord &record)
{
    // The snapshot is taken before the task starts, and the task draws from it alone. The record
    // itself is only carried along, which keeps it alive until its picture is added.
    const ClipRecord snapshot = RecordController::snapshotOf(record);
    QPointer<ClipPreviewer> self(this);
    m_pool.start([self, snapshot, record] {
        const std::optional<QByteArray> picture = previewImageOf(snapshot);
        if (!picture || !self)
            return;
        // Queued to this object's thread, so that the shared lists are changed there and not on
        // the pool thread. The object may be gone by the time the call is due, hence the second
        // test of self.
        QMetaObject::invokeMethod(
            self.data(),
            [self, picture, record] {
                if (!self)
                    return;
                addPreview(picture, record);
                emit self->previewAdded(record);
            },
            Qt::QueuedConnection);
    });
}

void ClipPreviewer::storeWebPicture(const QImage &picture, const ClipRecord &record)
{
    ClipControl *store = ClipControl::controller();
    ClipRecord live = record;
    if (store) {
        // The picture may come for a copy of a clip, and a picture added to a copy with lists of
        // its own would not be saved with the history. If no clip matches, the record handed in
        // gets it.
        for (const ClipRecord &clip : std::as_const(store->clips())) {
            if (isSameClip(clip, record)) {
                live = clip;
                break;
            }
        }
    }
    const QByteArray tiff = tiffOf(picture);
    if (tiff.isEmpty())
        return;
    addPreview(tiff, live);
    if (store)
        store->saveClips();
}

bool ClipPreviewer::isSameClip(const ClipRecord &kept, const ClipRecord &record)
{
    if (kept == record)
        return true;
    // The history keeps its own dictionary of a new clip, with the lists of
    // the record the previewer was handed.
    const PlistArrayRef types = plistLookup(record, ClipKeys::types).array();
    // The same list object means the same clip, which spares comparing the data. Without the test
    // of types, two records that both lack the list would match. A copy with its own lists falls
    // through to the comparison by content.
    if (types && plistLookup(kept, ClipKeys::types).array() == types)
        return true;
    return sameContent(kept, record);
}

void ClipPreviewer::currentDict(const ClipRecord &dict)
{
    m_currentDict = dict;
}

// Waits for the drawing only: the pictures reach their records later, when the event loop delivers
// the queued calls.
void ClipPreviewer::waitForPictures()
{
    m_pool.waitForDone();
}

// Each getter reads the record through a short-lived RecordController, so a change of
// m_currentDict takes effect at the next call. After a clip is drawn at once, m_currentDict is
// null again.
QStringList ClipPreviewer::types() const
{
    return RecordController(m_currentDict, true).types();
}

std::optional<QByteArray> ClipPreviewer::currentDataForType(const QString &type) const
{
    return RecordController(m_currentDict, true).currentDataForType(type);
}

std::optional<QString> ClipPreviewer::currentString() const
{
    return RecordController(m_currentDict, true).currentString();
}

std::unique_ptr<QTextDocument> ClipPreviewer::previewString() const
{
    return RecordController(m_currentDict, true).previewString();
}

std::optional<PlistDate> ClipPreviewer::currentDate() const
{
    return RecordController(m_currentDict, true).currentDate();
}

QString ClipPreviewer::fromTrellionForType(const QString &type) const
{
    return RecordController(m_currentDict, true).fromTrellionForType(type);
}
