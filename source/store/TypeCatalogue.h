#pragma once

#include "PasteboardTypes.h"

#include <QList>
#include <QString>

#include <optional>

// Literal type strings that clip files hold as they are. A "CorePasteboard
// FlavorType 0x..." literal names a classic four-character flavour code by its
// four bytes in hex; it is matched as a whole string, never parsed.
inline const QString IBClassPboardType = QStringLiteral("IBClassPboardType");
inline const QString IBMenuItemPboardType = QStringLiteral("IBMenuItemPboardType");
inline const QString IBSubmenuItemPboardType = QStringLiteral("__IBSubmenuItemPboardType");
inline const QString MovieFlavorType = QStringLiteral("CorePasteboardFlavorType 0x6D6F6F76");       // 'moov'
inline const QString IconFlavorType = QStringLiteral("CorePasteboardFlavorType 0x69636E73");        // 'icns'
inline const QString SketchUpDataType = QStringLiteral("SketchUpData");
inline const QString PostScriptFlavorType = QStringLiteral("CorePasteboardFlavorType 0x41494342");  // 'AICB'
inline const QString FreewayItemFlavorType = QStringLiteral("CorePasteboardFlavorType 0x4C533343");  // 'LS3C'
inline const QString FreewayTextFlavorType = QStringLiteral("CorePasteboardFlavorType 0x4C533374");  // 'LS3t'
inline const QString FreewayTableCellFlavorType = QStringLiteral("CorePasteboardFlavorType 0x4C533354"); // 'LS3T'
inline const QString FreewayImageFlavorType = QStringLiteral("CorePasteboardFlavorType 0x4C533347"); // 'LS3G'
inline const QString FreewayImage2FlavorType = QStringLiteral("CorePasteboardFlavorType 0x4C533367"); // 'LS3g'
inline const QString FreewayPageFlavorType = QStringLiteral("CorePasteboardFlavorType 0x4C533363");  // 'LS3c'
inline const QString WebArchivePboardType = QStringLiteral("Apple Web Archive pasteboard type");
inline const QString PlainAsciiPboardType = QStringLiteral("NeXT plain ascii pasteboard type");

// One row of the catalogue of known pasteboard types.
struct TypeCatalogueRow {
    QString type;
    // The short name shown to the user; none for most types.
    std::optional<QString> displayName;
    // What describes a clip that has no text. Rows 3 to 5, 21 and 22 are
    // computed from the clip's data (the label here is their fallback);
    // rows 23 on describe nothing.
    std::optional<QString> description;
};

namespace TypeCatalogue {

// The 36 rows, in the order in which a clip without text is described:
// the two text types first, then the describing types, then the rest.
const QList<TypeCatalogueRow> &rows();

// First and last row (0-based) tried for the description of a clip without
// text: rows 3 to 22 in the catalogue's own counting.
constexpr int firstDescribingRow = 2;
constexpr int lastDescribingRow = 21;

// The display name of a type: exact, case-sensitive equality with one of the
// twelve types that have one.
std::optional<QString> displayName(const QString &type);

} // namespace TypeCatalogue
