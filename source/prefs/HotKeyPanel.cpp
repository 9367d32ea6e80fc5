#include "HotKeyPanel.h"

#include "HotKey.h"
#include "ShortCutView.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

HotKeyPanel::HotKeyPanel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("hotKeyPanel"));
    setWindowTitle(QStringLiteral("New Hot Key"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Press the new key combination now."), this));
    m_view = new ShortCutView(this);
    m_view->setObjectName(QStringLiteral("shortCutView"));
    m_view->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_view);
    m_view->installEventFilter(this);
    m_translate = [](const QKeyEvent &event) { return HotKey::fromKeyEvent(event); };
    m_closeTimer = new QTimer(this);
    m_closeTimer->setSingleShot(true);
    m_closeTimer->setInterval(showRecordedMs);
    connect(m_closeTimer, &QTimer::timeout, this, &QDialog::accept);
}

std::unique_ptr<HotKey> HotKeyPanel::record()
{
    m_recorded.reset();
    m_closeTimer->stop();
    // Nothing of an earlier recording stays on show.
    m_view->clearKey();
    m_view->setFocus(Qt::OtherFocusReason);
    show();
    raise();
    activateWindow();
    exec();
    hide();
    return std::move(m_recorded);
}

bool HotKeyPanel::takeKey(const QKeyEvent &event)
{
    if (m_recorded || event.isAutoRepeat() || ShortCutView::isModifierKey(event.key()))
        return false;
    std::unique_ptr<HotKey> key = m_translate ? m_translate(event) : nullptr;
    if (!key)
        return false; // a key the keyboard services cannot name: wait on
    m_recorded = std::move(key);
    // The view shows the key recorded, with the modifiers of its press; the
    // release that follows is kept from it (see eventFilter).
    m_view->showKey(event);
    // A moment for the user to see the key, then done.
    m_closeTimer->start();
    return true;
}

bool HotKeyPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Every key counts, Escape and Return included: they are keys the user
    // may want.
    if (event->type() == QEvent::KeyPress) {
        takeKey(*static_cast<QKeyEvent *>(event));
        return true;
    }
    // The press decides: a release, often after the modifiers were let go,
    // must not replace the key on show with a bare letter.
    if (event->type() == QEvent::KeyRelease)
        return true;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void HotKeyPanel::keyPressEvent(QKeyEvent *event)
{
    takeKey(*event);
    event->accept();
}
