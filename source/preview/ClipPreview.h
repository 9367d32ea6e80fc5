#pragma once

#include "ClipRecord.h"
#include "PreviewRenderPipeline.h"

#include <QHash>
#include <QImage>
#include <QWidget>

class ClipControl;
class PreviewController;
class PreviewPaneHost;
class QLabel;

// The large pane of the clip window, showing the selected clip by its type.
// A display pass draws the nine-part background and the last finished
// render, and asks for a new render; the clip's content is drawn on the
// render thread (PreviewRenderPipeline) from a snapshot of the selected clip
// taken here on the main thread, never on the main thread itself. The
// content shows through the shape of "previewMask", 10 from the left and 7
// from the bottom.
//
// The same class draws off screen for the preview pictures: with a
// controller of its own (the previewer), drawPreviewIntoRect() draws that
// controller's clip directly.
class ClipPreview : public QWidget
{
    Q_OBJECT
public:
    explicit ClipPreview(const QRect &frame, QWidget *parent = nullptr);
    ~ClipPreview() override;

    // The clip window (absent off screen).
    void setSView(PreviewPaneHost *host) { m_sView = host; }
    // The info line below the pane (absent off screen).
    void setMetaData(QLabel *label) { m_metaData = label; }
    QLabel *metaData() const { return m_metaData; }
    // The pane's own controller (not owned); none: the selected clip of the
    // store.
    void controller(const PreviewController *controller) { m_controller = controller; }
    const PreviewController *controller() const { return m_controller; }

    // Sets the info line's background to the window's colour.
    void awakeFromNib(const QColor &background);

    // An explicit display pass now (the clip window's way to show a change).
    void display();

    // Draws the nine pieces over a W x H rectangle from the pane's origin.
    void drawBackgroundIntoRect(QPainter &p, const QRectF &rect) const;
    // Background and masked content of one request into p (the render body).
    void privateDrawRect(QPainter &p, const RenderRequest &request) const;
    // The content (of the mask's size) through the mask's shape, and that
    // placed at the content origin of a pane of paneRect's size.
    QImage maskedContent(const QImage &content) const;
    void drawMaskedContent(QPainter &p, const QRectF &paneRect, const QImage &content) const;
    QSize contentSize() const { return m_previewMask.size(); }
    // The clip's content into a rectangle through the renderers; true when
    // it is worth keeping as a preview picture.
    bool drawPreviewIntoRect(QPainter &p, const QRectF &rect) const;

    // The info line's text for the selected clip, and emptying it.
    QString currentMetaData();
    void emptyMeta();

    // The request of a render now: the pane's own controller, or a snapshot
    // of the selected clip (none when there is no clip to show).
    RenderRequest renderRequest();

    // Main thread: stores a picture (a web page's, made off screen) as the
    // preview picture of a clip, saves the clip list and displays the pane.
    // The record may be the live one or the copy in a snapshot this pane
    // drew from (what the render thread knows); a copy is traced back to
    // the live record it was made from.
    void previewImageForDict(const QImage &image, const ClipRecord &record);

    // The paste-as-type menu at a global position.
    void openContextMenuForEvent(QMouseEvent *event);

    // The lower-left corner of the content, in the pane's y-up points.
    static constexpr QPointF contentOrigin{10, 7};

    // For tests: how many display passes ran, how many composited a newly
    // finished render, and whether the last visible pass with a clip to
    // show drew its content (a render, new or kept) rather than the
    // background alone.
    int displayCount() const { return m_displayCount; }
    int compositeCount() const { return m_compositeCount; }
    bool lastPassDrewContent() const { return m_lastPassDrewContent; }
    PreviewRenderPipeline &pipeline() { return *m_pipeline; }

public slots:
    // The pipeline's word that the render of this generation waits in its
    // buffer (queued, so it may come after a pass already showed it).
    void renderFinished(quint64 generation);

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The live record a snapshot's copy was made from (the record itself
    // when it is no copy this pane made).
    ClipRecord liveRecordOf(const ClipRecord &record);
    QString metaDataOf(const PreviewController *clip) const;
    ClipControl *store() const;

    PreviewPaneHost *m_sView = nullptr;
    QLabel *m_metaData = nullptr;
    const PreviewController *m_controller = nullptr;
    QImage m_bl, m_bm, m_br, m_ml, m_mm, m_mr, m_tl, m_tm, m_tr;
    QImage m_previewMask;
    QRectF m_bufferRect;
    std::unique_ptr<PreviewRenderPipeline> m_pipeline;
    // The display pass that follows a finished render shows it without
    // asking for another render: otherwise every render would start the next
    // one for ever. Only a render newer than the one shown marks a pass: a
    // late word of a render some earlier pass already showed marks nothing,
    // so it cannot make the pass of a newer render skip its render.
    bool m_showingFinishedRender = false;
    // The last render shown and its generation: every pass with nothing
    // newer draws it again, so an ordinary repaint never blanks the pane.
    QImage m_lastShown;
    quint64 m_shownGeneration = 0;
    bool m_lastPassDrewContent = false;
    // The snapshots' copies still alive, with the live records they were
    // made from (main thread only).
    struct Copy {
        std::weak_ptr<PlistDict> copy;
        std::weak_ptr<PlistDict> live;
    };
    QHash<const PlistDict *, Copy> m_copies;
    bool m_pressed = false;
    int m_displayCount = 0;
    int m_compositeCount = 0;
};
