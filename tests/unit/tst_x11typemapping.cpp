// The translation between X11 targets and stored type names, and the
// pasteboard's own write path on Qt's offscreen clipboard.

#include "ClipboardPasteboard.h"
#include "PlistCodec.h"
#include "X11TypeMapping.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
namespace M = X11TypeMapping;

namespace {

// Keeps the order and any duplicates but drops the targets, so a comparison through it does not
// show which target was chosen for a type.
QStringList typeNames(const QList<M::TypeSource> &sources)
{
    QStringList names;
    for (const M::TypeSource &source : sources)
        names << source.type;
    return names;
}

// The lambda holds its own copy of the hash, so callers may pass a temporary. A target that is not
// in the hash yields an empty QByteArray.
M::TargetFetcher fetcherOf(const QHash<QString, QByteArray> &offered)
{
    return [offered](const QString &target) { return offered.value(target); };
}

// Unreadable data or a value that is not an array gives a one-element marker list, so a failed
// parse cannot be mistaken for an empty array.
QStringList plistStrings(const QByteArray &data)
{
    const PlistReadResult read = Plist::read(data);
    QStringList strings;
    if (!read.ok() || !read.value.isArray())
        return {u"<not an array>"_s};
    for (const PlistValue &value : *read.value.array())
        strings << value.string();
    return strings;
}

// A small picture with a transparent corner, as PNG.
QImage smallPicture()
{
    // The colours stay in range at this size: the largest red is 30 * 6 = 180 and the largest
    // green 40 * 4 = 160. Each pixel differs from its neighbours, so shifted or swapped rows would
    // show.
    QImage image(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(30 * x, 40 * y, 200, 255));
    }
    // The corner is black beneath its zero alpha. An encoder that merely dropped the alpha would
    // give black, which the BMP check can tell from the white it expects.
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Handed to derivedTargetsForType as the list of writable formats, so those rows do not depend on
// the installed image plug-ins. GIF is in it although no row expects a GIF to be derived.
const QStringList imageTypesQtWrites = {u"image/png"_s, u"image/bmp"_s, u"image/jpeg"_s,
                                        u"image/tiff"_s, u"image/gif"_s};

} // namespace

// The first slots call the mapping functions directly: typesForTargets and dataForType lead from
// offered targets to stored types, while targetsForType, targetDataForType and
// derivedTargetsForType lead back. The later slots send the same data through a
// ClipboardPasteboard and look at the QMimeData on the clipboard. That clipboard is shared by the
// whole process, so change counts are compared with a value taken inside the slot, not with fixed
// numbers.
class TestX11TypeMapping : public QObject
{
    Q_OBJECT

private slots:
    void metaTargetsAreNeverStored()
    {
        const QStringList offered = {u"TIMESTAMP"_s, u"TARGETS"_s, u"MULTIPLE"_s,
                                     u"SAVE_TARGETS"_s, u"DELETE"_s, u"INCR"_s,
                                     u"text/plain"_s};
        // The fetcher is left empty because none of these targets needs its contents read to find
        // its type.
        QCOMPARE(typeNames(M::typesForTargets(offered, {})), QStringList{M::StringType});
        QVERIFY(M::isMetaTarget(u"TARGETS"_s));
        QVERIFY(M::isMetaTarget(u"PIXMAP"_s));
        // ICCCM's spelling and xterm's.
        QVERIFY(M::isMetaTarget(u"HOST_NAME"_s));
        QVERIFY(M::isMetaTarget(u"HOSTNAME"_s));
        // Qt's own application/x-qt-image must leave no entry of its own next to the PNG.
        QCOMPARE(typeNames(M::typesForTargets({u"TARGETS"_s, u"image/png"_s,
                                               u"application/x-qt-image"_s}, {})),
                 QStringList{M::PngType});
        QVERIFY(!M::isMetaTarget(u"image/png"_s));
    }

    void firstOfferedAliasWinsAndIsStoredOnce()
    {
        // The order a GTK program announces plain text in.
        const QStringList offered = {u"TIMESTAMP"_s, u"TARGETS"_s, u"MULTIPLE"_s,
                                     u"SAVE_TARGETS"_s, u"UTF8_STRING"_s, u"COMPOUND_TEXT"_s,
                                     u"TEXT"_s, u"STRING"_s, u"text/plain;charset=utf-8"_s,
                                     u"text/plain"_s};
        const auto sources = M::typesForTargets(offered, {});
        // Five of the offered names are aliases of plain text, yet one entry comes out. It names
        // UTF8_STRING, the first of them in the list, and COMPOUND_TEXT adds nothing beside them.
        QCOMPARE(sources.size(), 1);
        QCOMPARE(sources.first(), (M::TypeSource{M::StringType, u"UTF8_STRING"_s}));
    }

