#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

// The splash shown for a few seconds at start-up: the "Splash" image on a
// soft dark rounded shadow. Whether or not it is shown, the program hides
// itself when its timer ends, 5 seconds after the view was set up (tests
// ask for a shorter wait through the "splashDelayMs" setting).
class SplashView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int closeDelayMs = 5000;

    // Takes the frame's origin and the image's size.
    // openKeyText: the open hot key in effect, written on the image; the
    // splash ends delayMs after viewDidMoveToWindow().
    explicit SplashView(const QPoint &origin, QWidget *parent = nullptr,
                        const QString &openKeyText = QString(), int delayMs = closeDelayMs);

    // Sizes its window to the image, centres it on the main screen and
    // schedules the end of the splash.
    void viewDidMoveToWindow();

    const QImage &splashImage() const { return m_splashImage; }
    bool closeScheduled() const { return m_timer.isActive(); }

signals:
    // The splash is over: its window closed; the program is to hide.
    void closeAndHide();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // The image's last line names a hot key; it is written over with the
    // key in effect, so a changed key is not contradicted.
    static QImage withOpenKey(QImage image, const QString &openKeyText);

    QImage m_splashImage;
    QTimer m_timer;
};

// The splash window: clear background (opaque with a rounded mask when the
// watch reports no compositor), no border.
QWidget *makeSplashWindow(class CompositorWatch *compositor = nullptr,
                          const QString &openKeyText = QString(), int delayMs = SplashView::closeDelayMs);
