#include "StatusMenu.h"

#include "ClipControl.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace StatusMenu {

QString itemTitle(const QString &description)
{
    QString title = description;
    // A menu takes '&' as the mark of the next letter's mnemonic and a tab
    // as the start of the shortcut column.
    title.replace(u'&', QStringLiteral("&&"));
    title.replace(u'\t', u' ');
    return title;
}

std::unique_ptr<QMenu> getMenu(ClipControl &store, std::function<void(int tag)> menuWasPressed,
                               std::function<void()> terminate,
                               std::function<void()> showPrefs,
                               std::function<void()> showShortcuts)
{
    auto menu = std::make_unique<QMenu>();
    // Every item is enabled as it is; nothing is greyed out by context.
    for (const ClipControl::MenuEntry &entry : store.menuEntries()) {
        QAction *item = menu->addAction(itemTitle(entry.title));
        item->setData(entry.tag);
        item->setEnabled(true);
        const int tag = entry.tag;
        QObject::connect(item, &QAction::triggered, menu.get(), [menuWasPressed, tag] {
            if (menuWasPressed)
                menuWasPressed(tag);
        });
    }
    menu->addSeparator();
    if (showShortcuts) {
        QAction *keys = menu->addAction(QStringLiteral("Keyboard Shortcuts..."));
        keys->setObjectName(QStringLiteral("showShortcuts"));
        QObject::connect(keys, &QAction::triggered, menu.get(), [showShortcuts] { showShortcuts(); });
    }
    if (showPrefs) {
        QAction *prefs = menu->addAction(QStringLiteral("Preferences..."));
        prefs->setObjectName(QStringLiteral("showPrefs"));
        QObject::connect(prefs, &QAction::triggered, menu.get(), [showPrefs] { showPrefs(); });
    }
    QAction *quit = menu->addAction(QStringLiteral("Quit"));
    // The key equivalent "Q": the plain letter, shown beside the item and
    // typed while the menu is open.
    quit->setShortcut(QKeySequence(Qt::Key_Q));
    quit->setEnabled(true);
    QObject::connect(quit, &QAction::triggered, menu.get(), [terminate] {
        if (terminate)
            terminate();
    });
    return menu;
}

} // namespace StatusMenu
