#include "StoreCommands.h"

#include "ClipControl.h"
#include "ClipMainView.h"
#include "PasteboardTypes.h"

#include <cstdio>

void StoreCommands::pasteCurrentPlain(bool)
{
    std::fprintf(stderr, "[-] pasting is not available yet\n");
}

void StoreCommands::pasteForHotKey(int, bool)
{
    std::fprintf(stderr, "[-] pasting is not available yet\n");
}

void StoreCommands::pasteAllAbove()
{
    std::fprintf(stderr, "[-] pasting is not available yet\n");
}

void StoreCommands::pasteAllBeond()
{
    std::fprintf(stderr, "[-] pasting is not available yet\n");
}

void StoreCommands::loadFromDictAt(int position)
{
    if (const ClipRecord clip = m_store->clipAtIndex(position))
        m_store->loadFromDict(clip);
}

void StoreCommands::pasteIt()
{
    std::fprintf(stderr, "[-] pasting is not available yet\n");
}

void StoreCommands::setHotKeyForCurrentTo(int)
{
    std::fprintf(stderr, "[-] shortcut digits are not available yet\n");
}

void StoreCommands::toggleIsStickyAtIndex(int position)
{
    m_store->toggleIsStickyAtIndex(position);
}

void StoreCommands::removeCurrent()
{
    m_store->removeCurrent();
}

void StoreCommands::removeAll()
{
    m_store->removeAll();
}

QString StoreCommands::stringForIndex(int position)
{
    const ClipRecord clip = m_store->clipAtIndex(position);
    if (!clip)
        return {};
    const PlistValue title = clip->value(ZediDirezEvirereZeradeZuzaDeru);
    if (title.isString() && !title.string().isEmpty())
        return title.string();
    const PlistArrayRef types = clip->value(QStringLiteral("types")).array();
    const PlistArrayRef data = clip->value(QStringLiteral("dates")).array();
    if (types && data) {
        for (qsizetype i = 0; i < qMin(types->size(), data->size()); ++i) {
            if (types->at(i).string() == NSStringPboardType)
                return QString::fromUtf8(data->at(i).data()).simplified().left(500);
        }
        if (!types->isEmpty())
            return types->at(0).string();
    }
    return QStringLiteral("Unknown Data");
}

void StoreCommands::setPreviewString(const QString &title, int position)
{
    const ClipRecord clip = m_store->clipAtIndex(position);
    if (!clip)
        return;
    if (title.isEmpty())
        clip->remove(ZediDirezEvirereZeradeZuzaDeru);
    else
        clip->insert(ZediDirezEvirereZeradeZuzaDeru, PlistValue(title));
    m_store->saveClips();
}

QImage StoreCommands::dragImageAt(int)
{
    return {};
}

void StoreCommands::newSearcher() {}

void StoreCommands::searchFor(const QString &text)
{
    // No search plug-in is loaded: an empty text shows the whole list, any
    // other text shows no clip.
    m_store->setFilteredClips(text.isEmpty() ? m_store->clips() : ClipList());
    if (!m_view)
        return;
    const int n = m_store->count();
    int p = m_store->pos();
    const int index = n + p - 12;
    if (index < 0 || index >= n)
        p = 12 - n;
    m_view->selectClipAt(p);
    m_view->redrawAllButtons();
}
