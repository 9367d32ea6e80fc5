#pragma once

#include "Alerts.h"

#include <QList>

// Alerts answered by the test: each run() takes the next queued answer (the
// default button when none is queued) and is recorded.
class MemoryAlerts : public Alerts
{
public:
    struct Shown {
        Style style;
        QString title;
        QString message;
        QStringList buttons;
    };

    int run(Style style, const QString &title, const QString &message,
            const QStringList &buttons) override;

    void queueAnswer(int buttonIndex) { m_answers.append(buttonIndex); }

    QList<Shown> shown;

private:
    QList<int> m_answers;
};
