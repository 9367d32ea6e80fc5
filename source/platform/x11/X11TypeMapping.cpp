#include "X11TypeMapping.h"

#include "PlistCodec.h"

#include <QSet>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace X11TypeMapping {

namespace {

const QString Utf8Target = u"UTF8_STRING"_s;
const QString StringTarget = u"STRING"_s;
const QString TextTarget = u"TEXT"_s;
const QString CompoundTextTarget = u"COMPOUND_TEXT"_s;
const QString PlainTarget = u"text/plain"_s;
const QString PlainUtf8Target = u"text/plain;charset=utf-8"_s;
const QString UriListTarget = u"text/uri-list"_s;
const QString GnomeFilesTarget = u"x-special/gnome-copied-files"_s;
const QString NetscapeUrlTarget = u"_NETSCAPE_URL"_s;
const QString MozUrlTarget = u"text/x-moz-url"_s;
const QString PngTarget = u"image/png"_s;
const QString TiffTarget = u"image/tiff"_s;
const QString BmpTarget = u"image/bmp"_s;
const QString JpegTarget = u"image/jpeg"_s;

// "text/plain;charset=UTF-8", "text/plain; charset=utf-8": browsers and
// toolkits do not agree on the spelling.
bool isPlainUtf8(const QString &target)
{
    if (!target.startsWith(PlainTarget, Qt::CaseInsensitive))
        return false;
    QString rest = target.mid(PlainTarget.size());
    rest.remove(u' ');
    return rest.compare(u";charset=utf-8"_s, Qt::CaseInsensitive) == 0
        || rest.compare(u";charset=utf8"_s, Qt::CaseInsensitive) == 0;
}

bool isTextAlias(const QString &target)
{
    return target == Utf8Target || target == StringTarget || target == TextTarget
        || target == PlainTarget || isPlainUtf8(target);
}

// Targets whose data is Latin-1 text by ICCCM.
bool isLatin1Text(const QString &target)
{
    return target == StringTarget || target == TextTarget;
}

bool isFileUrl(const QString &entry)
{
    const QUrl url(entry);
    return url.isValid() && url.isLocalFile();
}

// x-special/gnome-copied-files: "copy" or "cut", then one URL a line.
QStringList gnomeCopiedFiles(const QByteArray &bytes)
{
    QStringList lines = parseUriList(bytes);
    if (lines.isEmpty() || (lines.first() != u"copy"_s && lines.first() != u"cut"_s))
        return {};
    lines.removeFirst();
    return lines;
}

// _NETSCAPE_URL and text/x-moz-url: the URL, then its title on the next line.
QString firstLineUrl(const QByteArray &bytes)
{
    const QStringList lines = parseUriList(bytes);
    return lines.isEmpty() ? QString() : lines.first();
}

QByteArray stringArrayPlist(const QStringList &strings)
{
    PlistValue array = PlistValue::newArray();
    for (const QString &string : strings)
        array.array()->append(PlistValue(string));
    return Plist::writeBinary(array);
}

QStringList plistStrings(const QByteArray &data)
{
    const PlistReadResult read = Plist::read(data);
    QStringList strings;
    if (!read.ok() || !read.value.isArray())
        return strings;
    for (const PlistValue &entry : *read.value.array()) {
        if (entry.isString() && !entry.string().isEmpty())
            strings << entry.string();
    }
    return strings;
}

QByteArray uriList(const QStringList &urls)
{
    // RFC 2483 ends every line with CR LF.
    QByteArray bytes;
    for (const QString &url : urls)
        bytes += url.toUtf8() + "\r\n";
    return bytes;
}

// What a URL list holds: only local files, or anything else.
QString typeForUriList(const QStringList &entries)
{
    if (entries.isEmpty())
        return {};
    for (const QString &entry : entries) {
        if (!isFileUrl(entry))
            return UrlType;
    }
    return FilenamesType;
}

// Drawings that an editor copies next to a rendering of them: their data is
// not the rendered pixels and cannot be made from them.
bool isVectorDrawing(const QString &imageTarget)
{
    const QString subtype = imageTarget.mid(imageTarget.indexOf(u'/') + 1).toLower();
    return subtype.contains(u"svg"_s) || subtype.endsWith(u"emf"_s)
        || subtype.endsWith(u"wmf"_s) || subtype.endsWith(u"eps"_s);
}

bool isRasterImage(const QString &target)
{
    return target.startsWith(u"image/"_s, Qt::CaseInsensitive) && !isVectorDrawing(target);
}

// The target that holds a stored picture when the clip is put back.
QString pictureSourceTarget(const QString &type)
{
    if (type == PngType)
        return PngTarget;
    if (type == TiffType)
        return TiffTarget;
    return isRasterImage(type) ? type : QString();
}

} // namespace

