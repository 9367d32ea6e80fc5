#pragma once

// The one header that the program and the Trellion plug-in share. The
// plug-in describes clips that the interface designer put on the clipboard;
// it is not part of this program: a shared library "Trellion.bundle" in the
// program's resource folder exporting the two functions below. It is loaded
// once, at its first use, and used whenever it is there; without it (or
// with one built for another version of this header) those clips read
// "No Preview".
//
// Nothing of the program is visible here: the plug-in sees clips only as
// opaque handles and reads them through TrellionHost alone.
//
// Changing anything in this file changes the interface: raise
// trellionInterfaceVersion. The program refuses a plug-in that answers
// another number.

#include <QByteArray>
#include <QString>

#include <memory>

inline constexpr int trellionInterfaceVersion = 2;

// One clip record of the program, opaque to the plug-in.
using TrellionClip = std::shared_ptr<const void>;

// What the plug-in may ask of the program.
class TrellionHost
{
public:
    virtual ~TrellionHost() = default;
    // The data a clip holds for a type; empty when it holds none.
    virtual QByteArray dataForType(const TrellionClip &clip, const QString &type) = 0;
    // The clip the clip window has selected; null when none.
    virtual TrellionClip currentClip() = 0;
};

// The plug-in's object. Called on the main thread only.
class TrellionInterface
{
public:
    virtual ~TrellionInterface() = default;
    // A short text for the clip; the description puts "IBMenuItem: " or
    // "IBSubMenu: " before it.
    virtual QString shortStringForType(const QString &type, const TrellionClip &clip) = 0;
    // The text of the preview object for the host's current clip.
    virtual QString previewForType(const QString &type) = 0;
};

// Exported by the plug-in with C linkage under these names: the version of
// this header it was built with, and the class operation
// interfaceForController: (the host outlives the object; the caller owns
// the object).
using TrellionInterfaceVersion = int (*)();
using TrellionInterfaceForController = TrellionInterface *(*)(TrellionHost *host);
inline constexpr char trellionVersionEntryPoint[] = "Trellion_interfaceVersion";
inline constexpr char trellionEntryPoint[] = "Trellion_interfaceForController";
