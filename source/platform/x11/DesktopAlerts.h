#pragma once

#include "Alerts.h"

// Alerts as modal QMessageBox dialogs.
class DesktopAlerts : public Alerts
{
public:
    int run(Style style, const QString &title, const QString &message,
            const QStringList &buttons) override;
};
