#pragma once

#include "HotKey.h"

#include <QDialog>

#include <functional>
#include <memory>

class QKeyEvent;
class QTimer;
class ShortCutView;

// The small window shown while a new hot key is recorded: it runs modally
// until a key other than a lone modifier is pressed, and turns that press
// into a HotKey through the keyboard services' key translation.
class HotKeyPanel : public QDialog
{
    Q_OBJECT
public:
    using Translate = std::function<std::unique_ptr<HotKey>(const QKeyEvent &)>;

    explicit HotKeyPanel(QWidget *parent = nullptr);

    // How long the recorded key stays shown before the panel closes.
    static constexpr int showRecordedMs = 250;

    // HotKey::fromKeyEvent unless set otherwise.
    void setTranslate(Translate translate) { m_translate = std::move(translate); }

    // Shows the panel and waits; nullptr when the panel was closed without
    // a key.
    std::unique_ptr<HotKey> record();

    ShortCutView *shortCutView() const { return m_view; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool takeKey(const QKeyEvent &event);

    ShortCutView *m_view = nullptr;
    Translate m_translate;
    std::unique_ptr<HotKey> m_recorded;
    QTimer *m_closeTimer = nullptr;
};
