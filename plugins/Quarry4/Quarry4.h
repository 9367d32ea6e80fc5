#pragma once

#include "FtsQuarry.h"

#include <QObject>

// The search plug-in for current desktops: hits ranked by relevance (bm25
// over the trigram index, which keeps every term's positions as well), every
// match answered; without an index a query answers the whole list.
class Quarry4Index : public FtsQuarry
{
protected:
    bool rankedByRelevance() const override { return true; }
    bool limitedToSearchMax() const override { return false; }
    QList<QuarryClip> answerWithoutIndex() override { return controller() ? controller()->clips() : QList<QuarryClip>(); }
};

// The plug-in's root object, the class "Quarry4" that the program asks for.
class Quarry4 : public QObject, public QuarryClass
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuarryClass_iid)
    Q_INTERFACES(QuarryClass)
public:
    Quarry *create() override { return new Quarry4Index; }
};
