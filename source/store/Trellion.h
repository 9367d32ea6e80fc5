#pragma once

#include "PlistValue.h"

#include <QString>

class ClipControl;

// The outside face of the Trellion plug-in, which describes clips that the
// interface designer put on the clipboard. The plug-in is not part of this
// program: a shared library "Trellion.bundle" in the program's resource
// folder exporting the factory below plays the part of its class "Trellion".
// It is used whenever it is there; without it those clips read "No Preview".
class TrellionInterface
{
public:
    virtual ~TrellionInterface() = default;
    // A short text for the clip; the description puts "IBMenuItem: " or
    // "IBSubMenu: " before it.
    virtual QString shortStringForType(const QString &type, const PlistDictRef &fromDict) = 0;
    // The text of the preview object for the controller's current clip.
    virtual QString previewForType(const QString &type) = 0;
};

// The class operation interfaceForController: of the plug-in's class,
// exported with C linkage under this name.
using TrellionInterfaceForController = TrellionInterface *(*)(ClipControl *controller);
inline constexpr char trellionEntryPoint[] = "Trellion_interfaceForController";

