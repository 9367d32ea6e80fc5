#pragma once

#include <QString>

// Type names as stored in the clip file. The platform constants keep the
// string values that clip files have always held.
inline const QString NSStringPboardType = QStringLiteral("NSStringPboardType");
inline const QString NSFilenamesPboardType = QStringLiteral("NSFilenamesPboardType");
inline const QString NSPostScriptPboardType =
    QStringLiteral("NeXT Encapsulated PostScript v1.2 pasteboard type");
inline const QString NSTIFFPboardType = QStringLiteral("NeXT TIFF v4.0 pasteboard type");
inline const QString NSRTFPboardType = QStringLiteral("NeXT Rich Text Format v1.0 pasteboard type");
inline const QString NSTabularTextPboardType = QStringLiteral("NeXT tabular text pasteboard type");
inline const QString NSFontPboardType = QStringLiteral("NeXT font pasteboard type");
inline const QString NSRulerPboardType = QStringLiteral("NeXT ruler pasteboard type");
inline const QString NSFileContentsPboardType = QStringLiteral("NXFileContentsPboardType");
inline const QString NSColorPboardType = QStringLiteral("NSColor pasteboard type");
inline const QString NSRTFDPboardType = QStringLiteral("NeXT RTFD pasteboard type");
inline const QString NSHTMLPboardType = QStringLiteral("Apple HTML pasteboard type");
inline const QString NSPICTPboardType = QStringLiteral("Apple PICT pasteboard type");
inline const QString NSURLPboardType = QStringLiteral("Apple URL pasteboard type");
inline const QString NSPDFPboardType = QStringLiteral("Apple PDF pasteboard type");
inline const QString NSVCardPboardType = QStringLiteral("Apple VCard pasteboard type");
inline const QString NSFilesPromisePboardType = QStringLiteral("Apple files promise pasteboard type");
inline const QString PNGPboardType = QStringLiteral("Apple PNG pasteboard type");

// The clip's own preview picture, kept among its types.
inline const QString ZedoVorozOzevezoZuzurevUdizOvod = QStringLiteral("ZedoVorozOzevezoZuzurevUdizOvod");
// Record key of the title the user gave a clip.
inline const QString ZediDirezEvirereZeradeZuzaDeru = QStringLiteral("ZediDirezEvirereZeradeZuzaDeru");
// The classic 'styl' text-style flavour.
inline const QString StylFlavorType = QStringLiteral("CorePasteboardFlavorType 0x7374796C");
// A text expander's private clipping: never captured.
inline const QString IgnoredClippingType = QStringLiteral("com.typeit4me.clipping");
// Set by password managers on the clipboard state of a copied secret: such a
// state is never kept in the history.
inline const QString PasswordManagerHintType = QStringLiteral("x-kde-passwordManagerHint");
