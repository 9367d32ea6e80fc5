#pragma once

#include <QRectF>

class PreviewController;
class QPainter;

// Draws a clip into a rectangle by the first of its types that has a
// renderer (text, styled text, pictures, files, placeholders, ...). Keeps no
// state between calls and reads the clip only through the controller, so
// it runs on the render thread as well as on the main thread.
class TypeRenderers
{
public:
    explicit TypeRenderers(const PreviewController &controller) : m_controller(controller) {}

    // Draws into `rect` (the painter's usual coordinates, y down). Answers
    // true when the drawing is worth storing as the clip's preview picture.
    bool drawPreviewIntoRect(QPainter &painter, const QRectF &rect) const;

private:
    const PreviewController &m_controller;
};