bool isPictureEncoding(const QString &target)
{
    // GTK offers ICO under these two names besides its image/* ones.
    static const QSet<QString> others = {u"application/ico"_s, u"text/ico"_s,
                                         u"application/x-qt-image"_s, u"PIXMAP"_s, u"BITMAP"_s};
    return isRasterImage(target) || others.contains(target);
}

QString pictureTarget(const QStringList &targets)
{
    // PNG and TIFF are lossless and keep transparency; BMP is lossless.
    for (const QString &preferred : {PngTarget, TiffTarget, BmpTarget}) {
        if (targets.contains(preferred))
            return preferred;
    }
    for (const QString &target : targets) {
        if (isRasterImage(target))
            return target;
    }
    return {};
}

bool isMetaTarget(const QString &target)
{
    // ICCCM names the owner's host HOST_NAME; xterm (Xt) offers it as
    // HOSTNAME. Both describe the owner, not the content.
    static const QSet<QString> meta = {
        u"TARGETS"_s, u"MULTIPLE"_s, u"TIMESTAMP"_s, u"SAVE_TARGETS"_s, u"DELETE"_s,
        u"INCR"_s, u"INSERT_SELECTION"_s, u"INSERT_PROPERTY"_s, u"LENGTH"_s,
        u"LIST_LENGTH"_s, u"HOST_NAME"_s, u"HOSTNAME"_s, u"USER"_s, u"CLIENT_WINDOW"_s, u"PROCESS"_s,
        u"TASK"_s, u"OWNER_OS"_s, u"CLASS"_s, u"NAME"_s, u"FILE_NAME"_s, u"ATOM"_s,
        u"ATOM_PAIR"_s, u"INTEGER"_s, u"SPAN"_s, u"CHARACTER_POSITION"_s,
        u"LINE_NUMBER"_s, u"COLUMN_NUMBER"_s, u"IP_ADDRESS"_s, u"DECNET_ADDRESS"_s,
        u"MODULE"_s, u"PROCEDURE"_s, u"DRAWABLE"_s, u"PIXMAP"_s, u"BITMAP"_s,
        u"COLORMAP"_s, u"WINDOW"_s, u"NULL"_s,
        // Qt lists this for every owner that offers a picture in any image
        // format; it is a re-encoding of that picture, never data of its own.
        u"application/x-qt-image"_s,
    };
    return target.isEmpty() || meta.contains(target);
}

QStringList parseUriList(const QByteArray &bytes)
{
    QStringList entries;
    const QString text = QString::fromUtf8(bytes);
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed(); // also the CR of CR LF line ends and a trailing NUL
        while (line.endsWith(QChar(0)))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        entries << line.toString();
    }
    return entries;
}

QList<TypeSource> typesForTargets(const QStringList &targets, const TargetFetcher &fetch)
{
    bool offersText = false;
    for (const QString &target : targets)
        offersText = offersText || isTextAlias(target);

    // Every encoding of a picture is a fresh conversion by the owner (seconds
    // for a large picture) and a copy of the same pixels in the clip file:
    // only one is read.
    const QString picture = pictureTarget(targets);

    QList<TypeSource> result;
    QSet<QString> taken;
    for (const QString &target : targets) {
        if (isMetaTarget(target))
            continue;
        if (!picture.isEmpty() && target != picture && isPictureEncoding(target))
            continue;
        QString type;
        if (isTextAlias(target)) {
            type = StringType;
        } else if (target == CompoundTextTarget) {
            // ISO 2022 text that xterm and Emacs offer next to UTF8_STRING.
            // It is one more spelling of the same text; kept under its own
            // name only when it is the only text there is.
            if (offersText)
                continue;
            type = target;
        } else if (target == u"text/rtf"_s || target == u"application/rtf"_s) {
            type = RtfType;
        } else if (target == u"text/html"_s) {
            type = HtmlType;
        } else if (target == PngTarget) {
            type = PngType;
        } else if (target == TiffTarget) {
            type = TiffType;
        } else if (target == u"application/pdf"_s) {
            type = PdfType;
        } else if (target == u"application/x-color"_s) {
            type = ColorType;
        } else if (target == u"text/vcard"_s || target == u"text/x-vcard"_s) {
            type = VCardType;
        } else if (target == UriListTarget) {
            type = typeForUriList(fetch ? parseUriList(fetch(target)) : QStringList());
        } else if (target == GnomeFilesTarget) {
            if (!fetch)
                continue;
            const QStringList files = gnomeCopiedFiles(fetch(target));
            type = (!files.isEmpty() && typeForUriList(files) == FilenamesType) ? FilenamesType
                                                                                 : target;
        } else if (target == NetscapeUrlTarget || target == MozUrlTarget) {
            type = UrlType;
        } else {
            type = target;
        }
        if (type.isEmpty() || taken.contains(type))
            continue;
        taken.insert(type);
        result.append({type, target});
    }
    return result;
}

