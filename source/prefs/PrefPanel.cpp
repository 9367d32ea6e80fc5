#include "PrefPanel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

PrefPanel::PrefPanel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("panel"));
    setWindowTitle(QStringLiteral("Tessaline Preferences"));
    // Above the windows of other programs (a level of its own, below the
    // clip window, which floats), without a task-bar entry of its own.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
}

void PrefPanel::makeKeyAndOrderFront()
{
    adjustSize();
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen)
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                        screen->availableGeometry()));
    show();
    raise();
    activateWindow();
}
