#include "ClipView.h"

#include "BorderLessWindow.h"
#include "ClipControl.h"
#include "ClipMainView.h"
#include "ClipWindowServices.h"
#include "DragPasteboard.h"
#include "PasteboardTypes.h"
#include "WindowResources.h"

#include <QApplication>
#include <QDrag>
#include <QHash>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The fourteen images of the buttons, loaded once and shared by the twelve.
const QImage &buttonImage(const QString &name)
{
    static QHash<QString, QImage> images;
    auto found = images.find(name);
    if (found == images.end())
        found = images.insert(name, WindowResources::image(name));
    return *found;
}

const QString bdl = QStringLiteral("magic_carpet_button_down_left");
const QString bdls = QStringLiteral("magic_carpet_button_down_left_sticky");
const QString bdln = QStringLiteral("magic_carpet_button_down_left_showNum");
const QString bdla = QStringLiteral("magic_carpet_button_down_left_showNum_action");
const QString bdm = QStringLiteral("magic_carpet_button_down_mid");
const QString bdr = QStringLiteral("magic_carpet_button_down_right");
const QString buls = QStringLiteral("magic_carpet_button_left_sticky");
const QString buln = QStringLiteral("magic_carpet_button_left_showNum");
const QString bum = QStringLiteral("magic_carpet_button_mid");
const QString bur = QStringLiteral("magic_carpet_button_right");

// The fraction at which the pieces darken the bar's base.
constexpr qreal pieceFraction = 0.7;

} // namespace

ClipView::ClipView(const QRect &frame, ClipMainView *sView, QWidget *parent)
    : QWidget(parent), m_sView(sView)
{
    setGeometry(frame);
    m_edit = buttonImage(QStringLiteral("edit"));
    m_delete = buttonImage(QStringLiteral("delete"));
    for (const QString &name : {bdl, bdls, bdln, bdla, bdm, bdr, buls, buln, bum, bur})
        buttonImage(name);

    // Sizes in points are pixels here: the layout is made for a 1:1 screen.
    const int fontSize = frame.height() > 25 ? 18 : 12;
    m_normalFont = QFont(QStringLiteral("Lucida Grande"));
    m_normalFont.setPixelSize(fontSize);
    m_numberFont = QFont(QStringLiteral("Arial"));
    m_numberFont.setPixelSize(fontSize);

    // The boxes sit at the bottom of the button's right end, the delete box
    // just left of the edit box.
    const qreal w = frame.width();
    const qreal h = frame.height();
    m_editRect = QRectF(w - m_edit.width(), h - m_edit.height(), m_edit.width(), m_edit.height());
    m_deleteRect = QRectF(w - m_edit.width() - m_delete.width(), h - m_delete.height(),
                          m_delete.width(), m_delete.height());

    setAcceptDrops(true);
    // Moves without a button pressed end a pending hover (see enterEvent).
    setMouseTracking(true);
}

QColor ClipView::titleColor(bool selected)
{
    // The selected title stays red, light enough to read on the bar.
    return selected ? QColor(0xff, 0x70, 0x70) : QColor(Qt::white);
}

QColor ClipView::numberColor()
{
    return QColor(0x6f, 0xdc, 0x6f);
}

QColor ClipView::stickyMarkColor()
{
    return QColor(0xf0, 0xb8, 0x49);
}

QPoint ClipView::dragHotSpot(QSize image, int buttonHeight, QPoint pressedAt)
{
    return QPoint(pressedAt.x(), image.height() - (buttonHeight - pressedAt.y()));
}

ClipView::~ClipView()
{
    delete m_menu;
}

QStringList ClipView::registeredDraggedTypes()
{
    return {NSStringPboardType, NSFilenamesPboardType, NSPostScriptPboardType, NSTIFFPboardType,
            NSRTFPboardType, NSTabularTextPboardType, NSFontPboardType, NSRulerPboardType,
            NSFileContentsPboardType, NSColorPboardType, NSRTFDPboardType, NSHTMLPboardType,
            NSPICTPboardType, NSURLPboardType, NSPDFPboardType, NSVCardPboardType,
            NSFilesPromisePboardType};
}

bool ClipView::holdsClip() const
{
    ClipControl *store = m_sView->store();
    const int index = store->correctIndexForClipIndex(m_index);
    return index >= 0 && index < store->count();
}

void ClipView::selected(bool on)
{
    if (m_selected == on)
        return;
    m_selected = on;
    repaint();
}

QImage ClipView::piece(const QString &name) const
{
    return buttonImage(name);
}

