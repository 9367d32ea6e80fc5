#pragma once

#include "PrimarySelection.h"

// PRIMARY for tests: keeps the text; serve() plays the program that pastes.
class MemoryPrimarySelection : public PrimarySelection
{
    Q_OBJECT
public:
    using PrimarySelection::PrimarySelection;

    void offerText(const QString &text) override
    {
        this->text = text;
        ++offers;
    }

    // Fetches the text as a paste would; nothing while none is offered.
    QString serve()
    {
        if (offers)
            emit dataServed();
        return text;
    }

    QString text;
    int offers = 0;
};
