#include "ClipPreview.h"

#include "ClipControl.h"
#include "ClipInfoLine.h"
#include "ClipSnapshot.h"
#include "PreviewPaneHost.h"
#include "ClipPreviewer.h"
#include "PreviewImages.h"
#include "TypeRenderers.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

PreviewPaneHost::~PreviewPaneHost() = default;

namespace {

// A controller that the pane does not own, shared with the render thread for
// the length of a render (the owner outlives the pane).
std::shared_ptr<const PreviewController> unowned(const PreviewController *controller)
{
    return std::shared_ptr<const PreviewController>(std::shared_ptr<void>(), controller);
}

} // namespace

ClipPreview::ClipPreview(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("preView"));
    setGeometry(frame);
    auto load = [](const char *name) { return PreviewImages::image(QString::fromLatin1(name)); };
    m_bl = load("magic_carpet_bottom_left");
    m_bm = load("magic_carpet_bottom_mid");
    m_br = load("magic_carpet_bottom_right");
    m_ml = load("magic_carpet_mid_left");
    m_mm = load("magic_carpet_middle");
    m_mr = load("magic_carpet_mid_right");
    m_tl = load("magic_carpet_top_left");
    m_tm = load("magic_carpet_top_mid");
    m_tr = load("magic_carpet_top_right");
    m_previewMask = load("previewMask");
    m_bufferRect = QRectF(0, 0, frame.width(), frame.height());
    m_pipeline = std::make_unique<PreviewRenderPipeline>(
        [this](const RenderRequest &request) {
            QImage image(request.rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            privateDrawRect(painter, request);
            return image;
        });
    connect(m_pipeline.get(), &PreviewRenderPipeline::renderFinished, this, &ClipPreview::renderFinished,
            Qt::QueuedConnection);
}

ClipPreview::~ClipPreview()
{
    // The render thread draws with this pane's images: it ends first.
    m_pipeline->waitUntilIdle();
}

void ClipPreview::awakeFromNib(const QColor &background)
{
    if (!m_metaData)
        return;
    m_metaData->setAutoFillBackground(true);
    QPalette palette = m_metaData->palette();
    palette.setColor(QPalette::Window, background);
    m_metaData->setPalette(palette);
}

ClipControl *ClipPreview::store() const
{
    if (m_sView && m_sView->store())
        return m_sView->store();
    return ClipControl::controller();
}

// --- drawing --------------------------------------------------------------------

void ClipPreview::drawBackgroundIntoRect(QPainter &p, const QRectF &rect) const
{
    // The pieces are placed in y-up terms, bottom row first; `flip` turns a
    // y-up rectangle into the painter's y-down one. Edges and centre are
    // stretched, not tiled.
    const qreal W = rect.width();
    const qreal H = rect.height();
    auto flip = [H](qreal x, qreal y, qreal w, qreal h) { return QRectF(x, H - y - h, w, h); };
    const qreal midH = H - 2 * m_bl.height();
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setOpacity(1.0);
    p.drawImage(flip(0, 0, m_bl.width(), m_bl.height()), m_bl);
    p.drawImage(flip(m_bl.width(), 0, W - 2 * m_br.width(), m_bm.height()), m_bm);
    p.drawImage(flip(W - m_br.width(), 0, m_br.width(), m_br.height()), m_br);
    p.drawImage(flip(0, m_bl.height(), m_ml.width(), midH), m_ml);
    p.drawImage(flip(m_ml.width(), m_bl.height(), W - 2 * m_ml.width(), midH), m_mm);
    p.drawImage(flip(W - m_mr.width(), m_bl.height(), m_mr.width(), midH), m_mr);
    p.drawImage(flip(0, H - m_tl.height(), m_tl.width(), m_tl.height()), m_tl);
    p.drawImage(flip(m_tl.width(), H - m_tl.height(), W - 2 * m_tl.width(), m_tm.height()), m_tm);
    p.drawImage(flip(W - m_tr.width(), H - m_tr.height(), m_tr.width(), m_tr.height()), m_tr);
    p.restore();
}

