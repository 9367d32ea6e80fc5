/*
 * Builds the panel, turns its buttons and keys into two signals, and waits in a nested event loop.
 * A click on OK or Cancel, or Return or Escape, emits acceptRequested or cancelRequested but does
 * not end the wait: the receiver has to call stopModal for that. The pointer to the loop is set
 * just while runModal waits, and stopModal and isRunning go by it.
 */
#include "RenamePanel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const char *panelStyle = R"(
QLabel { color: white; font-size: 13px; }
QLineEdit { background: rgba(255, 255, 255, 230); color: black; border: none;
            border-radius: 4px; padding: 3px 6px; font-size: 13px; }
QPushButton { background: rgba(255, 255, 255, 40); color: white; border: 1px solid rgba(255, 255, 255, 120);
              border-radius: 4px; padding: 3px 14px; font-size: 12px; }
QPushButton:default { background: rgba(255, 255, 255, 90); }
QPushButton:pressed { background: rgba(255, 255, 255, 150); }
)";

} // namespace

RenamePanel::RenamePanel(QWidget *parent) : BorderLessWindow(parent)
{
    setObjectName(QStringLiteral("newNamePanel"));
    setWindowTitle(QStringLiteral("Rename"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(300, 110);
    setStyleSheet(QString::fromLatin1(panelStyle));

    auto *label = new QLabel(QStringLiteral("Name of the clip:"), this);
    // The positions are tied to the fixed width of 300: 18 + 264 = 282 leaves a margin of 18 on
    // the right, and OK ends on the same edge, 202 + 80 = 282.
    label->setGeometry(18, 12, 264, 20);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("newNameField"));
    m_field->setGeometry(18, 36, 264, 26);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelNewName"));
    m_cancel->setGeometry(112, 74, 80, 24);
    m_accept = new QPushButton(QStringLiteral("OK"), this);
    m_accept->setObjectName(QStringLiteral("acceptNewName"));
    m_accept->setGeometry(202, 74, 80, 24);
    m_accept->setDefault(true);
    connect(m_accept, &QPushButton::clicked, this, &RenamePanel::acceptRequested);
    connect(m_cancel, &QPushButton::clicked, this, &RenamePanel::cancelRequested);
    // Return and Escape in the field travel up to keyPressEvent below.
}

void RenamePanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit cancelRequested();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit acceptRequested();
        return;
    }
    BorderLessWindow::keyPressEvent(event);
}

void RenamePanel::runModal()
{
    QEventLoop loop;
    // Set before exec, so a slot called from inside the loop can reach it through stopModal. The
    // loop is a local, so the pointer must not outlive this call.
    m_loop = &loop;
    makeKeyAndOrderFront();
    m_field->setFocus();
    m_field->selectAll();
    loop.exec();
    m_loop = nullptr;
}

void RenamePanel::stopModal()
{
    // Without a running loop this does nothing. The panel is not hidden here.
    if (m_loop)
        m_loop->quit();
}
