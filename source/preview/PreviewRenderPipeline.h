#pragma once

#include "PreviewController.h"

#include <QImage>
#include <QObject>
#include <QRectF>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// What one render draws: the rectangle, and the clip as a snapshot taken on
// the main thread when the render was asked for (null: no clip to show, the
// background alone).
struct RenderRequest {
    QRectF rect;
    std::shared_ptr<const PreviewController> clip;
};

// A finished render with the number of the request it drew: requests are
// numbered from 1 in the order they were made, so a display pass can tell a
// render it already showed from a newer one.
struct FinishedRender {
    QImage image;
    quint64 generation = 0;
};

// The preview pane's render thread. At most one render runs at a time, on a
// thread of its own at low priority; requests made while it runs collapse
// into one pending redraw, which the thread draws next from the newest
// request. A finished image waits in the buffer until a display pass takes
// it (once). The lock guards the buffer, the two flags and the pending
// request, and is never held while drawing.
class PreviewRenderPipeline : public QObject
{
    Q_OBJECT
public:
    // Draws one request into a new image (the render body). Runs on the
    // render thread; it must touch nothing but the request.
    using Body = std::function<QImage(const RenderRequest &)>;

    explicit PreviewRenderPipeline(Body body, QObject *parent = nullptr);
    // Waits for a running render to end.
    ~PreviewRenderPipeline() override;

    // Asks for a render: starts one when idle, else marks a redraw pending
    // with this newer request. Returns the request's generation.
    quint64 startNewDrawThread(RenderRequest request);
    // The finished render, handed over once and then dropped; none when no
    // render finished since the last call.
    std::optional<FinishedRender> takeFinished();
    // The generation of the newest request made.
    quint64 latestGeneration() const;

    // For tests and benchmarks.
    bool isRendering() const;
    bool isRedrawPending() const;
    int rendersDrawn() const;
    // Blocks until no render runs.
    void waitUntilIdle();

signals:
    // A render ended with no redraw pending; its image, of the given
    // generation, waits in the buffer. Emitted on the render thread; connect
    // queued to the pane (the signal may arrive after a display pass already
    // took that image).
    void renderFinished(quint64 generation);

private:
    void timerDrawRect();

    Body m_body;
    mutable std::mutex m_imgBufferLock;
    bool m_drawTimer = false; // a render thread runs
    bool m_redraw = false;    // a request came while it ran
    RenderRequest m_request;  // the newest request
    quint64 m_generation = 0; // the newest request's number
    std::optional<FinishedRender> m_imgBuffer;
    int m_rendersDrawn = 0;
    std::thread m_thread; // joined before the next one starts
};
