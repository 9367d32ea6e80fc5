#include "DesktopAlerts.h"

#include <QMessageBox>
#include <QPushButton>

int DesktopAlerts::run(Style style, const QString &title, const QString &message,
                       const QStringList &buttons)
{
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(message);
    switch (style) {
    case Style::Informational: box.setIcon(QMessageBox::Information); break;
    case Style::Warning: box.setIcon(QMessageBox::Warning); break;
    case Style::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    // The alert is about us, so it must be seen even while the program is
    // hidden behind the user's work.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    QList<QAbstractButton *> made;
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton *button = box.addButton(buttons.at(i), i == 0 ? QMessageBox::AcceptRole
                                                                  : QMessageBox::RejectRole);
        made.append(button);
        if (i == 0)
            box.setDefaultButton(button);
    }
    box.exec();
    const int chosen = int(made.indexOf(box.clickedButton()));
    return chosen < 0 ? int(buttons.size()) - 1 : chosen; // closed: the last (cancel) button
}
