#include "PreviewRenderPipeline.h"

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Lowers the calling thread's scheduling priority. Linux applies nice values
// per thread; the pane's drawing yields to the event loop and to the
// clipboard work of the rest of the program.
void lowerThisThreadsPriority()
{
    constexpr int renderNice = 10;
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), renderNice);
}

} // namespace

PreviewRenderPipeline::PreviewRenderPipeline(Body body, QObject *parent)
    : QObject(parent), m_body(std::move(body))
{
}

PreviewRenderPipeline::~PreviewRenderPipeline()
{
    waitUntilIdle();
}

quint64 PreviewRenderPipeline::startNewDrawThread(RenderRequest request)
{
    std::unique_lock lock(m_imgBufferLock);
    m_request = std::move(request);
    const quint64 generation = ++m_generation;
    if (m_drawTimer) {
        m_redraw = true;
        return generation;
    }
    m_drawTimer = true;
    lock.unlock();
    // The previous thread has cleared the flag as its last act under the
    // lock, so joining it does not wait for any drawing.
    if (m_thread.joinable())
        m_thread.join();
    m_thread = std::thread([this] { timerDrawRect(); });
    return generation;
}

void PreviewRenderPipeline::timerDrawRect()
{
    lowerThisThreadsPriority();
    quint64 generation = 0;
    for (;;) {
        RenderRequest request;
        {
            std::lock_guard lock(m_imgBufferLock);
            m_redraw = false;
            request = m_request;
            generation = m_generation;
        }
        QImage image = m_body(request);
        std::lock_guard lock(m_imgBufferLock);
        m_imgBuffer = FinishedRender{std::move(image), generation};
        ++m_rendersDrawn;
        if (m_redraw)
            continue; // the next render at once, still marked as running
        m_drawTimer = false;
        break;
    }
    emit renderFinished(generation);
}

std::optional<FinishedRender> PreviewRenderPipeline::takeFinished()
{
    std::lock_guard lock(m_imgBufferLock);
    std::optional<FinishedRender> finished = std::move(m_imgBuffer);
    m_imgBuffer.reset();
    return finished;
}

quint64 PreviewRenderPipeline::latestGeneration() const
{
    std::lock_guard lock(m_imgBufferLock);
    return m_generation;
}

bool PreviewRenderPipeline::isRendering() const
{
    std::lock_guard lock(m_imgBufferLock);
    return m_drawTimer;
}

bool PreviewRenderPipeline::isRedrawPending() const
{
    std::lock_guard lock(m_imgBufferLock);
    return m_redraw;
}

int PreviewRenderPipeline::rendersDrawn() const
{
    std::lock_guard lock(m_imgBufferLock);
    return m_rendersDrawn;
}

void PreviewRenderPipeline::waitUntilIdle()
{
    // Only the main thread starts and joins render threads.
    if (m_thread.joinable())
        m_thread.join();
}
