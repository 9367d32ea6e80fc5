// The clip window's keyboard and mouse commands. Presses move the selection
// (and rename, and the Escape commands); everything that pastes, removes,
// copies or quits acts on the release, so that the key that pasted is not
// still down when the paste keystroke reaches the other application.

#include "ClipMainView.h"

#include "ClipControl.h"
#include "ClipKeys.h"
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
    if (m_searchField)
        m_searchField->setFocus(Qt::TabFocusReason);
}

// --- key press -------------------------------------------------------------------

void ClipMainView::keyDown(const KeyCharacter &key)
{
    m_ignoreKeyUp = false;
    if (!isFirstResponder())
        return;

    using ClipKeys::Action;
    int p = m_pos;
    switch (ClipKeys::actionFor(ClipKeys::When::Press, key)) {
    case Action::SelectOldest: p = kClipPositions - store()->count(); break;
    case Action::SelectOlder: p = p - 1; break;
    case Action::SelectNewest: p = kNewestPosition; break;
    case Action::SelectNewer: p = p + 1; break;
    case Action::FocusSearch: makeSearchFieldFirstResponder(); break;
    case Action::ToggleSticky:
        commands().toggleIsStickyAtIndex(m_pos);
        redrawSubAtIndex(m_pos);
        break;
    case Action::CloseWindow: showWindow(); break;
    case Action::Rename: {
        const int renamed = m_pos;
        const QString title = newPreviewString();
        commands().setPreviewString(title, renamed);
        break;
    }
    default: break;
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
    // F1 is the newest place. The F keys go straight onto the place, without
    // the checks of setPos() and without a redraw: an empty place then
    // pastes nothing.
    const int place = kClipPositions - (c - KeyCharacter::F1 + 1);

    using ClipKeys::Action;
    switch (ClipKeys::actionFor(ClipKeys::When::Release, key)) {
    case Action::Paste: cmd.pasteCurrentPlain(false); return;
    case Action::PastePlain: cmd.pasteCurrentPlain(true); return;
    case Action::GiveDigit: cmd.setHotKeyForCurrentTo(c - u'0'); return;
    case Action::PasteDigit: cmd.pasteForHotKey(c - u'0', false); return;
    case Action::PasteDigitPlain: cmd.pasteForHotKey(c - u'0', true); return;
    case Action::SelectPlace: m_pos = place; return;
    case Action::TogglePlaceSticky: m_pos = place; cmd.toggleIsStickyAtIndex(m_pos); return;
    case Action::PastePlace: m_pos = place; cmd.pasteCurrentPlain(false); return;
    case Action::PastePlacePlain: m_pos = place; cmd.pasteCurrentPlain(true); return;
    case Action::Copy: cmd.loadFromDictAt(m_pos); return;
    case Action::FocusSearch: makeSearchFieldFirstResponder(); return;
    case Action::Quit: confirmQuit(); return;
    case Action::RemoveAll: cmd.removeAll(); return;
    case Action::Remove: cmd.removeCurrent(); return;
    case Action::PasteAllAbove: cmd.pasteAllAbove(); return;
    case Action::PasteAllBelow: cmd.pasteAllBeond(); return;
    default: return;
    }
}

// --- modifier feedback -------------------------------------------------------------

void ClipMainView::flagsChanged(Qt::KeyboardModifiers modifiers)
{
    if (!m_hasParts)
        return;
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
