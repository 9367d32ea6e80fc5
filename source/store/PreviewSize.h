#pragma once

#include <QSize>

// The size of a clip's preview: the picture stored with a clip, the preview
// pane's drawing area and a dragged clip's image are all this big.
inline constexpr QSize kPreviewSize{178, 280};
