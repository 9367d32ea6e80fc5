#pragma once

#include <QImage>
#include <QWidget>

class ClipMainView;

// The close box in the clip window's top-left corner: invisible until Option
// (Alt) is held; clicking it then quits the program at once. The release
// must happen over the box, so pressing and moving away cancels.
class CloseView : public QWidget
{
    Q_OBJECT
public:
    explicit CloseView(const QRect &frame, QWidget *parent = nullptr);

    // Does not redraw: the callers redraw the box right after.
    void show(bool shown) { m_show = shown; }
    bool isShown() const { return m_show; }
    bool pressed() const { return m_pressed; }
    bool inside() const { return m_inside; }

    // Drags that start on the box move the clip window instead.
    void setDragTarget(ClipMainView *view) { m_dragTarget = view; }

signals:
    // The box was clicked while shown: the program ends.
    void terminateRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_closeBoxDown;
    QImage m_closeBoxUp;
    bool m_pressed = false;
    bool m_show = false;
    bool m_inside = false;
    ClipMainView *m_dragTarget = nullptr;
};
