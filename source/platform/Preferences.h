#pragma once

#include "PlistValue.h"

#include <QString>

// One defaults domain: a binary property-list dictionary stored at
// ~/.config/tessaline/<domain>.plist (see UserPlaces). setValue() and remove() write the
// whole domain to the file (atomically, readable by the user only) before
// they return, as synchronize() does, so a program killed right after a
// change keeps it. The file is re-read when another process changed it (its
// modification time moved). A file that reads but does not come back the same
// from what was read is copied aside before it is first written over.
class Preferences
{
public:
    explicit Preferences(const QString &domain);

    QString domain() const { return m_domain; }
    QString filePath() const;

    PlistValue value(const QString &key) const;
    bool contains(const QString &key) const;
    void setValue(const QString &key, const PlistValue &value);
    void remove(const QString &key);

    // Writes what a failed write of a setter left unwritten; answers
    // whether the domain on disk is up to date.
    bool synchronize();

    // Settings files are small; anything larger is not ours.
    static constexpr qint64 LargestFile = 16 * 1024 * 1024;

private:
    void reloadIfChanged() const;
    void keepUnreadableFileAside(const QString &why) const;

    QString m_domain;
    mutable PlistDictRef m_values;
    mutable qint64 m_loadedStamp = -1;
    // False once an unreadable file could not be moved aside: writing would
    // put the defaults over it.
    mutable bool m_writable = true;
    bool m_unsaved = false; // a change whose write failed
    // The file read does not come back byte for byte from what was read
    // (something in it was damaged or left out, or another program wrote it
    // its own way): a copy of it is kept before the first write over it.
    mutable bool m_keepBeforeWrite = false;
};
