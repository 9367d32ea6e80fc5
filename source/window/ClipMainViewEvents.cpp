// The clip window's keyboard and mouse commands. Presses move the selection
// (and rename, and the Escape commands); everything that pastes, removes,
// copies or quits acts on the release, so that the key that pasted is not
// still down when the paste keystroke reaches the other application.

#include "ClipMainView.h"

#include "ClipControl.h"
#include "ClipPreview.h"
#include "ClipView.h"
#include "ClipWindow.h"
#include "ClipsSearchField.h"
#include "CloseView.h"
#include "KeyCharacter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The modifier a key press or release changes, or none for other keys.
Qt::KeyboardModifier modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: return Qt::MetaModifier;
    default: return Qt::NoModifier;
    }
}

} // namespace

bool ClipMainView::isFirstResponder() const
{
    return m_myWindow->focusWidget() == this;
}

bool ClipMainView::isSearching() const
{
    return !isFirstResponder();
}

void ClipMainView::takeKeyboardFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void ClipMainView::makeSearchFieldFirstResponder()
{
    m_searchField->setFocus(Qt::TabFocusReason);
}

// --- key press -------------------------------------------------------------------

void ClipMainView::keyDown(const KeyCharacter &key)
{
    m_ignoreKeyUp = false;
    if (!isFirstResponder())
        return;

    int p = m_pos;
    const char16_t c = key.character;
    switch (c) {
    case KeyCharacter::DownArrow:
    case u'j':
    case u'h':
        if (key.shift())
            p = kClipPositions - store()->count();
        else if (!key.command())
            p = p - 1;
        break;
    case KeyCharacter::UpArrow:
    case u'k':
    case u't':
        if (key.shift())
            p = kNewestPosition;
        else if (!key.command())
            p = p + 1;
        break;
    case KeyCharacter::Tab:
        if (key.option())
            makeSearchFieldFirstResponder();
        else
            p = p - 1;
        break;
    case KeyCharacter::BackTab:
        p = p + 1;
        break;
    case KeyCharacter::Escape:
        if (key.option() || key.command()) {
            commands().toggleIsStickyAtIndex(m_pos);
            redrawSubAtIndex(m_pos);
        } else {
            showWindow();
        }
        break;
    case u'e':
    case u'r': {
        const int renamed = m_pos;
        const QString title = newPreviewString();
        commands().setPreviewString(title, renamed);
        break;
    }
    case u'w':
        if (key.command())
            showWindow();
        break;
    default:
        break;
    }

    // Stepping past either end wraps to the other.
    const int count = store()->count();
    if (store()->correctIndexForClipIndex(p) == count)
        p = kClipPositions - count;
    if (store()->correctIndexForClipIndex(p) == -1)
        p = kNewestPosition;
    selectClipAt(p);
}

// --- key release -----------------------------------------------------------------

void ClipMainView::keyUp(const KeyCharacter &key)
{
    if (m_ignoreKeyUp) {
        m_ignoreKeyUp = false;
        return;
    }
    if (!isFirstResponder())
        return;

    const char16_t c = key.character;
    ClipCommands &cmd = commands();

    if (c == KeyCharacter::Return || c == KeyCharacter::Enter) {
        if (key.command())
            cmd.pasteCurrentPlain(true);
        else if (!(key.shift() || key.control() || key.option()))
            cmd.pasteCurrentPlain(false);
        return;
    }
    if (isDigit(c)) {
        const int d = c - u'0';
        if (key.option())
            cmd.setHotKeyForCurrentTo(d);
        else if (key.shift() || key.control())
            return;
        else
            cmd.pasteForHotKey(d, key.command());
        return;
    }
    if (c >= KeyCharacter::F1 && c <= KeyCharacter::F12) {
        // Straight onto the position, without the checks of setPos() and
        // without a redraw: an empty position then pastes nothing.
        const int k = c - KeyCharacter::F1 + 1;
        m_pos = kClipPositions - k;
        if (key.option())
            cmd.toggleIsStickyAtIndex(m_pos);
        else if (key.shift() || key.control())
            return;
        else
            cmd.pasteCurrentPlain(key.command());
        return;
    }
    switch (c) {
    case u'c':
        if (key.command())
            cmd.loadFromDictAt(m_pos);
        return;
    case u'f':
        if (key.command())
            makeSearchFieldFirstResponder();
        return;
    case u'q':
        if (key.command())
            confirmQuit();
        return;
    case KeyCharacter::Delete:
    case KeyCharacter::ForwardDelete:
        if (key.shift())
            cmd.removeAll();
        else
            cmd.removeCurrent();
        return;
    case KeyCharacter::UpArrow:
        if (key.command())
            cmd.pasteAllAbove();
        return;
    case KeyCharacter::DownArrow:
        if (key.command())
            cmd.pasteAllBeond();
        return;
    default:
        return;
    }
}

