#include "ShortCutView.h"

#include "HotKey.h"
#include "KeyboardServices.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>

ShortCutView::ShortCutView(QWidget *parent) : QLabel(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(160, 28);
    setFrameShape(QFrame::StyledPanel);
}

quint16 ShortCutView::modifiersOf(Qt::KeyboardModifiers modifiers)
{
    // Ctrl plays the command key, Alt the option key, Super the control key.
    quint16 mods = 0;
    if (modifiers & Qt::ControlModifier)
        mods |= KeyboardServices::cmdKey;
    if (modifiers & Qt::ShiftModifier)
        mods |= KeyboardServices::shiftKey;
    if (modifiers & Qt::AltModifier)
        mods |= KeyboardServices::optionKey;
    if (modifiers & Qt::MetaModifier)
        mods |= KeyboardServices::controlKey;
    return mods;
}

QString ShortCutView::charactersOf(const QKeyEvent &event)
{
    const bool shift = event.modifiers() & Qt::ShiftModifier;
    QString chars;
    if (KeyboardServices *keyboard = HotKey::services().keyboard) {
        const int code = keyboard->keyCodeFromNativeScanCode(event.nativeScanCode());
        if (code >= 0) {
            const char32_t c = keyboard->translateKey(quint8(code));
            if (c >= 0x20 && c != 0x7F)
                chars = QString::fromUcs4(&c, 1);
        }
    }
    if (chars.isEmpty()) {
        // Qt names letters in upper case whatever the modifiers.
        chars = QKeySequence(event.key()).toString(QKeySequence::PortableText);
        if (chars.size() == 1)
            chars = chars.toLower();
    }
    if (shift && chars.size() == 1)
        chars = chars.toUpper();
    return chars;
}

bool ShortCutView::isModifierKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

QString ShortCutView::shownText() const
{
    return QStringLiteral("%1%2%3%4%5")
        .arg(QString(),
             (myModifiers & KeyboardServices::optionKey) ? QStringLiteral("Alt + ") : QString(),
             (myModifiers & KeyboardServices::controlKey) ? QStringLiteral("Super + ") : QString(),
             (myModifiers & KeyboardServices::cmdKey) ? QStringLiteral("Ctrl + ") : QString(),
             myChars);
}

void ShortCutView::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.drawText(rect().adjusted(5, 5, -5, -5), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

void ShortCutView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void ShortCutView::keyPressEvent(QKeyEvent *event)
{
    // Taken here, so no other widget acts on it and nothing beeps.
    event->accept();
}

void ShortCutView::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    // Letting go of a modifier after the key keeps the key shown.
    if (event->isAutoRepeat() || isModifierKey(event->key()))
        return;
    myModifiers = modifiersOf(event->modifiers());
    myChars = charactersOf(*event);
    update();
}
