#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>

class ClipMainView;
class QMenu;

// One of the twelve clip buttons. It does not hold its clip: it knows its
// position (`index`, 0 to 11, 11 the newest clip) and asks the store every
// time it draws or acts.
class ClipView : public QWidget
{
    Q_OBJECT
public:
    // Drawing constants of the button's layout: the number strip ends at L,
    // a click left of menuStrip opens the menu.
    static constexpr int numberStripEnd = 25;
    static constexpr int menuStrip = 20;

    ClipView(const QRect &frame, ClipMainView *sView, QWidget *parent = nullptr);

    // The colours of the texts and marks. The bars are solid (the window's
    // background colour as it shows without a compositor, darkened by the
    // pieces), so these read the same over any desktop: each keeps a
    // contrast of at least 4.5:1 with the bar at the default background.
    static QColor titleColor(bool selected);
    static QColor numberColor();
    static QColor stickyMarkColor();

    // Where the pointer holds the drag image: the image's bottom-left corner
    // on the button's bottom-left corner, so the image rises from the button
    // and stays tied to the point where the button was grabbed.
    static QPoint dragHotSpot(QSize image, int buttonHeight, QPoint pressedAt);
    ~ClipView() override;

    int index() const { return m_index; }
    void setIndex(int position) { m_index = position; }

    // Stores the mark and redraws when it changes.
    void selected(bool on);
    bool isSelected() const { return m_selected; }
    bool canMoveByBackground() const { return m_canMoveByBackground; }

    QRectF editRect() const { return m_editRect; }
    QRectF deleteRect() const { return m_deleteRect; }
    int fontSize() const { return m_normalFont.pixelSize(); }
    // The 17 pasteboard types a drop may carry.
    static QStringList registeredDraggedTypes();

    QMenu *myMenu();
    void openContextMenuAt(const QPoint &globalPos);

    // The menu's actions; also the click handling's.
    void editCurrent();
    void removeCurrent();
    void toggleCurrentSticky();
    void setShortCut(int digit);

    // The click of mouseUp, at a point of the button, with the modifiers
    // held (tests call it directly).
    void click(const QPointF &at, Qt::KeyboardModifiers modifiers, const QPoint &globalPos);

    // Hover, as the pointer enters and leaves.
    void mouseEntered();
    void mouseExited();

    // Dropping: entry (answers whether the drop is wanted), the drop itself
    // (a drag from another clip button swaps, anything else replaces the
    // clip's content) and its end.
    bool draggingEntered();
    bool prepareForDragOperation() const;
    bool performDragOperation(const class QMimeData *data, ClipView *sourceButton);
    void concludeDragOperation();

    // Where the pieces and texts go, for a button of the given state; kept
    // apart from the painting so tests can check the choices.
    struct Pieces {
        QString left;
        QString mid;
        QString right;
        bool drawnSelected = false;
        bool boxes = false;
        QString title;
        QString number; // a position number or a shortcut digit
        bool numberIsPosition = false;
    };
    Pieces pieces() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool holdsClip() const;
    void startDrag();
    QImage piece(const QString &name) const;

    int m_index = 0;
    ClipMainView *m_sView;
    bool m_selected = false;
    bool m_canMoveByBackground = false;
    QImage m_edit;
    QImage m_delete;
    QRectF m_editRect;
    QRectF m_deleteRect;
    QFont m_normalFont;
    QFont m_numberFont;
    QPointer<QMenu> m_menu;
    QPoint m_pressPos;
    bool m_pressed = false;
    bool m_dragStarted = false;
    // The pointer entered while resting where it was when the window came
    // up; hovering selects once it really moves.
    bool m_hoverPending = false;
};
