#pragma once

#include "BorderLessWindow.h"

#include <QEventLoop>
#include <QPointer>

class QLineEdit;
class QPushButton;

// The rename panel: a small borderless window with one text field and two
// buttons, run as a modal loop by the clip window's controller.
class RenamePanel : public BorderLessWindow
{
    Q_OBJECT
public:
    explicit RenamePanel(QWidget *parent = nullptr);

    QLineEdit *newNameField() const { return m_field; }
    QPushButton *acceptButton() const { return m_accept; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Shows the panel and returns when stopModal() is called.
    void runModal();
    void stopModal();
    bool isRunning() const { return m_loop != nullptr; }

signals:
    void acceptRequested();
    void cancelRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *m_field;
    QPushButton *m_accept;
    QPushButton *m_cancel;
    QPointer<QEventLoop> m_loop;
};