// --- modifier feedback -------------------------------------------------------------

void ClipMainView::flagsChanged(Qt::KeyboardModifiers modifiers)
{
    const KeyCharacter held{0, KeyCharacter::modifiersFrom(modifiers)};
    if (held.option()) {
        m_closeView->show(true);
    } else if (held.control()) {
        showNumbers(true);
    } else {
        m_closeView->show(false);
        showNumbers(false);
    }
    m_closeView->repaint();
    redrawSubs();
}

// --- Qt's key events ----------------------------------------------------------------

static Qt::KeyboardModifiers modifiersAfter(const QKeyEvent &event, bool pressed)
{
    Qt::KeyboardModifiers modifiers = event.modifiers();
    // X reports the state from before the event; the key itself decides.
    if (const Qt::KeyboardModifier own = modifierOfKey(event.key()))
        modifiers.setFlag(own, pressed);
    return modifiers;
}

void ClipMainView::keyPressEvent(QKeyEvent *event)
{
    if (modifierOfKey(event->key()) != Qt::NoModifier) {
        flagsChanged(modifiersAfter(*event, true));
        return;
    }
    keyDown(KeyCharacter::fromEvent(*event));
}

void ClipMainView::keyReleaseEvent(QKeyEvent *event)
{
    if (modifierOfKey(event->key()) != Qt::NoModifier) {
        flagsChanged(modifiersAfter(*event, false));
        return;
    }
    // A held key repeats its press, which moves the selection on; the
    // commands of the release run once, for the real release.
    if (event->isAutoRepeat())
        return;
    keyUp(KeyCharacter::fromEvent(*event));
}

bool ClipMainView::eventFilter(QObject *watched, QEvent *event)
{
    // While the search field has the keyboard, the held modifiers still
    // uncover the close box and the numbers.
    if (watched == m_searchField && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (modifierOfKey(key->key()) != Qt::NoModifier)
            flagsChanged(modifiersAfter(*key, event->type() == QEvent::KeyPress));
    }
    return QWidget::eventFilter(watched, event);
}

// --- the mouse ------------------------------------------------------------------------

void ClipMainView::mouseDown(QMouseEvent *event, QWidget *from)
{
    if (event->modifiers() & Qt::AltModifier)
        return;
    if (!isFirstResponder()) {
        takeKeyboardFocus();
        if (isFirstResponder())
            m_searchField->repaint();
    }
    const QPoint at = from->mapTo(this, event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        for (QObject *child : children()) {
            auto *subview = qobject_cast<QWidget *>(child);
            if (!subview || !subview->isVisible() || !subview->geometry().contains(at))
                continue;
            if (auto *button = qobject_cast<ClipView *>(subview)) {
                selectClipAt(button->index());
                button->openContextMenuAt(event->globalPosition().toPoint());
            } else if (auto *pane = qobject_cast<ClipPreview *>(subview)) {
                pane->openContextMenuForEvent(event);
            }
        }
        return;
    }
    if (event->button() == Qt::LeftButton && from != this && !qobject_cast<ClipView *>(from)) {
        m_windowDrag = WindowDrag{true, false, event->globalPosition().toPoint(), m_myWindow->pos()};
    }
}

void ClipMainView::mouseDragged(QMouseEvent *event, QWidget *)
{
    if (!m_windowDrag.pressed)
        return;
    const QPoint moved = event->globalPosition().toPoint() - m_windowDrag.pressGlobal;
    if (!m_windowDrag.active && moved.manhattanLength() < QApplication::startDragDistance())
        return;
    // The window itself follows the pointer in place of a drag image, and
    // ends where it is let go, also over another application.
    m_windowDrag.active = true;
    m_myWindow->move(m_windowDrag.windowOrigin + moved);
}

void ClipMainView::mouseUp(QMouseEvent *event, QWidget *)
{
    if (m_windowDrag.active) {
        const QPoint moved = event->globalPosition().toPoint() - m_windowDrag.pressGlobal;
        draggedImageEndedAt(m_windowDrag.windowOrigin + moved);
    }
    m_windowDrag = WindowDrag{};
}

void ClipMainView::draggedImageEndedAt(const QPoint &origin)
{
    m_myWindow->move(origin);
    m_myWindow->saveFrameNow();
}

void ClipMainView::mousePressEvent(QMouseEvent *event)
{
    mouseDown(event, this);
    // A press on the background (or on a part that leaves presses to the
    // view, such as the preview pane) may start the window drag.
    if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::AltModifier))
        m_windowDrag = WindowDrag{true, false, event->globalPosition().toPoint(), m_myWindow->pos()};
}

void ClipMainView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        mouseDragged(event, this);
}

void ClipMainView::mouseReleaseEvent(QMouseEvent *event)
{
    mouseUp(event, this);
}
