#include "ClipWindow.h"

#include "ClipMainView.h"
#include "Preferences.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>

ClipWindow::ClipWindow(QWidget *parent) : BorderLessWindow(parent)
{
    setObjectName(QStringLiteral("ClipWindow"));
    setWindowTitle(QStringLiteral("Tessaline"));
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(400);
    connect(&m_saveTimer, &QTimer::timeout, this, &ClipWindow::saveFrameNow);
}

ClipWindow::~ClipWindow()
{
    if (m_saveTimer.isActive())
        saveFrameNow();
}

void ClipWindow::setFrameAutosaveName(const QString &name, Preferences *defaults)
{
    m_autosaveName = name;
    m_defaults = defaults;
}

QString ClipWindow::frameDescriptor(const QRect &frame, const QRect &screen)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
        .arg(screen.x()).arg(screen.y()).arg(screen.width()).arg(screen.height());
}

QRect ClipWindow::frameFromDescriptor(const QString &descriptor)
{
    const QStringList parts = descriptor.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 4)
        return {};
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok)
            return {};
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

bool ClipWindow::setFrameUsingName(const QString &name)
{
    if (!m_defaults)
        return false;
    const PlistValue stored = m_defaults->value(name);
    if (!stored.isString())
        return false;
    const QRect frame = frameFromDescriptor(stored.string());
    if (frame.isEmpty())
        return false;
    // The window's size is fixed by its layout; only the place is restored.
    move(frame.topLeft());
    return true;
}

void ClipWindow::saveFrameNow()
{
    m_saveTimer.stop();
    if (m_autosaveName.isEmpty() || !m_defaults)
        return;
    const QScreen *screen = this->screen();
    const QRect screenRect = screen ? screen->geometry() : QRect();
    const QString value = frameDescriptor(geometry(), screenRect);
    const PlistValue old = m_defaults->value(m_autosaveName);
    if (old.isString() && old.string() == value)
        return;
    m_defaults->setValue(m_autosaveName, PlistValue(value));
}

void ClipWindow::moveEvent(QMoveEvent *event)
{
    BorderLessWindow::moveEvent(event);
    if (!m_autosaveName.isEmpty() && isVisible())
        m_saveTimer.start();
}

bool ClipWindow::event(QEvent *event)
{
    const bool handled = BorderLessWindow::event(event);
    if (event->type() == QEvent::WindowDeactivate)
        resignKeyWindow();
    return handled;
}

void ClipWindow::resignKeyWindow()
{
    if (m_delegate)
        m_delegate->windowDidResignKey();
}

void ClipWindow::closeEvent(QCloseEvent *event)
{
    if (m_saveTimer.isActive())
        saveFrameNow();
    if (m_delegate)
        m_delegate->windowWillClose();
    event->accept();
}
