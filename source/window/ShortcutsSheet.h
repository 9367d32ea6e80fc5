#pragma once

#include <QDialog>

class QTableWidget;

// The "Keyboard Shortcuts" sheet: every row of the clip window's key table,
// then the mouse gestures, each with what it does in plain words.
class ShortcutsSheet : public QDialog
{
    Q_OBJECT
public:
    explicit ShortcutsSheet(QWidget *parent = nullptr);

    // Shows the one sheet (made on first use, raised when already open).
    static ShortcutsSheet *showTheSheet();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTableWidget *m_table = nullptr;
};
