#include "SplashView.h"

#include "BezierFactory.h"
#include "BorderLessWindow.h"
#include "WindowResources.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

SplashView::SplashView(const QPoint &origin, QWidget *parent)
    : QWidget(parent), m_splashImage(WindowResources::image(QStringLiteral("Splash")))
{
    setObjectName(QStringLiteral("SplashView"));
    setGeometry(QRect(origin, m_splashImage.size()));
    m_timer.setSingleShot(true);
    m_timer.setInterval(closeDelayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (QWidget *w = window(); w && w != this)
            w->close();
        emit closeAndHide();
    });
}

void SplashView::viewDidMoveToWindow()
{
    QWidget *w = window();
    if (w && w != this) {
        move(0, 0);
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
    p.fillPath(BezierFactory::roundedPath(width(), height(), width() - 16), QColor(0, 0, 0, 77));
    p.drawImage(0, 0, m_splashImage);
}

void SplashView::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // clicks on the splash are swallowed
}

QWidget *makeSplashWindow(CompositorWatch *compositor)
{
    auto *window = new BorderLessWindow;
    window->setCompositorWatch(compositor);
    window->setObjectName(QStringLiteral("SplashWindow"));
    window->setWindowTitle(QStringLiteral("Tessaline Splash"));
    auto *view = new SplashView(QPoint(0, 0), window);
    view->viewDidMoveToWindow();
    return window;
}
