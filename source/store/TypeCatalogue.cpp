/*
 * Holds the fixed table of known pasteboard types and looks up the names shown to the user. The
 * table is built once, inside rows(), and every caller gets a reference to that same list.
 * displayName() scans it from the top, while the index constants in the header pick out by
 * position the rows that describe a clip without text, so the order of the rows carries meaning.
 */
#include "TypeCatalogue.h"

namespace TypeCatalogue {

const QList<TypeCatalogueRow> &rows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; C++ makes this initialisation happen once even when threads race to it.
    static const QList<TypeCatalogueRow> table = [] {
        const auto s = [](const char16_t *text) { return std::optional<QString>(QString::fromUtf16(text)); };
        const std::optional<QString> none;
        // The numbers at the row ends count from 1, the list from 0: firstDescribingRow = 2 is row
        // 3 (IB-Class) and lastDescribingRow = 21 is row 22 (Files). Adding, removing or moving a
        // row up to there means adjusting both constants.
        return QList<TypeCatalogueRow>{
            {NSStringPboardType, s(u"Plain Text"), none},           // 1: the text itself
            {NSRTFPboardType, s(u"RichText"), none},                // 2: the text of the rich text
            {IBClassPboardType, none, s(u"IB-Class")},             // 3
            {IBMenuItemPboardType, none, s(u"IBMenuItem")},        // 4
            {IBSubmenuItemPboardType, none, s(u"IBSubMenu")},      // 5
            {NSPICTPboardType, s(u"PICT"), s(u"Picture")},          // 6
            {PNGPboardType, s(u"PNG"), s(u"PNG - Picture")},        // 7
            {NSTIFFPboardType, s(u"TIFF"), s(u"TIFF - Picture")},   // 8
            {NSPDFPboardType, s(u"PDF"), s(u"PDF")},                // 9
            {MovieFlavorType, s(u"Movie"), s(u"Movie")},            // 10
            {IconFlavorType, none, s(u"Icon")},                     // 11
            {SketchUpDataType, none, s(u"SketchUp Model")},         // 12
            {PostScriptFlavorType, none, s(u"PostScript")},         // 13
            {FreewayItemFlavorType, none, s(u"Freeway Item")},      // 14
            {FreewayTextFlavorType, none, s(u"Freeway Text")},      // 15
            {FreewayTableCellFlavorType, none, s(u"Freeway Table Cell")}, // 16
            {FreewayImageFlavorType, none, s(u"Freeway Image")},    // 17
            {FreewayImage2FlavorType, none, s(u"Freeway Image")},   // 18
            {FreewayPageFlavorType, none, s(u"Freeway Page")},      // 19
            {WebArchivePboardType, s(u"Web Content"), s(u"Web Content")}, // 20
            {NSURLPboardType, s(u"URL"), s(u"URL")},                // 21
            {NSFilenamesPboardType, s(u"Files"), s(u"Files")},      // 22
            {NSRTFDPboardType, s(u"RichText with Pictures"), none}, // 23
            {NSPostScriptPboardType, s(u"Postsctip"), none},        // 24: spelled so
            {NSHTMLPboardType, none, none},                         // 25
            {NSColorPboardType, none, none},                        // 26
            {NSFontPboardType, none, none},                         // 27
            {NSFileContentsPboardType, none, none},                 // 28
            {PlainAsciiPboardType, none, none},                     // 29
            {NSRulerPboardType, none, none},                        // 30
            {NSTabularTextPboardType, none, none},                  // 31
            {NSVCardPboardType, none, none},                        // 32
            {NSFilesPromisePboardType, none, none},                 // 33
            {StylFlavorType, none, none},                           // 34
            {ZedoVorozOzevezoZuzurevUdizOvod, none, none},          // 35
            {ZediDirezEvirereZeradeZuzaDeru, none, none},           // 36
        };
    }();
    return table;
}

std::optional<QString> displayName(const QString &type)
{
    for (const TypeCatalogueRow &row : rows()) {
        // A row without a display name never matches: IBClassPboardType has only the description
        // "IB-Class", so it ends in nullopt just like an unknown type.
        if (row.displayName && row.type == type)
            return row.displayName;
    }
    return std::nullopt;
}

} // namespace TypeCatalogue