std::optional<QByteArray> dataForType(const QString &type, const QString &target,
                                      const QByteArray &bytes)
{
    if (type == StringType) {
        QByteArray text = bytes;
        // Some owners count the C string's terminator as part of the text.
        if (text.endsWith('\0'))
            text.chop(1);
        if (isLatin1Text(target))
            return QString::fromLatin1(text).toUtf8();
        return text;
    }
    if (type == FilenamesType) {
        const QStringList entries =
            target == GnomeFilesTarget ? gnomeCopiedFiles(bytes) : parseUriList(bytes);
        QStringList paths;
        for (const QString &entry : entries) {
            if (isFileUrl(entry))
                paths << QUrl(entry).toLocalFile();
        }
        if (paths.isEmpty())
            return std::nullopt;
        return stringArrayPlist(paths);
    }
    if (type == UrlType) {
        QStringList urls;
        if (target == NetscapeUrlTarget || target == MozUrlTarget) {
            const QString url = firstLineUrl(bytes);
            if (!url.isEmpty())
                urls << url;
        } else {
            urls = parseUriList(bytes);
        }
        if (urls.isEmpty())
            return std::nullopt;
        return stringArrayPlist(urls);
    }
    if (type == PasswordManagerHint && bytes.isEmpty()) {
        // The store leaves out types without data, and the hint must reach
        // it for the state to be dropped.
        return QByteArrayLiteral("secret");
    }
    return bytes;
}

QStringList targetsForType(const QString &type)
{
    if (type == StringType)
        return {PlainUtf8Target, Utf8Target, PlainTarget, StringTarget, TextTarget};
    if (type == RtfType)
        return {u"text/rtf"_s, u"application/rtf"_s};
    if (type == HtmlType)
        return {u"text/html"_s};
    if (type == PngType)
        return {PngTarget};
    if (type == TiffType)
        return {TiffTarget};
    if (type == PdfType)
        return {u"application/pdf"_s};
    if (type == FilenamesType)
        return {UriListTarget, GnomeFilesTarget};
    if (type == UrlType)
        return {UriListTarget};
    if (type == ColorType)
        return {u"application/x-color"_s};
    if (type == VCardType)
        return {u"text/vcard"_s, u"text/x-vcard"_s};
    if (isMetaTarget(type))
        return {};
    return {type};
}

QList<DerivedTarget> derivedTargetsForType(const QString &type, const QStringList &writable)
{
    const QString source = pictureSourceTarget(type);
    if (source.isEmpty())
        return {};
    QList<DerivedTarget> result;
    for (const QString &target : {PngTarget, BmpTarget, JpegTarget, TiffTarget}) {
        if (target != source && writable.contains(target))
            result.append({target, source});
    }
    return result;
}

QList<TargetData> targetDataForType(const QString &type, const QByteArray &data)
{
    QList<TargetData> result;
    if (type == StringType) {
        const QByteArray latin1 = QString::fromUtf8(data).toLatin1();
        for (const QString &target : targetsForType(type))
            result.append({target, isLatin1Text(target) ? latin1 : data});
        return result;
    }
    if (type == FilenamesType) {
        QStringList urls;
        for (const QString &path : plistStrings(data))
            urls << QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
        QByteArray gnome = "copy";
        for (const QString &url : urls)
            gnome += '\n' + url.toUtf8();
        result.append({UriListTarget, uriList(urls)});
        result.append({GnomeFilesTarget, gnome});
        return result;
    }
    if (type == UrlType) {
        result.append({UriListTarget, uriList(plistStrings(data))});
        return result;
    }
    for (const QString &target : targetsForType(type))
        result.append({target, data});
    return result;
}

} // namespace X11TypeMapping
