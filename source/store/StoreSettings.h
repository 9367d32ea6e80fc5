#pragma once

#include <QString>

// The settings the store reads, answered by the application object's
// preference accessors (tests answer them directly).
class StoreSettings
{
public:
    virtual ~StoreSettings();
    virtual bool checkForDuplicates() = 0;
    virtual bool createPreview() = 0;
    // The open and quit hot keys as this desktop names them ("Ctrl+Shift+V"),
    // for the texts that tell the user which keys to press.
    virtual QString openHotKeyText() = 0;
    virtual QString quitHotKeyText() = 0;
};
