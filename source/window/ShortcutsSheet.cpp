/*
 * Fills a two-column table from the ClipKeys lists when the sheet is built, so what it shows is
 * fixed until a new sheet is made. showTheSheet keeps one shared sheet that is deleted when closed
 * and built again at the next call.
 */
#include "ShortcutsSheet.h"

#include "ClipKeys.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPointer>
#include <QTableWidget>
#include <QVBoxLayout>

ShortcutsSheet::ShortcutsSheet(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("shortcutsSheet"));
    setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
    // Opened from the clip window's menu, it comes up over that window,
    // which floats above other programs' windows.
    setWindowFlag(Qt::WindowStaysOnTopHint);

    const auto keys = ClipKeys::rows();
    const auto gestures = ClipKeys::gestures();
    // The row count is fixed here, before the rows are filled, so the two loops below must add
    // exactly this many. With 3 keys and 2 gestures the keys take rows 0 to 2 and the gestures
    // rows 3 and 4.
    auto *table = m_table = new QTableWidget(int(keys.size() + gestures.size()), 2, this);
    table->setObjectName(QStringLiteral("shortcutsTable"));
    table->setHorizontalHeaderLabels({QStringLiteral("Key or gesture"), QStringLiteral("What it does")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setWordWrap(true);
    int r = 0;
    auto addRow = [&](const QString &what, const char *does) {
        // The table takes ownership of the items.
        table->setItem(r, 0, new QTableWidgetItem(what));
        table->setItem(r, 1, new QTableWidgetItem(QString::fromUtf8(does)));
        ++r;
    };
    for (const ClipKeys::Row &row : keys)
        addRow(ClipKeys::keysText(row), row.what);
    for (const ClipKeys::Gesture &gesture : gestures)
        addRow(QString::fromUtf8(gesture.gesture), gesture.what);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->resizeRowsToContents();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addWidget(buttons);
    resize(760, 560);
}

void ShortcutsSheet::showEvent(QShowEvent *event)
{
    // The rows' heights follow their wrapped text at the columns' final
    // widths, known once the sheet is laid out.
    QDialog::showEvent(event);
    m_table->resizeRowsToContents();
}

ShortcutsSheet *ShortcutsSheet::showTheSheet()
{
    // A QPointer turns null when the sheet is deleted, which is how the next call knows to build a
    // new one. The sheet has no parent and deletes itself on closing, so a caller must not keep
    // the returned pointer beyond that.
    static QPointer<ShortcutsSheet> sheet;
    if (!sheet) {
        sheet = new ShortcutsSheet;
        sheet->setAttribute(Qt::WA_DeleteOnClose);
    }
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
    return sheet;
}
