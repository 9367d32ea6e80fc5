/*
 * Draws the start-up picture and ends it by a timer. makeSplashWindow builds the window, puts the
 * view in it and calls viewDidMoveToWindow, which fits and centres the window and starts the
 * timer. When the time is up the view closes its window and then emits closeAndHide. The
 * constructor just sets the timer up, so without viewDidMoveToWindow the splash never ends by
 * itself.
 */
#include "SplashView.h"

#include "BezierFactory.h"
#include "BorderLessWindow.h"
#include "WindowResources.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

SplashView::SplashView(const QPoint &origin, QWidget *parent, const QString &openKeyText, int delayMs)
    : QWidget(parent),
      m_splashImage(withOpenKey(WindowResources::image(QStringLiteral("Splash")), openKeyText))
{
    setObjectName(QStringLiteral("SplashView"));
    setGeometry(QRect(origin, m_splashImage.size()));
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // A view without a parent is its own window; it is then left open and just the signal is
        // sent.
        if (QWidget *w = window(); w && w != this)
            w->close();
        emit closeAndHide();
    });
}

QImage SplashView::withOpenKey(QImage image, const QString &openKeyText)
{
    // Where the image's own key line sits, and its colours.
    const QRect keyLine(140, 111, 210, 18);
    // For this rectangle right() is 349 and bottom() is 128, so a picture narrower or lower than
    // that is returned unchanged, as is a null one, whose size is 0.
    if (openKeyText.isEmpty() || image.width() < keyLine.right() || image.height() < keyLine.bottom())
        return image;
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    // Source replaces the old pixels, alpha included. Blending a colour of alpha 200 over them
    // would let the old key line show through.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(keyLine, QColor(28, 31, 36, 200));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(QColor(196, 197, 199));
    const QString text = QStringLiteral("%1 to open").arg(openKeyText);
    p.drawText(keyLine.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(text, Qt::ElideRight, keyLine.width() - 2));
    return image;
}

void SplashView::viewDidMoveToWindow()
{
    QWidget *w = window();
    if (w && w != this) {
        move(0, 0);
        // The resize comes before the move because the centring uses the window's size.
        w->resize(size());
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            w->move(BorderLessWindow::originCentredIn(area, w->size()));
        }
    }
    m_timer.start();
}

void SplashView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The shadow goes first so that the picture lies over it; alpha 77 of 255 is about 30 percent
    // black.
    p.fillPath(BezierFactory::roundedPath(width(), height(), width() - 16), QColor(0, 0, 0, 77));
    p.drawImage(0, 0, m_splashImage);
}

void SplashView::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // clicks on the splash are swallowed
}

QWidget *makeSplashWindow(CompositorWatch *compositor, const QString &openKeyText, int delayMs)
{
    auto *window = new BorderLessWindow;
    window->setCompositorWatch(compositor);
    window->setObjectName(QStringLiteral("SplashWindow"));
    window->setWindowTitle(QStringLiteral("Tessaline Splash"));
    auto *view = new SplashView(QPoint(0, 0), window, openKeyText, delayMs);
    view->viewDidMoveToWindow();
    return window;
}
