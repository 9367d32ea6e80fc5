#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The translation between X11 selection targets (as Qt names them in a
// QMimeData) and the pasteboard type names that the clip file stores.
// Pure functions: no display, no clipboard, so they are tested on Qt's
// offscreen platform.
namespace X11TypeMapping {

// Pasteboard type names that have X11 counterparts. The platform layer keeps
// its own copies of these strings because it knows nothing of the store.
inline const QString StringType = QStringLiteral("NSStringPboardType");
inline const QString FilenamesType = QStringLiteral("NSFilenamesPboardType");
inline const QString RtfType = QStringLiteral("NeXT Rich Text Format v1.0 pasteboard type");
inline const QString HtmlType = QStringLiteral("Apple HTML pasteboard type");
inline const QString PngType = QStringLiteral("Apple PNG pasteboard type");
inline const QString TiffType = QStringLiteral("NeXT TIFF v4.0 pasteboard type");
inline const QString PdfType = QStringLiteral("Apple PDF pasteboard type");
inline const QString UrlType = QStringLiteral("Apple URL pasteboard type");
inline const QString ColorType = QStringLiteral("NSColor pasteboard type");
inline const QString VCardType = QStringLiteral("Apple VCard pasteboard type");

// Password managers (KeePassXC, KWallet, ...) add this target to a copied
// secret so that clipboard histories leave it alone. It is kept in the type
// list under its own name; the store drops every state that carries it.
inline const QString PasswordManagerHint = QStringLiteral("x-kde-passwordManagerHint");

// Targets that describe the selection or its owner rather than the content
// (TARGETS, MULTIPLE, TIMESTAMP, SAVE_TARGETS, DELETE, INCR, the ICCCM
// owner-information targets, server-side resources such as PIXMAP, and
// the image re-encoding that Qt adds, application/x-qt-image).
bool isMetaTarget(const QString &target);

// One of our types and the target its data is read from.
struct TypeSource {
    QString type;
    QString target;
    bool operator==(const TypeSource &) const = default;
};

// Fetches the bytes of an offered target.
using TargetFetcher = std::function<QByteArray(const QString &target)>;

// Our types for the offered targets, in the offering order: the first
// offered alias of a type decides its place and is its data source; later
// aliases are not stored again; meta targets are dropped; of the encodings
// of one picture only pictureTarget() is kept; any other target is kept
// under its own name. `fetch` is called only for URL lists, whose content
// decides between a file list and a URL.
QList<TypeSource> typesForTargets(const QStringList &targets, const TargetFetcher &fetch);

// Raster picture encodings: image/* targets other than vector drawings
// (SVG, EMF, WMF, EPS, which hold more than pixels), GTK's spellings of
// ICO outside image/*, and Qt's application/x-qt-image, PIXMAP and BITMAP.
// An owner that copies a picture offers many of these, each converted from
// the same pixels at the moment it is asked for.
bool isPictureEncoding(const QString &target);

// The one encoding of an offered picture that is read and stored: image/png
// (stored as PngType), else image/tiff (TiffType), else image/bmp, else the
// first other image/* target in the owner's order, each of these last
// stored under its own name. The others are never read: they are the same
// picture again, and are made from the stored one when the clip is put back
// (derivedTargetsForType). Empty when no image/* target is offered.
QString pictureTarget(const QStringList &targets);

// The data stored under `type`, made from the bytes of `target`: Latin-1
// text becomes UTF-8, URL lists become property-list arrays. No value when
// the bytes give nothing to store.
std::optional<QByteArray> dataForType(const QString &type, const QString &target,
                                      const QByteArray &bytes);

// The targets offered for one of our types when it is put on the clipboard,
// in the order they are announced. A type without an X11 counterpart is
// offered under its own name; meta target names give nothing.
QStringList targetsForType(const QString &type);

// A target offered for a stored picture whose bytes are not stored but
// converted from the target that holds the picture, when a reader asks.
struct DerivedTarget {
    QString target;
    QString source;
    bool operator==(const DerivedTarget &) const = default;
};

// The common encodings that a stored picture is offered in as well
// (image/png, image/bmp, image/jpeg, image/tiff, in this order), of those
// that `writable` holds (the MIME types that QImageWriter can write), less
// the target that holds the stored picture itself. Empty for a type that is
// not a raster picture.
QList<DerivedTarget> derivedTargetsForType(const QString &type, const QStringList &writable);

// The bytes of each target of targetsForType(type), made from our data.
struct TargetData {
    QString target;
    QByteArray bytes;
    bool operator==(const TargetData &) const = default;
};
QList<TargetData> targetDataForType(const QString &type, const QByteArray &data);

// URL lists (text/uri-list): the URLs, comments and blank lines left out.
QStringList parseUriList(const QByteArray &bytes);

} // namespace X11TypeMapping
