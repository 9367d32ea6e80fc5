#pragma once

#include <QString>
#include <QStringList>

// Modal alerts. The desktop shows a QMessageBox; tests answer them.
class Alerts
{
public:
    enum class Style { Informational, Warning, Critical };

    virtual ~Alerts();

    // Shows the alert and waits for the user. buttons[0] is the default
    // button. Answers the index of the chosen button.
    virtual int run(Style style, const QString &title, const QString &message,
                    const QStringList &buttons) = 0;
};
