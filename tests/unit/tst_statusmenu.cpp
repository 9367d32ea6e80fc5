// The status item's menu: titles shown as the clips' text, and the key
// shown for Quit.

#include "StatusMenu.h"
#include "StoreFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

class TestStatusMenu : public QObject
{
    Q_OBJECT
private slots:
    void itemTitleShowsTheText_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("title");
        QTest::newRow("ampersand") << QStringLiteral("Tom & Jerry") << QStringLiteral("Tom && Jerry");
        QTest::newRow("two ampersands") << QStringLiteral("a&&b") << QStringLiteral("a&&&&b");
        QTest::newRow("tab") << QStringLiteral("name\tvalue") << QStringLiteral("name value");
        QTest::newRow("plain") << QStringLiteral("plain") << QStringLiteral("plain");
    }

    void itemTitleShowsTheText()
    {
        QFETCH(QString, description);
        QFETCH(QString, title);
        QCOMPARE(StatusMenu::itemTitle(description), title);
    }

    void menuItemsShowTheClipsText()
    {
        StoreFixture f;
        f.store.clips() << StoreFixture::textRecord("R&D\tnotes", 10);
        auto menu = StatusMenu::getMenu(f.store, {}, {});
        QAction *item = menu->actions().first();
        QCOMPARE(item->text(), QStringLiteral("R&&D notes"));
        // As the menu draws it: the mnemonic marks gone, the '&' kept.
        QCOMPARE(QAction(item->text()).iconText(), QStringLiteral("R&D notes"));
    }

    void quitShowsTheKeyEquivalentQ()
    {
        StoreFixture f;
        int quits = 0;
        auto menu = StatusMenu::getMenu(f.store, {}, [&] { ++quits; });
        QAction *quit = menu->actions().last();
        QCOMPARE(quit->text(), QStringLiteral("Quit"));
        // The key shown beside the item: the letter alone, no Ctrl.
        QCOMPARE(quit->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Q"));
        quit->trigger();
        QCOMPARE(quits, 1);
    }

    // The program's menu offers the preferences just above "Quit".
    void preferencesAboveQuit()
    {
        StoreFixture f;
        int opened = 0;
        auto menu = StatusMenu::getMenu(f.store, {}, {}, [&] { ++opened; });
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.at(actions.size() - 2)->text(), QStringLiteral("Preferences..."));
        actions.at(actions.size() - 2)->trigger();
        QCOMPARE(opened, 1);
        QVERIFY(!StatusMenu::getMenu(f.store, {}, {})->findChild<QAction *>(QStringLiteral("showPrefs")));
    }

    // The keys of the clip window are one item away: "Keyboard Shortcuts..."
    // just above "Preferences...".
    void keyboardShortcutsAbovePreferences()
    {
        StoreFixture f;
        int shown = 0;
        auto menu = StatusMenu::getMenu(f.store, {}, {}, [] {}, [&] { ++shown; });
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.at(actions.size() - 3)->text(), QStringLiteral("Keyboard Shortcuts..."));
        QCOMPARE(actions.at(actions.size() - 2)->text(), QStringLiteral("Preferences..."));
        actions.at(actions.size() - 3)->trigger();
        QCOMPARE(shown, 1);
        QVERIFY(!StatusMenu::getMenu(f.store, {}, {})->findChild<QAction *>(QStringLiteral("showShortcuts")));
    }
};

QTEST_MAIN(TestStatusMenu)
#include "tst_statusmenu.moc"
