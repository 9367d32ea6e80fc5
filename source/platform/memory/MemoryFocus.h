#pragma once

#include "FocusTracker.h"

// Focus for tests: the window class of the target is set by the test, and the
// calls are counted.
class MemoryFocus : public FocusTracker
{
public:
    void rememberFocus() override { ++remembered; }
    bool restoreFocus() override
    {
        ++restored;
        return remembered > 0;
    }
    QStringList targetWindowClass() override { return windowClass; }

    QStringList windowClass;
    int remembered = 0;
    int restored = 0;
};
