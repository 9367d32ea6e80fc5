#pragma once

#include "ClipRecord.h"
#include "WebArchive.h"

#include <QImage>
#include <QSize>

#include <functional>

// Told on the main thread when the picture of a web archive is ready, with
// the record it was asked for.
using WebPictureListener = std::function<void(const QImage &picture, const ClipRecord &record)>;

// Makes the picture of a web archive clip: the archive's main page laid out
// off screen at the preview size with a text document that runs no scripts
// and fetches nothing (no network, no local files; only data: pictures),
// on a worker thread of its own so that neither the main thread nor the
// render thread waits for the layout.
namespace WebPreviewer {

// Starts making the picture; the listener gets it on the main thread. Safe
// on any thread. While a picture of the same clip is being made, a second
// request starts nothing and answers false: renders that come before the
// picture is stored do not pile up layouts of the same page.
bool webPreviewerForWebArchive(const WebArchive &archive, const QSize &previewSize,
                               WebPictureListener listener, const ClipRecord &dictionary);

// The page drawn at `size`, top of the page at the top of the picture, on
// the page's white ground. Keeps no state; any thread.
QImage pictureOf(const WebArchive &archive, const QSize &size);

// Blocks until every picture started has been made and handed to the main
// thread's event queue. For tests and benchmarks.
void waitForPictures();

} // namespace WebPreviewer
