/*
 * Keeps the picture apart from the tray icon, so an image set while no icon exists is used when
 * displayStatusItem creates one. Clicks on the icon become either the toggleRequested signal or a
 * menu from the menu maker.
 */
#include "StatusItem.h"

#include "WindowResources.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

StatusItem::StatusItem(QObject *parent) : QObject(parent)
{
    setDefaultImage();
}

StatusItem::~StatusItem()
{
    delete m_item;
}

void StatusItem::setDefaultImage()
{
    m_image = WindowResources::image(QStringLiteral("MenuItem"));
    updateIcon();
}

void StatusItem::setImage(const QImage &image)
{
    if (image.isNull())
        return;
    m_image = image;
    updateIcon();
}

void StatusItem::updateIcon()
{
    if (!m_item)
        return;
    // A missing picture is looked for again at every redraw.
    if (m_image.isNull())
        m_image = WindowResources::image(QStringLiteral("MenuItem"));
    m_item->setIcon(QIcon(QPixmap::fromImage(m_image)));
}

void StatusItem::displayStatusItem(bool show)
{
    if (m_item && !show) {
        m_item->hide();
        delete m_item;
        m_item = nullptr;
        return;
    }
    if (!m_item && show) {
        m_item = new QSystemTrayIcon(this);
        m_item->setToolTip(QStringLiteral("Tessaline"));
        // m_item must already be set here, as updateIcon returns at once without it.
        updateIcon();
        connect(m_item, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
                emit toggleRequested();
            else if (reason == QSystemTrayIcon::Context)
                showMenu();
        });
        m_item->show();
    }
}

void StatusItem::showMenu()
{
    if (!m_item || !m_menuMaker)
        return;
    // The new menu is made before the old one is destroyed. popup returns without waiting for a
    // choice, so the menu has to live on in the member; a null result just drops the old one.
    m_menu.reset(m_menuMaker());
    if (m_menu)
        m_menu->popup(QCursor::pos());
}

void StatusItem::hideMenu()
{
    if (m_menu)
        m_menu->hide();
}
