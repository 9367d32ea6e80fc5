#include "ShortCutView.h"

#include "HotKey.h"
#include "KeyboardServices.h"

#include <QKeyEvent>
#include <QKeySequence>

ShortCutView::ShortCutView(QWidget *parent) : QLabel(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(160, 28);
    setFrameShape(QFrame::StyledPanel);
    // The text sits 5 pixels inside the frame on every side.
    setMargin(5);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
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

void ShortCutView::showChanges()
{
    setText(shownText());
}

void ShortCutView::showKey(const QKeyEvent &press)
{
    myModifiers = modifiersOf(press.modifiers());
    myChars = charactersOf(press);
    m_pressedKey = 0;
    showChanges();
}

void ShortCutView::clearKey()
{
    myModifiers = 0;
    myChars.clear();
    m_pressedKey = 0;
    m_pressedChars.clear();
    showChanges();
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
    if (event->isAutoRepeat() || isModifierKey(event->key()))
        return;
    // The modifiers count as they are now, while the key goes down.
    m_pressedKey = event->key();
    m_pressedModifiers = modifiersOf(event->modifiers());
    m_pressedChars = charactersOf(*event);
}

void ShortCutView::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    // Letting go of a modifier after the key keeps the key shown.
    if (event->isAutoRepeat() || isModifierKey(event->key()))
        return;
    if (event->key() == m_pressedKey) {
        myModifiers = m_pressedModifiers;
        myChars = m_pressedChars;
    } else {
        // A release whose press went elsewhere: all there is to go by.
        myModifiers = modifiersOf(event->modifiers());
        myChars = charactersOf(*event);
    }
    m_pressedKey = 0;
    showChanges();
}
