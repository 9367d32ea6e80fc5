#pragma once

#include "QuarryInterface.h"
#include "SearchFront.h"

#include <memory>

class ClipControl;
class StoreForQuarry;

// The search front of the store: loads the search plug-in that suits the
// desktop's framework version from the program's resource folder, gives it
// the store and turns the user's text into its query.
//
// A plug-in that is missing, built against another interface version, or
// whose class is not the one asked for is not used: every search then finds
// nothing.
class Searcher : public SearchFront
{
public:
    Searcher();
    ~Searcher() override;

    // The maker that the application installs in the store: a new Searcher
    // given that store, which builds the index.
    static SearchFrontMaker maker();

    // "Quarry3" below framework version 800, else "Quarry4".
    static QString pluginNameFor(double appKitVersion);
    // The class of the plug-in that suits this desktop, loaded once per
    // program run; null when there is none fit to use.
    static QuarryClass *pluginClass(const QString &name);

    // The plug-in object, created on first use; null without a plug-in.
    Quarry *searcher();
    QString searcherName() const { return m_name; }
    // Hands the store to the plug-in, which indexes its full list.
    void controller(ClipControl *store);
    // The plug-in's hits for the text wrapped as "*text*", as records of
    // the store's full list.
    ClipList searchFor(const QString &text) override;

private:
    QString m_name;
    bool m_tried = false;
    std::unique_ptr<StoreForQuarry> m_store;
    std::unique_ptr<Quarry> m_searcher;
};
