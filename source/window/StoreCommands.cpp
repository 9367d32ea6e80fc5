/*
 * Passes the clip window's commands straight on to the store, with the arguments as they came. The
 * store pointer is neither owned nor checked, so it must not be null and the store must outlive
 * this object. Results come back unchanged except in stringForIndex.
 */
#include "StoreCommands.h"

#include "ClipControl.h"
#include "ClipPositions.h"
#include "ClipMainView.h"

#include <QImage>

void StoreCommands::pasteCurrentPlain(bool plain)
{
    m_store->pasteCurrentPlain(plain);
}

void StoreCommands::pasteForHotKey(int digit, bool plain)
{
    m_store->pasteForHotKey(digit, plain);
}

void StoreCommands::pasteAllAbove()
{
    m_store->pasteAllAbove();
}

void StoreCommands::pasteAllBeond()
{
    m_store->pasteAllBeond();
}

void StoreCommands::loadFromDictAt(int position)
{
    m_store->loadFromDictAt(position);
}

void StoreCommands::pasteIt()
{
    m_store->pasteIt();
}

void StoreCommands::setHotKeyForCurrentTo(int digit)
{
    m_store->setHotKeyForCurrentTo(digit);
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
    // The store's answer may hold no title. That becomes an empty string here, so a caller can't
    // tell a position without a title from one whose title is empty.
    const std::optional<QString> title = m_store->stringForIndex(position);
    return title ? *title : QString();
}

void StoreCommands::setPreviewString(const QString &title, int position)
{
    m_store->setPreviewString(title, position);
}

QImage StoreCommands::dragImageAt(int position)
{
    return m_store->dragImageAt(position);
}

void StoreCommands::newSearcher()
{
    m_store->newSearcher();
}

void StoreCommands::searchFor(const QString &text)
{
    // The store sets the hits, the selection and asks for the redraw.
    m_store->searchFor(text);
}
