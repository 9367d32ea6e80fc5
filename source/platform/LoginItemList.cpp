/*
 * Looks up and edits the login list purely as a plist value. The caller reads the list from its
 * settings, passes it in, and stores the array that withAutologin() returns.
 */
#include "LoginItemList.h"

namespace {

const QString pathKey = QStringLiteral("Path");

bool isEntryOf(const PlistValue &entry, const QString &programPath)
{
    // A "Path" of another type than string never matches, so such an entry is left alone.
    const PlistValue path = plistLookup(entry.dict(), pathKey);
    return path.isString() && path.string() == programPath;
}

} // namespace

namespace LoginItemList {

QString key()
{
    return QStringLiteral("AutoLaunchedApplicationDictionary");
}

PlistValue entryFor(const QString &programPath)
{
    PlistValue entry = PlistValue::newDict();
    entry.dict()->insert(pathKey, PlistValue(programPath));
    entry.dict()->insert(QStringLiteral("Hide"), PlistValue(false));
    return entry;
}

bool holds(const PlistValue &list, const QString &programPath)
{
    const PlistArrayRef entries = list.array();
    if (!entries)
        return false;
    for (const PlistValue &entry : *entries) {
        if (isEntryOf(entry, programPath))
            return true;
    }
    return false;
}

PlistValue withAutologin(const PlistValue &list, const QString &programPath, bool on)
{
    // A copy: the value read from the settings is shared with their cache.
    PlistValue edited = PlistValue::newArray();
    // A reference into edited: the changes below go straight into the returned value.
    PlistArray &entries = *edited.array();
    if (const PlistArrayRef old = list.array())
        entries = *old;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (isEntryOf(entries.at(i), programPath)) {
            entries.removeAt(i);
            // Only the first match goes: from [A, B, A], switching A off gives [B, A], and
            // switching it on gives [A, B, A].
            break;
        }
    }
    if (on)
        entries.prepend(entryFor(programPath));
    return edited;
}

} // namespace LoginItemList
