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
// aliases are not stored again; meta targets are dropped; any other target
// is kept under its own name. `fetch` is called only for URL lists, whose
// content decides between a file list and a URL.
QList<TypeSource> typesForTargets(const QStringList &targets, const TargetFetcher &fetch);

// The data stored under `type`, made from the bytes of `target`: Latin-1
// text becomes UTF-8, URL lists become property-list arrays. No value when
// the bytes give nothing to store.
std::optional<QByteArray> dataForType(const QString &type, const QString &target,
                                      const QByteArray &bytes);

// The targets offered for one of our types when it is put on the clipboard,
// in the order they are announced. A type without an X11 counterpart is
// offered under its own name; meta target names give nothing.
QStringList targetsForType(const QString &type);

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
