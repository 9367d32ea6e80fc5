#pragma once

#include "PlistValue.h"

#include <QString>

// One defaults domain: a binary property-list dictionary stored at
// ~/Library/Preferences/<domain>.plist. setValue() and remove() write the
// whole domain to the file (atomically, readable by the user only) before
// they return, as synchronize() does, so a program killed right after a
// change keeps it. The file is re-read when another process changed it (its
// modification time moved).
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

    // Writes the domain to disk now; answers success.
    bool synchronize();

private:
    void reloadIfChanged() const;

    QString m_domain;
    mutable PlistDictRef m_values;
    mutable qint64 m_loadedStamp = -1;
};
