#pragma once

#include <QLabel>
#include <QString>

class QKeyEvent;

// A small view that shows the key combination last typed into it: the
// modifier names in a fixed order, then the key's character. A click gives
// it the keyboard; key presses end here silently, and the key is shown on
// its release with the modifiers that were held when it went down (people,
// and xdotool, often let go of Ctrl or Alt before the key itself). The text
// shown is the label's own text.
class ShortCutView : public QLabel
{
    Q_OBJECT
public:
    explicit ShortCutView(QWidget *parent = nullptr);

    // What the view draws: "Alt + " with Alt held, "Super + " with Super,
    // "Ctrl + " with Ctrl, then the character. Shift has no name of its own:
    // it shows in the character ("V" rather than "v").
    QString shownText() const;
    // The modifiers of the last key, as the settings store them (Ctrl
    // 0x0100, Shift 0x0200, Alt 0x0800, Super 0x1000).
    quint16 modifiers() const { return myModifiers; }
    QString characters() const { return myChars; }

    // Shows the key of a press at once, with the modifiers held then: for a
    // recorder that takes the press before the view sees it.
    void showKey(const QKeyEvent &press);
    // Empties the view, as it is at creation.
    void clearKey();

    // The modifier masks of a Qt key event in the settings' form.
    static quint16 modifiersOf(Qt::KeyboardModifiers modifiers);
    // The character of a key event without its modifiers (Shift aside):
    // through the keyboard services' layout when they know the key, else
    // from Qt's key code.
    static QString charactersOf(const QKeyEvent &event);
    // Ctrl, Shift, Alt, Super, AltGr, the locks: keys that only modify.
    static bool isModifierKey(int qtKey);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void showChanges();

    QString myChars;
    quint16 myModifiers = 0;
    // The last key pressed here, shown when it is let go.
    int m_pressedKey = 0;
    quint16 m_pressedModifiers = 0;
    QString m_pressedChars;
};
