#pragma once

#include "FtsQuarry.h"

#include <QObject>

// The search plug-in for older desktops: hits in the order the clips were
// indexed (oldest first), at most searchMax() of them; without an index a
// query finds nothing.
class Quarry3Index : public FtsQuarry
{
protected:
    bool rankedByRelevance() const override { return false; }
    bool limitedToSearchMax() const override { return true; }
    QList<QuarryClip> answerWithoutIndex() override { return {}; }
};

// The plug-in's root object, the class "Quarry3" that the program asks for.
class Quarry3 : public QObject, public QuarryClass
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuarryClass_iid)
    Q_INTERFACES(QuarryClass)
public:
    Quarry *create() override { return new Quarry3Index; }
};
