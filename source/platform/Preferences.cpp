#include "Preferences.h"

#include "PlistCodec.h"
#include "PrivateFiles.h"
#include "SafeRead.h"
#include "UnreadableFiles.h"
#include "UserPlaces.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

Preferences::Preferences(const QString &domain) : m_domain(domain) {}

QString Preferences::filePath() const
{
    return UserPlaces::settingsFile(m_domain);
}

void Preferences::reloadIfChanged() const
{
    const QFileInfo info(filePath());
    const qint64 stamp = info.exists() ? info.lastModified().toMSecsSinceEpoch() ^ info.size() : 0;
    if (m_values && stamp == m_loadedStamp)
        return;
    m_loadedStamp = stamp;
    m_values = std::make_shared<PlistDict>();
    // Only a regular file of a sane size is read, without blocking (a named
    // pipe in its place answers at once).
    const SafeRead::Contents contents = SafeRead::readRegularFile(info.filePath(), LargestFile);
    if (contents.status == SafeRead::Status::Missing)
        return;
    QString error = contents.error;
    if (contents.status == SafeRead::Status::Read) {
        const PlistReadResult result = Plist::read(contents.bytes());
        if (result.ok() && result.value.isDict()) {
            m_values = result.value.dict();
            // Whatever our reader made of a damaged byte (a string byte
            // that no strict reader takes, a value it skipped) does not
            // encode back to the same bytes.
            m_keepBeforeWrite = Plist::writeBinary(result.value) != contents.bytes();
            return;
        }
        error = result.ok() ? QStringLiteral("not a dictionary") : result.error;
    }
    keepUnreadableFileAside(error);
}

void Preferences::keepUnreadableFileAside(const QString &why) const
{
    // The next setter would write the defaults over the user's settings:
    // the file goes aside first, as it is, and the defaults start afresh.
    const QString path = filePath();
    QString error;
    const QString aside = UnreadableFiles::keepAside(path, UnreadableFiles::How::Move, &error);
    if (!aside.isEmpty()) {
        std::fprintf(stderr, "[-] unreadable settings file %s (%s) moved to %s\n", qPrintable(path),
                     qPrintable(why), qPrintable(aside));
        m_loadedStamp = 0; // no file now
        return;
    }
    m_writable = false;
    std::fprintf(stderr,
                 "[-] unreadable settings file %s (%s) could not be moved aside (%s): it is left as it "
                 "is, and settings are not saved until Tessaline quits\n",
                 qPrintable(path), qPrintable(why), qPrintable(error));
}

PlistValue Preferences::value(const QString &key) const
{
    reloadIfChanged();
    return m_values->value(key);
}

bool Preferences::contains(const QString &key) const
{
    reloadIfChanged();
    return m_values->contains(key);
}

// Every change reaches the disk before the setter returns, so a crash or a
// kill right after it loses nothing. A value equal to the stored one writes
// nothing: the window's frame and the recent searches are stored often with
// the same value.
void Preferences::setValue(const QString &key, const PlistValue &value)
{
    reloadIfChanged();
    const auto stored = m_values->constFind(key);
    if (stored != m_values->constEnd() && *stored == value) {
        if (m_unsaved)
            synchronize(); // an earlier write failed: try it again
        return;
    }
    m_values->insert(key, value);
    m_unsaved = true;
    synchronize();
}

void Preferences::remove(const QString &key)
{
    reloadIfChanged();
    if (!m_values->contains(key)) {
        if (m_unsaved)
            synchronize();
        return;
    }
    m_values->remove(key);
    m_unsaved = true;
    synchronize();
}

bool Preferences::synchronize()
{
    // The setters write at once; only a change whose write failed is left to
    // write here. Reading the file first would drop that change, so it is
    // not re-read while one is pending.
    if (!m_writable)
        return false; // an unreadable file that could not be kept aside stays
    if (!m_unsaved)
        return true;
    const QString path = filePath();
    if (m_keepBeforeWrite) {
        QString error;
        const QString aside = UnreadableFiles::keepAside(path, UnreadableFiles::How::Copy, &error,
                                                         UnreadableFiles::Kind::Original);
        if (aside.isEmpty() && QFileInfo::exists(path)) {
            std::fprintf(stderr, "[-] can't keep a copy of settings file %s (%s): it is not written over\n",
                         qPrintable(path), qPrintable(error));
            return false;
        }
        if (!aside.isEmpty())
            std::fprintf(stderr,
                         "[-] settings file %s does not read back as it was written (damaged, or written "
                         "by another program); the file as it was is kept in %s\n",
                         qPrintable(path), qPrintable(aside));
        m_keepBeforeWrite = false;
    }
    if (!PrivateFiles::makeFolder(QFileInfo(path).path())
        || !PrivateFiles::writeAtomically(path, Plist::writeBinary(PlistValue(m_values)))) {
        std::fprintf(stderr, "[-] can't write settings file %s\n", qPrintable(path));
        return false;
    }
    m_unsaved = false;
    const QFileInfo info(path);
    m_loadedStamp = info.lastModified().toMSecsSinceEpoch() ^ info.size();
    return true;
}