    void offeringOrderIsKept()
    {
        const QStringList offered = {u"text/html"_s, u"image/png"_s, u"text/plain"_s,
                                     u"application/x-vnd.example"_s, u"text/rtf"_s,
                                     u"application/rtf"_s, u"application/pdf"_s,
                                     u"application/x-color"_s, u"text/x-vcard"_s,
                                     u"text/vcard"_s};
        // Ten targets give eight types: the two RTF names fold into one entry and so do the two
        // vCard names, each at the place of the first one offered. The unknown
        // application/x-vnd.example keeps its own name and its place.
        QCOMPARE(typeNames(M::typesForTargets(offered, {})),
                 (QStringList{M::HtmlType, M::PngType, M::StringType,
                              u"application/x-vnd.example"_s, M::RtfType, M::PdfType,
                              M::ColorType, M::VCardType}));
    }

    void onePictureOfManyEncodings_data()
    {
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QStringList>("sources");
        // These are put after the pictures in one row and before them in the next, which must not
        // affect the choice.
        const QStringList meta = {u"TIMESTAMP"_s, u"TARGETS"_s, u"MULTIPLE"_s, u"SAVE_TARGETS"_s};
        // What a Qt program offers after QClipboard::setImage(), with the
        // image format plug-ins installed.
        QTest::newRow("Qt setImage")
            << QStringList{u"application/x-qt-image"_s, u"image/png"_s, u"image/bmp"_s,
                           u"image/cur"_s, u"image/icns"_s, u"image/ico"_s, u"image/jpeg"_s,
                           u"image/jpg"_s, u"image/pbm"_s, u"BITMAP"_s, u"image/pgm"_s,
                           u"image/ppm"_s, u"PIXMAP"_s, u"image/tif"_s, u"image/tiff"_s,
                           u"image/wbmp"_s, u"image/webp"_s, u"image/xbm"_s, u"image/xpm"_s}
                   + meta
            << QStringList{M::PngType} << QStringList{u"image/png"_s};
        // What a GTK program offers after gtk_clipboard_set_image().
        QTest::newRow("GTK set_image")
            << meta + QStringList{u"image/png"_s, u"image/bmp"_s, u"image/x-bmp"_s,
                                  u"image/x-MS-bmp"_s, u"image/x-icon"_s, u"image/x-ico"_s,
                                  u"image/x-win-bitmap"_s, u"image/vnd.microsoft.icon"_s,
                                  u"application/ico"_s, u"image/ico"_s, u"image/icon"_s,
                                  u"text/ico"_s, u"image/jpeg"_s, u"image/tiff"_s}
            << QStringList{M::PngType} << QStringList{u"image/png"_s};
        // TIFF is offered last and still wins, so for this format the rank counts and not the
        // owner's order.
        QTest::newRow("TIFF before BMP")
            << QStringList{u"image/bmp"_s, u"image/jpeg"_s, u"image/tiff"_s}
            << QStringList{M::TiffType} << QStringList{u"image/tiff"_s};
        // BMP has a rank but no stored type name of its own, so it is kept as image/bmp. PIXMAP is
        // a meta target and drops out.
        QTest::newRow("BMP before JPEG, under its own name")
            << QStringList{u"image/jpeg"_s, u"image/bmp"_s, u"PIXMAP"_s}
            << QStringList{u"image/bmp"_s} << QStringList{u"image/bmp"_s};
        QTest::newRow("JPEG alone") << QStringList{u"image/jpeg"_s}
                                    << QStringList{u"image/jpeg"_s} << QStringList{u"image/jpeg"_s};
        // JPEG has no rank above the rest. With no PNG, TIFF or BMP on offer the first picture in
        // the list is taken, here the portable pixmap.
        QTest::newRow("else the owner's first")
            << QStringList{u"image/x-portable-pixmap"_s, u"image/gif"_s, u"image/jpeg"_s}
            << QStringList{u"image/x-portable-pixmap"_s} << QStringList{u"image/x-portable-pixmap"_s};
        // Only the pictures compete with each other. The three encodings shrink to the PNG, which
        // stays between the HTML and the text, and the other targets are untouched.
        QTest::newRow("text next to the picture")
            << QStringList{u"text/html"_s, u"image/jpeg"_s, u"image/png"_s, u"image/bmp"_s,
                           u"UTF8_STRING"_s, u"application/x-vnd.example"_s}
            << QStringList{M::HtmlType, M::PngType, M::StringType, u"application/x-vnd.example"_s}
            << QStringList{u"text/html"_s, u"image/png"_s, u"UTF8_STRING"_s,
                           u"application/x-vnd.example"_s};
        // A drawing is more than its rendering: it cannot be made from it.
        QTest::newRow("drawing next to its rendering")
            << QStringList{u"image/x-inkscape-svg"_s, u"image/svg+xml"_s, u"image/png"_s,
                           u"image/x-emf"_s, u"image/bmp"_s}
            << QStringList{u"image/x-inkscape-svg"_s, u"image/svg+xml"_s, M::PngType,
                           u"image/x-emf"_s}
            << QStringList{u"image/x-inkscape-svg"_s, u"image/svg+xml"_s, u"image/png"_s,
                           u"image/x-emf"_s};
        // PIXMAP stands for a resource inside the X server and not for image bytes, so nothing is
        // left to store and both lists are empty.
        QTest::newRow("server pixmap only") << QStringList{u"TARGETS"_s, u"PIXMAP"_s}
                                            << QStringList{} << QStringList{};
    }

