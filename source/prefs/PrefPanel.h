#pragma once

#include <QDialog>

// The preferences window. It stays above ordinary windows, and comes up
// centred on its screen every time it is brought to the front.
class PrefPanel : public QDialog
{
    Q_OBJECT
public:
    explicit PrefPanel(QWidget *parent = nullptr);

    // Centres the panel on the screen, shows it, raises it and asks for the
    // keyboard.
    void makeKeyAndOrderFront();
};
