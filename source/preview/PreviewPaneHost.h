#pragma once

#include <QString>

class ClipControl;
class QMouseEvent;
class QWidget;

// The clip window as the preview pane sees it: whether there is a clip to
// show, the store it shows from, and the commands of the pane's clicks and
// menu. Presses, drags and releases that are no click of the pane go to the
// window, which moves itself when dragged by the pane. Main thread only.
class PreviewPaneHost
{
public:
    virtual ~PreviewPaneHost();

    // True when the filtered clip list holds a clip.
    virtual bool drawPreview() const = 0;
    virtual ClipControl *store() const = 0;
    // The strftime format of clip dates (the locale dictionary's
    // "NSTimeDateFormatString").
    virtual QString timeDateFormat() const = 0;

    virtual void pasteCurrentPlain(bool plain) = 0;
    virtual void pasteCurrentType(int typeIndex) = 0;
    virtual void reportUnknown() = 0;

    virtual void mouseDown(QMouseEvent *event, QWidget *from) = 0;
    virtual void mouseDragged(QMouseEvent *event, QWidget *from) = 0;
    virtual void mouseUp(QMouseEvent *event, QWidget *from) = 0;
    virtual bool isDraggingWindow() const = 0;
};
