#pragma once

#include "ClipPositions.h"

// What the clip store needs of the clip window's controller: the selected
// position and redraw requests. The window implements it. While no link is
// set the store answers position 11 and skips the redraws; tests of the
// store without a window link PlainSelection instead.
class ClipWindowLink
{
public:
    virtual ~ClipWindowLink();

    virtual int pos() const = 0;
    // Selects the position; a position that shows no clip is ignored.
    virtual void pos(int position) = 0;
    virtual void redrawSubsAndSelect(int position) = 0;
    virtual void redrawAllButtons() = 0;
    virtual void redrawSubAtIndex(int position) = 0;
    // Hides the program and closes the window before a paste.
    virtual void prepareForPaste() = 0;
    // Searches again for the text of the window's search field (the store's
    // searchFor()); run after every save.
    virtual void search() = 0;
};

class ClipControl;

// A window link without a window, for tests of the store: keeps a selected
// position by the rule of the window and ignores redraws.
class PlainSelection : public ClipWindowLink
{
public:
    explicit PlainSelection(ClipControl *store = nullptr) : m_store(store) {}
    void setStore(ClipControl *store) { m_store = store; }

    int pos() const override { return m_pos; }
    void pos(int position) override;
    void redrawSubsAndSelect(int position) override { pos(position); }
    void redrawAllButtons() override {}
    void redrawSubAtIndex(int) override {}
    void prepareForPaste() override {}
    // The store's last search text stands in for the search field.
    void search() override;

private:
    ClipControl *m_store;
    int m_pos = kNewestPosition;
};
