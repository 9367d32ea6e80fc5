#include "FileIcons.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>

#include <mutex>

namespace FileIcons {

namespace {
std::mutex iconLock;

QImage imageOf(const QIcon &icon, int size)
{
    if (icon.isNull())
        return {};
    // The largest the icon offers up to `size`; a scalable one is drawn at it.
    return icon.pixmap(QSize(size, size)).toImage();
}
} // namespace

QImage iconForFile(const QString &path, int size)
{
    std::lock_guard locker(iconLock);
    const QFileInfo info(path);
    // QFileIconProvider falls back to the style's icons, which need a
    // QApplication; a program with only a QGuiApplication gets the theme's.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QFileIconProvider provider;
        return imageOf(provider.icon(info), size);
    }
    QAbstractFileIconProvider provider;
    return imageOf(provider.icon(info), size);
}

QImage themeIcon(const QString &name, int size)
{
    std::lock_guard locker(iconLock);
    return imageOf(QIcon::fromTheme(name), size);
}

} // namespace FileIcons
