#pragma once

#include "PlistValue.h"

#include <QString>

class ClipControl;

// The outside face of the Trellion plug-in, which describes clips that the
// interface designer put on the clipboard. The plug-in is not part of this
// program: a shared library "Trellion" in the program's resources exporting
// the factory below plays the part of its class "Trellion".
class TrellionInterface
{
public:
    virtual ~TrellionInterface() = default;
    // A short text for the clip, shown as "IBMenuItem: %@" or "IBSubMenu: %@".
    virtual QString shortStringForType(const QString &type, const PlistDictRef &fromDict) = 0;
    // The text of the preview object for the controller's current clip.
    virtual QString previewForType(const QString &type) = 0;
};

// The class operation interfaceForController: of the plug-in's class,
// exported with C linkage under this name.
using TrellionInterfaceForController = TrellionInterface *(*)(ClipControl *controller);
inline constexpr char trellionEntryPoint[] = "Trellion_interfaceForController";

// The interface designer's framework, without which the plug-in is not used.
inline const QString interfaceBuilderFrameworkPath =
    QStringLiteral("/System/Library/Frameworks/InterfaceBuilder.framework");
