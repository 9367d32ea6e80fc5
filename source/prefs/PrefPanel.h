#pragma once

#include <QDialog>

// The preferences window. It stays above ordinary windows, and comes up
// centred on its screen every time it is brought to the front.
class PrefPanel : public QDialog
{
    Q_OBJECT
public:
    explicit PrefPanel(QWidget *parent = nullptr);

    // The settings, in a scroll area, and the buttons below it.
    void setPage(QWidget *settings, QWidget *buttons);

    // Sizes the panel to its settings, as far as the screen allows (the
    // settings scroll beyond that), centres it on the screen, shows it,
    // raises it and asks for the keyboard.
    void makeKeyAndOrderFront();

private:
    class QScrollArea *m_scroll = nullptr;
};
