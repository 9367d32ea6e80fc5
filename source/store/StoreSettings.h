#pragma once

// The settings the store reads, answered by the application object's
// preference accessors (tests answer them directly).
class StoreSettings
{
public:
    virtual ~StoreSettings();
    virtual bool checkForDuplicates() = 0;
    virtual bool createPreview() = 0;
};