ClipView::Pieces ClipView::pieces() const
{
    ClipControl *store = m_sView->store();
    Pieces result;
    const bool holds = holdsClip();
    result.title = holds ? m_sView->commands().stringForIndex(m_index) : QString();
    const bool numbers = m_sView->showNumbers();
    const int v = holds ? store->stickyIndexAtIndex(m_index) : -1;
    // While numbers are shown, a sticky clip is drawn like any other.
    const bool sticky = holds && !numbers && store->isStickyAtIndex(m_index);

    result.drawnSelected = m_selected && !result.title.isNull();
    if (result.drawnSelected) {
        result.left = sticky && v > 9 ? bdls : numbers ? bdln : bdla;
        result.mid = bdm;
        result.right = bdr;
    } else {
        result.left = sticky && v > 9 ? buls : buln;
        result.mid = bum;
        result.right = bur;
    }
    result.boxes = m_selected && window()->isVisible();
    if (numbers) {
        result.number = QString::asprintf("%3i", kClipPositions - m_index);
        result.numberIsPosition = true;
    } else if (sticky && v >= 0 && v <= 9) {
        result.number = QString::number(v);
    }
    return result;
}

void ClipView::paintEvent(QPaintEvent *)
{
    const Pieces pc = pieces();
    const int w = width();
    const int h = height();
    constexpr int L = numberStripEnd;
    const int wl = buttonImage(bdl).width();
    const int m = int(w - wl - L - m_editRect.width() - m_deleteRect.width());

    const QImage &left = buttonImage(pc.left);
    const QImage &mid = buttonImage(pc.mid);
    const QImage &right = buttonImage(pc.right);
    auto drawPieces = [&](QPainter &painter) {
        painter.drawImage(QRectF(L - left.width(), 0, left.width(), h), left);
        painter.drawImage(QRectF(L, 0, m, h), mid);
        painter.drawImage(QRectF(L + m, 0, right.width(), h), right);
    };

    // The pieces darken what lies below them. A plus-darker operator is not
    // among the painter's; multiply gives the same kind of result. What lies
    // below is a solid base in the pieces' shape, the window's background
    // colour as it shows over the opaque backdrop: over a translucent window
    // the bars would take the tone of whatever desktop lies behind, and no
    // text colour reads on all of them.
    QImage bar(size(), QImage::Format_ARGB32_Premultiplied);
    bar.fill(Qt::transparent);
    {
        QPainter b(&bar);
        b.setRenderHint(QPainter::SmoothPixmapTransform);
        drawPieces(b);
        b.setCompositionMode(QPainter::CompositionMode_SourceIn);
        b.fillRect(bar.rect(), BorderLessWindow::opaqueColor(m_sView->backgroundColor()));
        b.setCompositionMode(QPainter::CompositionMode_Multiply);
        b.setOpacity(pieceFraction);
        drawPieces(b);
    }

    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(0, 0, bar);

    // A clip sticky without a digit: a clear dot in the middle of the cap.
    if (pc.left == bdls || pc.left == buls) {
        constexpr qreal radius = 4.5;
        const QPointF centre(L - left.width() / 2.0, h / 2.0);
        p.setPen(Qt::NoPen);
        p.setBrush(stickyMarkColor());
        p.drawEllipse(centre, radius, radius);
    }

    if (pc.boxes) {
        p.drawImage(m_editRect, m_edit);
        p.drawImage(m_deleteRect, m_delete);
    }

    // Titles and numbers are centred in the bar's height, so that both
    // stand on one line in the middle of the bar.
    if (!pc.title.isEmpty()) {
        p.setFont(m_normalFont);
        p.setPen(titleColor(m_selected));
        const QRectF textRect(L + 4, 0, m, h);
        const QFontMetricsF metrics(m_normalFont);
        const QString line = pc.title.section(QLatin1Char('\n'), 0, 0);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   metrics.elidedText(line, Qt::ElideRight, textRect.width()));
    }

    if (!pc.number.isEmpty()) {
        p.setFont(m_numberFont);
        p.setPen(numberColor());
        // A shortcut digit is centred in the left cap, where the sticky dot
        // of a clip without a digit sits, clear of the title.
        if (pc.numberIsPosition)
            p.drawText(QRectF(5, 0, 25, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, pc.number);
        else
            p.drawText(QRectF(L - left.width(), 0, left.width(), h), Qt::AlignCenter | Qt::TextSingleLine,
                       pc.number);
    }
}

// --- hover ----------------------------------------------------------------

void ClipView::mouseEntered()
{
    m_canMoveByBackground = false;
    if (m_selected)
        return;
    m_selected = m_sView->setPos(m_index);
    repaint();
}

void ClipView::mouseExited()
{
    m_canMoveByBackground = true;
    if (auto *w = qobject_cast<BorderLessWindow *>(window()))
        w->setMovableByWindowBackground(true);
}

void ClipView::enterEvent(QEnterEvent *event)
{
    // A window that comes up under the resting pointer reports the pointer
    // as entering; that is no choice of the user's.
    if (!m_sView->pointerMovedTo(event->globalPosition().toPoint())) {
        m_hoverPending = true;
        return;
    }
    mouseEntered();
}

void ClipView::leaveEvent(QEvent *)
{
    m_hoverPending = false;
    mouseExited();
}

// --- clicks and the menu ----------------------------------------------------

void ClipView::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->position().toPoint();
    m_pressed = event->button() == Qt::LeftButton;
    m_dragStarted = false;
    // The buttons leave presses to the window's controller, which takes the
    // keyboard back and opens the menu of a right click.
    m_sView->mouseDown(event, this);
}

