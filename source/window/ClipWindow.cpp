/*
 * Keeps the clip window's place between showings and passes its deactivation and closing on to the
 * delegate. Each move of the visible window restarts a single-shot timer, and when that runs out
 * the frame is written through the hook given to setFrameAutosave(). Closing or destroying the
 * window writes a pending frame at once. Without hooks nothing is read or written, and without a
 * delegate the notices are dropped.
 */
#include "ClipWindow.h"

#include "ClipMainView.h"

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
    // An active timer means a move not yet recorded, which would be lost with the window. The
    // hooks must therefore still be callable here.
    if (m_saveTimer.isActive())
        saveFrameNow();
}

void ClipWindow::setFrameAutosave(std::function<QString()> read,
                                  std::function<void(const QString &)> write)
{
    m_readFrame = std::move(read);
    m_writeFrame = std::move(write);
}

QString ClipWindow::frameDescriptor(const QRect &frame, const QRect &screen)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
        .arg(screen.x()).arg(screen.y()).arg(screen.width()).arg(screen.height());
}

QRect ClipWindow::frameFromDescriptor(const QString &descriptor)
{
    // Only the first four numbers are used: "10 20 300 400 0 0 1920 1080" gives a 300 by 400 frame
    // at (10, 20). Fewer than four parts, or one that is not an integer, gives a null rectangle,
    // which restoreFrame() refuses.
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

bool ClipWindow::restoreFrame()
{
    if (!m_readFrame)
        return false;
    const QRect frame = frameFromDescriptor(m_readFrame());
    if (frame.isEmpty())
        return false;
    // The window's size is fixed by its layout; only the place is restored.
    move(frame.topLeft());
    return true;
}

void ClipWindow::saveFrameNow()
{
    // A direct call replaces the scheduled one, so the same move is not handled twice.
    m_saveTimer.stop();
    if (!m_writeFrame)
        return;
    const QScreen *screen = this->screen();
    const QRect screenRect = screen ? screen->geometry() : QRect();
    const QString value = frameDescriptor(geometry(), screenRect);
    // A window shown again where it was writes nothing.
    if (m_readFrame && m_readFrame() == value)
        return;
    m_writeFrame(value);
}

void ClipWindow::moveEvent(QMoveEvent *event)
{
    BorderLessWindow::moveEvent(event);
    // Moves made while the window is hidden, such as restoreFrame() before showing, do not
    // schedule a write.
    if (m_writeFrame && isVisible())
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
    // The frame is written before the delegate hears of the closing, so whatever the delegate does
    // then cannot affect the recorded place.
    if (m_saveTimer.isActive())
        saveFrameNow();
    if (m_delegate)
        m_delegate->windowWillClose();
    event->accept();
}
