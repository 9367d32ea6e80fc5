#include "TypeRenderers.h"

#include "PreviewController.h"

#include <QPainter>

bool TypeRenderers::drawPreviewIntoRect(QPainter &painter, const QRectF &rect) const
{
    // Plain text only, until the per-type renderers arrive.
    if (m_controller.isForPreview())
        return false;
    const std::optional<QString> text = m_controller.currentString();
    if (!text)
        return false;
    painter.setPen(Qt::white);
    painter.drawText(rect.adjusted(5, 5, -5, -5), Qt::TextWordWrap, text->left(500));
    return false;
}
