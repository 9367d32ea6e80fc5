#pragma once

#include <QObject>

// Whether a compositing manager runs on the desktop. Translucent windows
// need one: without it the X server shows the raw pixels of a window's
// alpha channel, so transparent corners come out black. The windows ask
// here and follow presentChanged() when a compositor starts or stops.
class CompositorWatch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~CompositorWatch() override;

    virtual bool present() const = 0;

signals:
    void presentChanged(bool present);
};

// Stands in where no desktop is (Qt's offscreen platform, tests): windows
// there can be translucent, so it reports a compositor; tests switch it.
class FixedCompositorWatch : public CompositorWatch
{
    Q_OBJECT
public:
    explicit FixedCompositorWatch(bool present = true, QObject *parent = nullptr)
        : CompositorWatch(parent), m_present(present) {}

    bool present() const override { return m_present; }
    void setPresent(bool present)
    {
        if (present == m_present)
            return;
        m_present = present;
        emit presentChanged(present);
    }

private:
    bool m_present;
};
