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

void PreviewRenderPipeline::startNewDrawThread(RenderRequest request)
{
    std::unique_lock lock(m_imgBufferLock);
    m_request = std::move(request);
    if (m_drawTimer) {
        m_redraw = true;
        return;
    }
    m_drawTimer = true;
    lock.unlock();
    // The previous thread has cleared the flag as its last act under the
    // lock, so joining it does not wait for any drawing.
    if (m_thread.joinable())
        m_thread.join();
    m_thread = std::thread([this] { timerDrawRect(); });
}

void PreviewRenderPipeline::timerDrawRect()
{
    lowerThisThreadsPriority();
    for (;;) {
        RenderRequest request;
        {
            std::lock_guard lock(m_imgBufferLock);
            m_redraw = false;
            request = m_request;
        }
        QImage image = m_body(request);
        std::lock_guard lock(m_imgBufferLock);
        m_imgBuffer = std::move(image);
        ++m_rendersDrawn;
        if (m_redraw)
            continue; // the next render at once, still marked as running
        m_drawTimer = false;
        break;
    }
    emit renderFinished();
}

std::optional<QImage> PreviewRenderPipeline::takeFinished()
{
    std::lock_guard lock(m_imgBufferLock);
    std::optional<QImage> image = std::move(m_imgBuffer);
    m_imgBuffer.reset();
    return image;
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