    void onePictureOfManyEncodings()
    {
        QFETCH(QStringList, offered);
        QFETCH(QStringList, types);
        QFETCH(QStringList, sources);
        QStringList fetched;
        // The lambda notes each target it is asked for in the captured list, so even a single read
        // during the choice would show up below.
        const auto result = M::typesForTargets(offered, [&fetched](const QString &target) {
            fetched << target;
            return QByteArray();
        });
        QCOMPARE(typeNames(result), types);
        // The targets are compared as well as the types, since a right type could still be paired
        // with the wrong source.
        QStringList targets;
        for (const M::TypeSource &source : result)
            targets << source.target;
        QCOMPARE(targets, sources);
        // Choosing reads nothing: the other encodings are never asked for.
        QCOMPARE(fetched, QStringList());
    }

    void derivedEncodingsOfAStoredPicture_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("writable");
        QTest::addColumn<QStringList>("derived");
        QTest::addColumn<QString>("source");
        // The derived targets follow the order PNG, BMP, JPEG, TIFF, without the stored picture's
        // own format. For a stored PNG that leaves BMP, JPEG and TIFF.
        QTest::newRow("PNG") << M::PngType << imageTypesQtWrites
                             << QStringList{u"image/bmp"_s, u"image/jpeg"_s, u"image/tiff"_s}
                             << u"image/png"_s;
        QTest::newRow("TIFF") << M::TiffType << imageTypesQtWrites
                              << QStringList{u"image/png"_s, u"image/bmp"_s, u"image/jpeg"_s}
                              << u"image/tiff"_s;
        // Two formats drop out here: BMP because it is the stored one, and TIFF because the
        // writable list does not have it. PNG and JPEG remain.
        QTest::newRow("BMP, no TIFF writer")
            << u"image/bmp"_s << QStringList{u"image/png"_s, u"image/bmp"_s, u"image/jpeg"_s}
            << QStringList{u"image/png"_s, u"image/jpeg"_s} << u"image/bmp"_s;
        QTest::newRow("JPEG") << u"image/jpeg"_s << imageTypesQtWrites
                              << QStringList{u"image/png"_s, u"image/bmp"_s, u"image/tiff"_s}
                              << u"image/jpeg"_s;
        // A drawing is not turned into bitmaps. With no derived targets expected, the source
        // column is not used, hence the empty string.
        QTest::newRow("drawing") << u"image/svg+xml"_s << imageTypesQtWrites << QStringList{}
                                 << QString();
        QTest::newRow("text") << M::StringType << imageTypesQtWrites << QStringList{} << QString();
    }

    void derivedEncodingsOfAStoredPicture()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, writable);
        QFETCH(QStringList, derived);
        QFETCH(QString, source);
        // Every derived entry names the target it is converted from, which is the same for the
        // whole row.
        QList<M::DerivedTarget> expected;
        for (const QString &target : derived)
            expected.append({target, source});
        QCOMPARE(M::derivedTargetsForType(type, writable), expected);
    }

    void typeConstantsHaveThePlatformValues()
    {
        // The names are spelled out here so that a changed constant fails the test. They are the
        // names data is stored under, and data kept under the former spelling would no longer
        // match.
        QCOMPARE(M::StringType, u"NSStringPboardType"_s);
        QCOMPARE(M::FilenamesType, u"NSFilenamesPboardType"_s);
        QCOMPARE(M::PngType, u"Apple PNG pasteboard type"_s);
        QCOMPARE(M::UrlType, u"Apple URL pasteboard type"_s);
        QCOMPARE(M::TiffType, u"NeXT TIFF v4.0 pasteboard type"_s);
        QCOMPARE(M::RtfType, u"NeXT Rich Text Format v1.0 pasteboard type"_s);
        QCOMPARE(M::HtmlType, u"Apple HTML pasteboard type"_s);
        QCOMPARE(M::PdfType, u"Apple PDF pasteboard type"_s);
        QCOMPARE(M::ColorType, u"NSColor pasteboard type"_s);
        QCOMPARE(M::VCardType, u"Apple VCard pasteboard type"_s);
        QCOMPARE(M::PasswordManagerHint, u"x-kde-passwordManagerHint"_s);
    }

    void compoundTextOnlyWhenItIsTheOnlyText()
    {
        // COMPOUND_TEXT comes first and still loses to STRING, because plain text can be had from
        // the latter. Alone it is kept, but under its own name and not as StringType.
        QCOMPARE(typeNames(M::typesForTargets({u"COMPOUND_TEXT"_s, u"STRING"_s}, {})),
                 QStringList{M::StringType});
        QCOMPARE(typeNames(M::typesForTargets({u"COMPOUND_TEXT"_s}, {})),
                 QStringList{u"COMPOUND_TEXT"_s});
    }

    void charsetSpellingsOfUtf8Text()
    {
        // The spellings differ in letter case, in a space after the semicolon and in the missing
        // hyphen. All of them must count as the same text type.
        for (const QString &target : {u"text/plain;charset=UTF-8"_s,
                                      u"text/plain; charset=utf-8"_s,
                                      u"text/plain;charset=utf8"_s}) {
            QCOMPARE(typeNames(M::typesForTargets({target}, {})), QStringList{M::StringType});
        }
        // Another charset is another target.
        QCOMPARE(typeNames(M::typesForTargets({u"text/plain;charset=utf-16"_s}, {})),
                 QStringList{u"text/plain;charset=utf-16"_s});
    }

    void latin1StringBecomesUtf8()
    {
        // The bytes fc and df are ü and ß in Latin-1. The literal is split before the e because
        // that letter is a hex digit and would otherwise be read as part of the escape. The five
        // bytes become seven in UTF-8.
        const QByteArray latin1("gr\xfc\xdf" "e");
        QCOMPARE(M::dataForType(M::StringType, u"STRING"_s, latin1).value(),
                 u"grüße"_s.toUtf8());
        // TEXT names no encoding by itself; its bytes are read as Latin-1, just like STRING.
        QCOMPARE(M::dataForType(M::StringType, u"TEXT"_s, latin1).value(),
                 u"grüße"_s.toUtf8());
        // Bytes that are UTF-8 already must pass unchanged. Reading them as Latin-1 would encode
        // each umlaut twice.
        QCOMPARE(M::dataForType(M::StringType, u"UTF8_STRING"_s, u"grüße"_s.toUtf8()).value(),
                 u"grüße"_s.toUtf8());
        // A terminating NUL that some owners send is not part of the text.
        QCOMPARE(M::dataForType(M::StringType, u"UTF8_STRING"_s, QByteArray("abc\0", 4)).value(),
                 QByteArray("abc"));
    }

    void fileUrlsBecomeAFileList()
    {
        const QByteArray uris = "# copied by a file manager\r\n"
                                "file:///home/ann/My%20Notes.txt\r\n"
                                "file:///tmp/b%C3%A4r\r\n";
        // A fetcher is needed here, because text/uri-list becomes a file list or a URL list
        // depending on what it contains.
        const auto sources = M::typesForTargets({u"text/uri-list"_s, u"text/plain"_s},
                                                fetcherOf({{u"text/uri-list"_s, uris}}));
        QCOMPARE(typeNames(sources), (QStringList{M::FilenamesType, M::StringType}));
        const auto data = M::dataForType(M::FilenamesType, u"text/uri-list"_s, uris);
        QVERIFY(data.has_value());
        QVERIFY(data->startsWith("bplist00"));
        // The line starting with # is skipped and percent escapes are decoded: %20 turns into a
        // space, and %C3%A4 are the two UTF-8 bytes of ä.
        QCOMPARE(plistStrings(*data), (QStringList{u"/home/ann/My Notes.txt"_s, u"/tmp/bär"_s}));
    }

    void otherUrlsBecomeAUrl()
    {
        // The list mixes a web address and a file. A single URL that is not a file makes the whole
        // list UrlType, since a list of paths could not hold it.
        const QByteArray uris = "https://example.org/a?b=c\r\nfile:///etc/hosts\r\n";
        const auto sources =
            M::typesForTargets({u"text/uri-list"_s}, fetcherOf({{u"text/uri-list"_s, uris}}));
        QCOMPARE(typeNames(sources), QStringList{M::UrlType});
        const auto data = M::dataForType(M::UrlType, u"text/uri-list"_s, uris);
        QVERIFY(data.has_value());
        // In a URL list the file entry stays a full URL and is not cut down to its path.
        QCOMPARE(plistStrings(*data),
                 (QStringList{u"https://example.org/a?b=c"_s, u"file:///etc/hosts"_s}));
    }

    void netscapeUrlKeepsTheUrlFirst()
    {
        // The first line is the URL and the second the page title, which is dropped. The type
        // follows from the target's name, so no fetcher is passed.
        const QByteArray bytes = "https://example.org/\nExample page";
        QCOMPARE(typeNames(M::typesForTargets({u"_NETSCAPE_URL"_s}, {})),
                 QStringList{M::UrlType});
        QCOMPARE(plistStrings(M::dataForType(M::UrlType, u"_NETSCAPE_URL"_s, bytes).value()),
                 QStringList{u"https://example.org/"_s});
    }

    void emptyUrlListGivesNoType()
    {
        // The fetched bytes are not empty, but they hold only a comment line. The type is left out
        // because no URL remains.
        const auto sources = M::typesForTargets(
            {u"text/uri-list"_s}, fetcherOf({{u"text/uri-list"_s, "# nothing\r\n"}}));
        QVERIFY(sources.isEmpty());
    }

    void gnomeCopiedFilesIsAnAliasOfTheFileList()
    {
        // This format begins with a line naming the action, separates with a bare line feed and
        // has no line end after the last URL. The word copy must not end up among the paths.
        const QByteArray gnome = "copy\nfile:///tmp/a\nfile:///tmp/b";
        const QByteArray uris = "file:///tmp/a\r\nfile:///tmp/b\r\n";
        const auto fetch = fetcherOf({{u"x-special/gnome-copied-files"_s, gnome},
                                      {u"text/uri-list"_s, uris}});
        // Both targets map to FilenamesType, so the one offered first supplies the data, and
        // dataForType then has to parse that target's own layout.
        const auto sources = M::typesForTargets(
            {u"x-special/gnome-copied-files"_s, u"text/uri-list"_s}, fetch);
        QCOMPARE(sources.size(), 1);
        QCOMPARE(sources.first(),
                 (M::TypeSource{M::FilenamesType, u"x-special/gnome-copied-files"_s}));
        QCOMPARE(plistStrings(M::dataForType(M::FilenamesType, sources.first().target, gnome).value()),
                 (QStringList{u"/tmp/a"_s, u"/tmp/b"_s}));
    }

    void passwordManagerHintIsKeptWithData()
    {
        const auto sources = M::typesForTargets(
            {u"text/plain"_s, u"x-kde-passwordManagerHint"_s}, {});
        QCOMPARE(typeNames(sources), (QStringList{M::StringType, M::PasswordManagerHint}));
        // The hint's value passes through unchanged when the owner sent one.
        QCOMPARE(M::dataForType(M::PasswordManagerHint, M::PasswordManagerHint, "secret").value(),
                 QByteArray("secret"));
        // The store leaves data-less types out; the hint must still reach it.
        QVERIFY(!M::dataForType(M::PasswordManagerHint, M::PasswordManagerHint, {})->isEmpty());
    }

    void otherTargetsUnderTheirOwnNames()
    {
        QCOMPARE(M::dataForType(u"image/jpeg"_s, u"image/jpeg"_s, "JPEG").value(),
                 QByteArray("JPEG"));
        // A type without an entry in the table serves as its own target, even when its name
        // contains a space as the next one does.
        QCOMPARE(M::targetsForType(u"image/jpeg"_s), QStringList{u"image/jpeg"_s});
        QCOMPARE(M::targetsForType(u"CorePasteboardFlavorType 0x7374796C"_s),
                 QStringList{u"CorePasteboardFlavorType 0x7374796C"_s});
        // A stored name that is also a meta target is offered under no name, as the selection
        // protocol itself answers TARGETS.
        QVERIFY(M::targetsForType(u"TARGETS"_s).isEmpty());
    }

    void textIsOfferedUnderEveryAlias()
    {
        // The order matters: this is the order in which the formats appear on the clipboard, with
        // the names that state UTF-8 first.
        QCOMPARE(M::targetsForType(M::StringType),
                 (QStringList{u"text/plain;charset=utf-8"_s, u"UTF8_STRING"_s, u"text/plain"_s,
                              u"STRING"_s, u"TEXT"_s}));
        const auto targets = M::targetDataForType(M::StringType, u"grüße"_s.toUtf8());
        QCOMPARE(targets.size(), 5);
        for (const M::TargetData &target : targets) {
            // STRING and TEXT carry Latin-1 and the other three UTF-8. This mirrors how
            // dataForType reads them, so text survives the way out and back.
            const bool latin1 = target.target == u"STRING"_s || target.target == u"TEXT"_s;
            QCOMPARE(target.bytes, latin1 ? QByteArray("gr\xfc\xdf" "e") : u"grüße"_s.toUtf8());
        }
    }

    void writtenTargetsOfTheTable()
    {
        QCOMPARE(M::targetsForType(M::RtfType), (QStringList{u"text/rtf"_s, u"application/rtf"_s}));
        QCOMPARE(M::targetsForType(M::HtmlType), QStringList{u"text/html"_s});
        QCOMPARE(M::targetsForType(M::PngType), QStringList{u"image/png"_s});
        QCOMPARE(M::targetsForType(M::TiffType), QStringList{u"image/tiff"_s});
        QCOMPARE(M::targetsForType(M::PdfType), QStringList{u"application/pdf"_s});
        QCOMPARE(M::targetsForType(M::ColorType), QStringList{u"application/x-color"_s});
        QCOMPARE(M::targetsForType(M::VCardType), (QStringList{u"text/vcard"_s, u"text/x-vcard"_s}));
        // _NETSCAPE_URL is accepted when reading but not offered when writing.
        QCOMPARE(M::targetsForType(M::UrlType), QStringList{u"text/uri-list"_s});
        // Shares text/uri-list with UrlType, so a pasteboard that holds both types has to decide
        // which of them fills it.
        QCOMPARE(M::targetsForType(M::FilenamesType),
                 (QStringList{u"text/uri-list"_s, u"x-special/gnome-copied-files"_s}));
    }

    void fileListIsOfferedAsUrls()
    {
        PlistValue paths = PlistValue::newArray();
        paths.array()->append(PlistValue(u"/home/ann/My Notes.txt"_s));
        paths.array()->append(PlistValue(u"/tmp/bär"_s));
        const auto targets = M::targetDataForType(M::FilenamesType, Plist::writeBinary(paths));
        QCOMPARE(targets.size(), 2);
        QCOMPARE(targets.at(0).target, u"text/uri-list"_s);
        // In text/uri-list each URL ends with CR LF, the last one too. In the GNOME form below,
        // line feeds only separate and none follows the last URL. Slashes stay as they are in
        // both, while the space and the ä are escaped.
        QCOMPARE(targets.at(0).bytes,
                 QByteArray("file:///home/ann/My%20Notes.txt\r\nfile:///tmp/b%C3%A4r\r\n"));
        QCOMPARE(targets.at(1).target, u"x-special/gnome-copied-files"_s);
        QCOMPARE(targets.at(1).bytes,
                 QByteArray("copy\nfile:///home/ann/My%20Notes.txt\nfile:///tmp/b%C3%A4r"));
        // And back again.
        QCOMPARE(plistStrings(M::dataForType(M::FilenamesType, u"text/uri-list"_s,
                                             targets.at(0).bytes).value()),
                 (QStringList{u"/home/ann/My Notes.txt"_s, u"/tmp/bär"_s}));
    }

    void urlIsOfferedAsUriList()
    {
        PlistValue urls = PlistValue::newArray();
        urls.array()->append(PlistValue(u"https://example.org/"_s));
        urls.array()->append(PlistValue(QString())); // the empty base URL of old clips
        const auto targets = M::targetDataForType(M::UrlType, Plist::writeBinary(urls));
        QCOMPARE(targets.size(), 1);
        // The empty second entry adds no line of its own, so the list ends right after the one
        // URL.
        QCOMPARE(targets.first().bytes, QByteArray("https://example.org/\r\n"));
    }

    // --- the pasteboard on the offscreen platform's in-process clipboard ---

    void declareRaisesTheCountByExactlyOne()
    {
        ClipboardPasteboard pasteboard;
        QSignalSpy changed(&pasteboard, &Pasteboard::changed);
        // The count need not start at zero, so the checks work with the difference.
        const qint64 before = pasteboard.changeCount();
        QCOMPARE(pasteboard.declareTypes({M::StringType, M::HtmlType}, nullptr), before + 1);
        QCOMPARE(pasteboard.changeCount(), before + 1);
        // Listeners hear of it from the event loop, not inside the call.
        QCOMPARE(changed.count(), 0);
        QVERIFY(pasteboard.setData("hello", M::StringType));
        QVERIFY(pasteboard.setData("<b>hello</b>", M::HtmlType));
        QVERIFY(!pasteboard.setData("x", M::PngType)); // not declared
        QTRY_COMPARE(changed.count(), 1);
        // The write to the clipboard may itself raise a notification that arrives late. The wait
        // gives it time, and the checks after it show that neither the count nor the signal moves
        // a second time.
        QTest::qWait(100);
        QCOMPARE(pasteboard.changeCount(), before + 1);
        QCOMPARE(changed.count(), 1);

        QCOMPARE(pasteboard.types(), (QStringList{M::StringType, M::HtmlType}));
        QCOMPARE(pasteboard.dataForType(M::StringType).value(), QByteArray("hello"));
        QCOMPARE(pasteboard.dataForType(M::HtmlType).value(), QByteArray("<b>hello</b>"));
        // The refused setData above must leave no trace under the undeclared type.
        QVERIFY(!pasteboard.dataForType(M::PngType).has_value());

        // The clipboard owns this object; it must not be deleted here, and it is only good until
        // the next write.
        const QMimeData *offered = QGuiApplication::clipboard()->mimeData();
        QVERIFY(offered);
        // The declared types are expanded one after the other: five names for the text, then the
        // single one for HTML.
        QCOMPARE(offered->formats(),
                 (QStringList{u"text/plain;charset=utf-8"_s, u"UTF8_STRING"_s, u"text/plain"_s,
                              u"STRING"_s, u"TEXT"_s, u"text/html"_s}));
        QCOMPARE(offered->text(), u"hello"_s);
        QCOMPARE(offered->data(u"text/html"_s), QByteArray("<b>hello</b>"));
    }

    void everyDeclareCounts()
    {
        ClipboardPasteboard pasteboard;
        const qint64 before = pasteboard.changeCount();
        // No event loop runs between the rounds, so each declaration must be counted at the call
        // itself and not through a later notification that could merge several.
        for (int i = 1; i <= 5; ++i) {
            pasteboard.declareTypes({M::StringType}, nullptr);
            pasteboard.setData(QByteArray::number(i), M::StringType);
            QCOMPARE(pasteboard.changeCount(), before + i);
        }
        // Notifications still queued from the five writes are delivered now and must not raise the
        // count further.
        QTest::qWait(50);
        QCOMPARE(pasteboard.changeCount(), before + 5);
        QCOMPARE(pasteboard.dataForType(M::StringType).value(), QByteArray("5"));
    }

    void emptyDeclarationLeavesAnEmptyPasteboard()
    {
        ClipboardPasteboard pasteboard;
        // Data is put in first, so that the empty declaration has something to clear.
        pasteboard.declareTypes({M::StringType}, nullptr);
        pasteboard.setData("x", M::StringType);
        const qint64 before = pasteboard.changeCount();
        // Clearing counts as a change like any other declaration and raises the count by one.
        QCOMPARE(pasteboard.declareTypes({}, nullptr), before + 1);
        QVERIFY(pasteboard.types().isEmpty());
        QTest::qWait(50);
        QCOMPARE(pasteboard.changeCount(), before + 1);
    }

    void anotherWriterIsCountedAndRead()
    {
        ClipboardPasteboard pasteboard;
        QSignalSpy changed(&pasteboard, &Pasteboard::changed);
        const qint64 before = pasteboard.changeCount();
        // Someone else in the process (as another program would) writes.
        auto *mime = new QMimeData;
        mime->setData(u"text/uri-list"_s, "file:///tmp/one\r\nfile:///tmp/two\r\n");
        mime->setData(u"x-kde-passwordManagerHint"_s, "secret");
        // The clipboard takes ownership of mime, so the test does not delete it.
        QGuiApplication::clipboard()->setMimeData(mime);
        // The count has risen as soon as it is asked for, while the signal is only awaited on the
        // next line.
        QCOMPARE(pasteboard.changeCount(), before + 1);
        QTRY_COMPARE(changed.count(), 1);
        // The type of the URI list is found by reading the clipboard here, and the hint comes
        // through beside it.
        QCOMPARE(pasteboard.types(), (QStringList{M::FilenamesType, M::PasswordManagerHint}));
        QCOMPARE(plistStrings(pasteboard.dataForType(M::FilenamesType).value()),
                 (QStringList{u"/tmp/one"_s, u"/tmp/two"_s}));
    }

    void pictureIsOfferedInCommonEncodings()
    {
        ClipboardPasteboard pasteboard;
        const QImage picture = smallPicture();
        const QByteArray png = encoded(picture, "PNG");
        pasteboard.declareTypes({M::PngType, M::StringType}, nullptr);
        QVERIFY(pasteboard.setData(png, M::PngType));
        QVERIFY(pasteboard.setData("a picture", M::StringType));
        QCOMPARE(pasteboard.types(), (QStringList{M::PngType, M::StringType}));

        const QMimeData *offered = QGuiApplication::clipboard()->mimeData();
        // The derived encodings come directly after the picture's own target and before the text,
        // so an earlier declared type stays ahead with all its forms.
        QCOMPARE(offered->formats(),
                 (QStringList{u"image/png"_s, u"image/bmp"_s, u"image/jpeg"_s, u"image/tiff"_s,
                              u"text/plain;charset=utf-8"_s, u"UTF8_STRING"_s, u"text/plain"_s,
                              u"STRING"_s, u"TEXT"_s}));
        // The stored format is served byte for byte and not encoded again.
        QCOMPARE(offered->data(u"image/png"_s), png);

        const QByteArray bmp = offered->data(u"image/bmp"_s);
        // BM are the first two bytes of every BMP file, so this shows that a real conversion took
        // place and not a copy of the PNG.
        QVERIFY(bmp.startsWith("BM"));
        const QImage fromBmp = QImage::fromData(bmp, "BMP");
        QCOMPARE(fromBmp.size(), picture.size());
        // An opaque pixel away from the corner must keep its colour exactly, here red 90, green 80
        // and blue 200.
        QCOMPARE(fromBmp.pixel(3, 2), picture.pixel(3, 2));
        // BMP keeps no alpha: the transparent corner is laid on white.
        QCOMPARE(fromBmp.pixel(0, 0), qRgb(255, 255, 255));

        const QImage fromTiff = QImage::fromData(offered->data(u"image/tiff"_s), "TIFF");
        // TIFF keeps the alpha, so the whole picture can be compared. It is converted first
        // because the reader may return another pixel format than Format_ARGB32.
        QCOMPARE(fromTiff.convertToFormat(QImage::Format_ARGB32), picture);

        const QImage fromJpeg = QImage::fromData(offered->data(u"image/jpeg"_s), "JPEG");
        // JPEG is lossy, so only the size is compared and not the pixels.
        QCOMPARE(fromJpeg.size(), picture.size());

        // What the store reads back is the stored bytes, never a conversion.
        QCOMPARE(pasteboard.dataForType(M::PngType).value(), png);
    }

    void storedEncodingsWinOverConversions()
    {
        // A clip kept before one picture was stored once: PNG and BMP both.
        ClipboardPasteboard pasteboard;
        const QByteArray ownBmp = encoded(smallPicture(), "BMP");
        // Writing does not reduce several pictures to one as reading from another program does:
        // all three declared types are offered.
        pasteboard.declareTypes({M::PngType, u"image/bmp"_s, u"image/cur"_s}, nullptr);
        pasteboard.setData(encoded(smallPicture(), "PNG"), M::PngType);
        pasteboard.setData(ownBmp, u"image/bmp"_s);
        pasteboard.setData("CUR", u"image/cur"_s);
        const QMimeData *offered = QGuiApplication::clipboard()->mimeData();
        // BMP is listed once although it is both declared and derivable from the PNG. JPEG and
        // TIFF are still derived, and image/cur follows under its own name.
        QCOMPARE(offered->formats(), (QStringList{u"image/png"_s, u"image/bmp"_s, u"image/jpeg"_s,
                                                  u"image/tiff"_s, u"image/cur"_s}));
        // The bytes must be those that were set and not a BMP made from the PNG.
        QCOMPARE(offered->data(u"image/bmp"_s), ownBmp);
        QCOMPARE(offered->data(u"image/cur"_s), QByteArray("CUR"));
    }

    void unreadablePictureGivesNoConversion()
    {
        ClipboardPasteboard pasteboard;
        pasteboard.declareTypes({M::PngType}, nullptr);
        // setData does not look at the contents, so the broken picture is kept and offered as it
        // is.
        pasteboard.setData("not a picture", M::PngType);
        const QMimeData *offered = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(offered->data(u"image/png"_s), QByteArray("not a picture"));
        // The conversion fails when the data is asked for, and the reader gets empty bytes, not a
        // damaged picture.
        QVERIFY(offered->data(u"image/bmp"_s).isEmpty());
        QVERIFY(offered->data(u"image/jpeg"_s).isEmpty());
    }

    void fileListRoundTrip()
    {
        ClipboardPasteboard pasteboard;
        PlistValue paths = PlistValue::newArray();
        paths.array()->append(PlistValue(u"/tmp/a b"_s));
        const QByteArray data = Plist::writeBinary(paths);
        // Both types are written as text/uri-list, so the order of this declaration decides whose
        // URLs appear there.
        pasteboard.declareTypes({M::FilenamesType, M::UrlType}, nullptr);
        pasteboard.setData(data, M::FilenamesType);
        PlistValue urls = PlistValue::newArray();
        urls.array()->append(PlistValue(u"https://example.org/"_s));
        pasteboard.setData(Plist::writeBinary(urls), M::UrlType);
        const QMimeData *offered = QGuiApplication::clipboard()->mimeData();
        // The first declared type owns the shared text/uri-list target.
        QCOMPARE(offered->data(u"text/uri-list"_s), QByteArray("file:///tmp/a%20b\r\n"));
        // The second file target comes from the same list, so both name the same path.
        QCOMPARE(offered->data(u"x-special/gnome-copied-files"_s),
                 QByteArray("copy\nfile:///tmp/a%20b"));
        // The store gets back the binary property list it wrote, not one rebuilt from the URLs.
        QCOMPARE(pasteboard.dataForType(M::FilenamesType).value(), data);
    }
};

// QGuiApplication::clipboard() needs a GUI application object, which QTEST_MAIN creates; the
// guiless variant would not be enough.
QTEST_MAIN(TestX11TypeMapping)
#include "tst_x11typemapping.moc"
