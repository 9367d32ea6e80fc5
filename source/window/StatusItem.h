#pragma once

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

// The status item: an icon in the desktop's tray. A left click toggles the
// clip window; a right click opens the menu of sticky clips, built anew at
// every click.
class StatusItem : public QObject
{
    Q_OBJECT
public:
    // Makes the menu of a right click; the item owns it until the next one.
    using MenuMaker = std::function<QMenu *()>;

    explicit StatusItem(QObject *parent = nullptr);
    ~StatusItem() override;

    // Creates or removes the tray icon; a second call with the same value
    // changes nothing.
    void displayStatusItem(bool show);
    bool exists() const { return m_item != nullptr; }

    void setMenuMaker(MenuMaker maker) { m_menuMaker = std::move(maker); }
    // Pops up a new menu at the pointer, when the item exists.
    void showMenu();
    void hideMenu();

    // The picture drawn; a null image is ignored. The default is "MenuItem".
    void setImage(const QImage &image);
    void setDefaultImage();
    const QImage &image() const { return m_image; }

signals:
    // A left click: show or hide the clip window.
    void toggleRequested();

private:
    void updateIcon();

    QSystemTrayIcon *m_item = nullptr;
    QImage m_image;
    MenuMaker m_menuMaker;
    std::unique_ptr<QMenu> m_menu;
};