void ClipView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_hoverPending && m_sView->pointerMovedTo(event->globalPosition().toPoint())) {
        m_hoverPending = false;
        mouseEntered();
    }
    if (!m_pressed || m_dragStarted || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragStarted = true;
    startDrag();
}

void ClipView::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (!wasPressed || m_dragStarted || event->button() != Qt::LeftButton)
        return;
    click(event->position(), event->modifiers(), event->globalPosition().toPoint());
}

void ClipView::click(const QPointF &at, Qt::KeyboardModifiers modifiers, const QPoint &globalPos)
{
    if (!QRectF(rect()).contains(at))
        return; // pressed here, released elsewhere
    ClipCommands &commands = m_sView->commands();
    if (at.x() < menuStrip) {
        openContextMenuAt(globalPos);
    } else if (m_editRect.contains(at)) {
        editCurrent();
    } else if (m_deleteRect.contains(at)) {
        removeCurrent();
    } else if (modifiers & Qt::AltModifier) {
        commands.toggleIsStickyAtIndex(m_index);
        repaint();
    } else {
        commands.pasteCurrentPlain(modifiers & Qt::ControlModifier);
    }
}

QMenu *ClipView::myMenu()
{
    if (m_menu)
        return m_menu;
    m_menu = new QMenu;
    m_menu->setObjectName(QStringLiteral("clipMenu%1").arg(m_index));
    m_menu->addAction(QStringLiteral("Rename"), this, [this] { editCurrent(); });
    m_menu->addAction(QStringLiteral("Delete"), this, [this] { removeCurrent(); });
    m_menu->addAction(QStringLiteral("Sticky"), this, [this] { toggleCurrentSticky(); });
    QMenu *shortcuts = m_menu->addMenu(QStringLiteral("Shortcut"));
    for (int digit : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0})
        shortcuts->addAction(QString::number(digit), this, [this, digit] { setShortCut(digit); });
    return m_menu;
}

void ClipView::openContextMenuAt(const QPoint &globalPos)
{
    myMenu()->popup(globalPos);
}

void ClipView::editCurrent()
{
    const QString title = m_sView->newPreviewString();
    m_sView->commands().setPreviewString(title, m_index);
}

void ClipView::removeCurrent()
{
    m_sView->commands().removeCurrent();
}

void ClipView::toggleCurrentSticky()
{
    m_sView->commands().toggleIsStickyAtIndex(m_index);
    repaint();
}

void ClipView::setShortCut(int digit)
{
    m_sView->commands().setHotKeyForCurrentTo(digit);
    repaint();
}

// --- dragging a clip out ---------------------------------------------------

void ClipView::startDrag()
{
    if (!holdsClip())
        return;
    ClipControl *store = m_sView->store();
    DragPasteboard dragPasteboard;
    store->loadFromDict(store->clipAtIndex(m_index), dragPasteboard);

    auto *drag = new QDrag(this);
    drag->setMimeData(dragPasteboard.makeMimeData());
    QImage image = m_sView->commands().dragImageAt(m_index);
    if (image.isNull())
        image = grab().toImage();
    drag->setPixmap(QPixmap::fromImage(image));
    drag->setHotSpot(dragHotSpot(image.size(), height(), m_pressPos));
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    mouseExited();
}

// --- dropping onto the button ------------------------------------------------

bool ClipView::draggingEntered()
{
    if (!holdsClip())
        return false;
    m_selected = m_sView->setPos(m_index);
    repaint();
    return true;
}

bool ClipView::prepareForDragOperation() const
{
    return holdsClip();
}

bool ClipView::performDragOperation(const QMimeData *data, ClipView *sourceButton)
{
    ClipControl *store = m_sView->store();
    if (sourceButton) {
        store->exchangeClipsAt(m_index, sourceButton->index());
        repaint();
        sourceButton->repaint();
        return true;
    }
    // Another application's data replaces the clip's types and data; its
    // title and sticky value stay. The file is written at the next save.
    ClipRecord clip = store->clipAtIndex(m_index);
    DragPasteboard dropped(data);
    if (clip)
        store->saveToDict(clip, dropped);
    return true;
}

void ClipView::concludeDragOperation()
{
    m_selected = false;
    m_sView->selectClipAt(m_index, true);
}

static bool carriesClipData(const QMimeData *data, QObject *source)
{
    if (qobject_cast<ClipView *>(source))
        return true;
    DragPasteboard dropped(data);
    const QStringList accepted = ClipView::registeredDraggedTypes();
    for (const QString &type : dropped.types())
        if (accepted.contains(type))
            return true;
    return false;
}

void ClipView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!carriesClipData(event->mimeData(), event->source()) || !draggingEntered()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void ClipView::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void ClipView::dropEvent(QDropEvent *event)
{
    if (!prepareForDragOperation()) {
        event->ignore();
        return;
    }
    auto *source = qobject_cast<ClipView *>(event->source());
    performDragOperation(event->mimeData(), source);
    event->acceptProposedAction();
    concludeDragOperation();
}
