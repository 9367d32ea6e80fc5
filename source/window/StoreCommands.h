#pragma once

#include "ClipWindowServices.h"

class ClipControl;

// The clip window's commands in the running program: the store's list
// operations, its descriptions, the paste engine and the search front.
class StoreCommands : public ClipCommands
{
public:
    explicit StoreCommands(ClipControl *store) : m_store(store) {}

    void pasteCurrentPlain(bool plain) override;
    void pasteForHotKey(int digit, bool plain) override;
    void pasteAllAbove() override;
    void pasteAllBeond() override;
    void loadFromDictAt(int position) override;
    void pasteIt() override;
    void setHotKeyForCurrentTo(int digit) override;

    void toggleIsStickyAtIndex(int position) override;
    void removeCurrent() override;
    void removeAll() override;

    QString stringForIndex(int position) override;
    void setPreviewString(const QString &title, int position) override;
    QImage dragImageAt(int position) override;

    void newSearcher() override;
    void searchFor(const QString &text) override;

protected:
    ClipControl *m_store;
};