void ClipPreview::privateDrawRect(QPainter &p, const RenderRequest &request) const
{
    drawBackgroundIntoRect(p, request.rect);
    if (!request.clip || m_previewMask.isNull())
        return;
    const QSize size = m_previewMask.size();

    QImage content(size, QImage::Format_ARGB32_Premultiplied);
    content.fill(Qt::transparent);
    {
        QPainter painter(&content);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                               | QPainter::SmoothPixmapTransform);
        // A web archive's picture is laid out elsewhere and handed back on
        // the main thread, for the record this render drew from.
        QPointer<ClipPreview> pane(const_cast<ClipPreview *>(this));
        auto webPictureReady = [pane](const QImage &picture, const ClipRecord &record) {
            if (pane)
                pane->previewImageForDict(picture, record);
        };
        TypeRenderers(*request.clip, webPictureReady)
            .drawPreviewIntoRect(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }

    drawMaskedContent(p, request.rect, content);
}

QImage ClipPreview::maskedContent(const QImage &content) const
{
    // The content keeps only what lies inside the mask, with its alpha:
    // the mask copied in, the content drawn source-in over it.
    QImage composite(m_previewMask.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&composite);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, m_previewMask);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.drawImage(0, 0, content);
    return composite;
}

void ClipPreview::drawMaskedContent(QPainter &p, const QRectF &paneRect, const QImage &content) const
{
    const QImage composite = maskedContent(content);
    // (10, 7) from the bottom-left corner, in the painter's y-down terms.
    const qreal top = paneRect.height() - contentOrigin.y() - composite.height();
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setOpacity(1.0);
    p.drawImage(QPointF(contentOrigin.x(), top), composite);
    p.restore();
}

bool ClipPreview::drawPreviewIntoRect(QPainter &p, const QRectF &rect) const
{
    if (!m_controller)
        return false;
    return TypeRenderers(*m_controller).drawPreviewIntoRect(p, rect);
}

RenderRequest ClipPreview::renderRequest()
{
    RenderRequest request;
    request.rect = QRectF(QPointF(0, 0), QSizeF(size()));
    if (m_controller) {
        request.clip = unowned(m_controller);
    } else if (m_sView ? m_sView->drawPreview() : (store() && store()->count() != 0)) {
        if (ClipControl *clips = store()) {
            std::shared_ptr<const ClipSnapshot> snapshot = ClipSnapshot::ofSelectedClip(*clips);
            if (snapshot) {
                m_copies.removeIf([](auto it) { return it.value().copy.expired(); });
                m_copies.insert(snapshot->currentDict().get(), {snapshot->currentDict(), snapshot->liveRecord()});
            }
            request.clip = std::move(snapshot);
        }
    }
    return request;
}

ClipRecord ClipPreview::liveRecordOf(const ClipRecord &record)
{
    const auto found = m_copies.constFind(record.get());
    if (found == m_copies.constEnd() || found->copy.lock() != record)
        return record;
    return found->live.lock();
}

void ClipPreview::previewImageForDict(const QImage &image, const ClipRecord &record)
{
    const ClipRecord live = liveRecordOf(record);
    if (!live)
        return; // the clip was removed meanwhile
    const QByteArray tiff = ClipPreviewer::tiffOf(image);
    if (tiff.isEmpty())
        return;
    ClipPreviewer::addPreview(tiff, live);
    if (ClipControl *clips = store())
        clips->saveClips();
    display();
}

void ClipPreview::display()
{
    m_showingFinishedRender = false;
    repaint();
}

void ClipPreview::renderFinished(quint64 generation)
{
    // A render that ends while the window is away waits in the buffer for
    // the next showing, whose display pass also asks for a fresh render.
    // Marking it here would make that first pass skip the fresh render.
    if (!isVisible())
        return;
    // Each showing gets two passes close together (the expose and the
    // window's focus-in repaint); the second may already have taken and
    // shown this render, and asked for a newer one.
    if (generation <= m_shownGeneration)
        return;
    m_showingFinishedRender = true;
    update();
}

