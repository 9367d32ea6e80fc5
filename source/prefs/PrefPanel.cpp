#include "PrefPanel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

PrefPanel::PrefPanel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("panel"));
    setWindowTitle(QStringLiteral("Tessaline Preferences"));
    // Above the windows of other programs (a level of its own, below the
    // clip window, which floats), without a task-bar entry of its own.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
}

void PrefPanel::setPage(QWidget *settings, QWidget *buttons)
{
    auto *layout = new QVBoxLayout(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("settingsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidget(settings);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(buttons);
}

void PrefPanel::makeKeyAndOrderFront()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    QSize wanted = sizeHint();
    if (m_scroll && m_scroll->widget()) {
        // The whole page without scrolling, room for a scroll bar beside it.
        const QSize page = m_scroll->widget()->sizeHint();
        const int bar = m_scroll->verticalScrollBar()->sizeHint().width();
        wanted.setHeight(wanted.height() - m_scroll->sizeHint().height() + page.height());
        wanted.setWidth(qMax(wanted.width(), page.width() + bar + layout()->contentsMargins().left()
                                                 + layout()->contentsMargins().right()));
    }
    if (screen) {
        // The window manager's title bar and frame come on top of this.
        const QSize frame(16, 48);
        const QRect area = screen->availableGeometry();
        wanted = wanted.boundedTo(area.size() - frame);
        resize(wanted);
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), area));
    } else {
        resize(wanted);
    }
    show();
    raise();
    activateWindow();
}