void ClipPreview::hideEvent(QHideEvent *event)
{
    // Marked as finished but hidden before its display pass: see above.
    m_showingFinishedRender = false;
    QWidget::hideEvent(event);
}

void ClipPreview::paintEvent(QPaintEvent *)
{
    ++m_displayCount;
    // One snapshot of the selected clip serves the info line and the render.
    const RenderRequest request = renderRequest();
    const bool onScreen = !(m_controller && m_controller->isForPreview());
    const bool visible = window() && window()->isVisible();
    if (onScreen && visible && m_metaData)
        m_metaData->setText(metaDataOf(request.clip.get()));

    // The pieces are plain colours along the direction they are stretched
    // in, so no smooth scaling is needed (which Qt would spread over its
    // thread pool).
    QPainter p(this);
    drawBackgroundIntoRect(p, QRectF(rect()));

    if (!m_showingFinishedRender)
        m_pipeline->startNewDrawThread(request);
    m_showingFinishedRender = false;

    if (!visible)
        return; // the finished render waits for a visible pass
    if (std::optional<FinishedRender> finished = m_pipeline->takeFinished()) {
        if (!finished->image.isNull() && finished->generation > m_shownGeneration) {
            m_lastShown = std::move(finished->image);
            m_shownGeneration = finished->generation;
            ++m_compositeCount;
        }
    }
    // With no clip to show the background stays alone (a cleared list);
    // otherwise the newest render shown so far is drawn until a newer one
    // is done.
    m_lastPassDrewContent = request.clip && !m_lastShown.isNull();
    if (m_lastPassDrewContent)
        p.drawImage(m_bufferRect, m_lastShown, m_bufferRect);
}

// --- the info line ----------------------------------------------------------------

QString ClipPreview::currentMetaData()
{
    return metaDataOf(renderRequest().clip.get());
}

QString ClipPreview::metaDataOf(const PreviewController *clip) const
{
    ClipControl *clips = store();
    const int count = clips ? clips->count() : 0;
    const QString format = m_sView ? m_sView->timeDateFormat() : ClipInfoLine::format24h;
    return ClipInfoLine::currentMetaData(count, clip, format);
}

void ClipPreview::emptyMeta()
{
    if (m_metaData)
        m_metaData->setText(QString());
}

// --- the mouse ------------------------------------------------------------------------

void ClipPreview::mousePressEvent(QMouseEvent *event)
{
    // Taken here so that the release comes here too; the window still sees
    // the press (keyboard focus, the right button's menu, a window drag).
    m_pressed = event->button() == Qt::LeftButton;
    if (m_sView)
        m_sView->mouseDown(event, this);
}

void ClipPreview::mouseMoveEvent(QMouseEvent *event)
{
    if (m_sView && (event->buttons() & Qt::LeftButton))
        m_sView->mouseDragged(event, this);
}

void ClipPreview::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (!m_sView)
        return;
    // A press that dragged the window is no click.
    const bool draggedWindow = m_sView->isDraggingWindow();
    m_sView->mouseUp(event, this);
    if (draggedWindow || !wasPressed || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // Alt-click: the unknown-data report, nothing pasted. Ctrl-click:
    // paste as plain text.
    if (event->modifiers() & Qt::AltModifier)
        m_sView->reportUnknown();
    else
        m_sView->pasteCurrentPlain(event->modifiers() & Qt::ControlModifier);
}

void ClipPreview::openContextMenuForEvent(QMouseEvent *event)
{
    ClipControl *clips = store();
    const QStringList types = clips ? clips->types() : QStringList();
    QMenu menu(this);
    for (const ClipInfoLine::MenuItem &item : ClipInfoLine::pasteTypeMenuItems(types)) {
        QAction *action = menu.addAction(item.title);
        action->setData(item.tag);
    }
    // An empty menu is still shown, as an empty popup.
    QAction *chosen = menu.exec(event->globalPosition().toPoint());
    if (chosen && m_sView)
        m_sView->pasteCurrentType(chosen->data().toInt());
}
