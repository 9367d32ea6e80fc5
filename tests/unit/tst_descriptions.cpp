// Clip descriptions: the type catalogue, plain text, one-line descriptions
// with their limits, styled preview text, texts by window position, custom
// titles, Interface Builder clips and the drag image.
#include "FileFaults.h"
#include "StoreFixture.h"

#include "Trellion.h"
#include "TypeCatalogue.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QtTest>

namespace {

using Types = QStringList;
using Data = QList<QByteArray>;

// Encodes the strings as a binary property list whose root is an array, the form the URL and file
// name rows below use as clip data. An empty list gives a valid array with no entries, which is a
// different case from bytes that are no property list at all.
QByteArray plistArray(const QStringList &strings)
{
    auto array = std::make_shared<PlistArray>();
    for (const QString &s : strings)
        array->append(PlistValue(s));
    return Plist::writeBinary(PlistValue(array));
}

// A keyed archive as Interface Builder writes one for a class: the class
// name is the fourth of "$objects".
QByteArray classArchive(const PlistValue &fourth)
{
    // The order of these entries matters, since the class name is found by its place: index 3,
    // after "$null" and two empty dictionaries. Putting another object before it would move the
    // name and break the "ib class" row.
    auto objects = std::make_shared<PlistArray>(PlistArray{
        PlistValue(QStringLiteral("$null")), PlistValue::newDict(), PlistValue::newDict(), fourth});
    auto top = std::make_shared<PlistDict>();
    // The root refers to object 1, one of the empty dictionaries, so the class name cannot be
    // reached by following references from here. The expected "IB-Class: MyView" therefore depends
    // on reading index 3 directly.
    top->insert(QStringLiteral("root"), PlistValue(PlistUid{1}));
    auto archive = std::make_shared<PlistDict>();
    archive->insert(QStringLiteral("$archiver"), PlistValue(QStringLiteral("NSKeyedArchiver")));
    archive->insert(QStringLiteral("$objects"), PlistValue(objects));
    archive->insert(QStringLiteral("$top"), PlistValue(top));
    archive->insert(QStringLiteral("$version"), PlistValue(100000));
    return Plist::writeBinary(PlistValue(archive));
}

// Walks the blocks and their fragments in document order and returns the format of the first
// fragment that contains the text. A fragment holds characters of one format within one block, so
// text that crosses a format change or a line break is not found; pass a piece that is formatted
// uniformly.
std::optional<QTextCharFormat> formatOf(const QTextDocument &document, const QString &text)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
        }
    }
    return std::nullopt;
}

// The two \par give two empty paragraphs, so the plain text begins with two line breaks, which
// some tests expect to keep and others to lose. \fs36 counts half points and means 18 points; \cf1
// picks the first colour after the empty default entry, pure red.
const QByteArray redRtf = "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}{\\colortbl;\\red255\\green0\\blue0;}"
                          "\\par\\par \\f0\\fs36\\cf1 Red text}";

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot ending in _data
// supplies the rows for the slot of the same name without the suffix. Moving a declaration
// therefore changes the order of execution.
class TestDescriptions : public QObject
{
    Q_OBJECT

private slots:
    // First: it tries a plug-in file before any other test has loaded one.
    void trellionLoadedOnceAndOfItsOwnVersion();
    // Qt Test calls this before each test function and again for each data row, so clips saved by
    // one case cannot show up in the next. A test that needs saved state to last has to create
    // both of its stores within one function.
    void init()
    {
        // The folders are deleted with all their contents under whatever HOME points to, so the
        // test has to run with a HOME of its own.
        for (const char *places : {"/Library", "/.local/share/tessaline", "/.config/tessaline"})
            QDir(qEnvironmentVariable("HOME") + QLatin1String(places)).removeRecursively();
    }

    void catalogueOrder();
    void displayNames_data();
    void displayNames();
    void descriptions_data();
    void descriptions();
    void plainText_data();
    void plainText();
    void styledPreview_data();
    void styledPreview();
    void styledPreviewKeepsLooks();
    void htmlFetchesNothing();
    void dataForDictIsACopy();
    void positions();
    void emptySelection();
    void currentClip();
    void customTitles();
    void customTitleSurvivesRestart();
    void trellionUsedOnlyFromTheResources();
    void dragImage();
    void dragImageCutsLongText();
};

// Pins the places of rows because the order decides which type describes a clip that carries
// several. With PICT at row 5 and TIFF at row 7, a clip holding both is called "Picture" and not
// "TIFF - Picture", as the "picture: catalogue order" row expects.
void TestDescriptions::catalogueOrder()
{
    const QList<TypeCatalogueRow> &rows = TypeCatalogue::rows();
    QCOMPARE(rows.size(), 36);
    QCOMPARE(rows.at(0).type, NSStringPboardType);
    QCOMPARE(rows.at(1).type, NSRTFPboardType);
    // The two describing-row constants are checked through the types they point to, so inserting a
    // row without adjusting them fails here.
    QCOMPARE(rows.at(TypeCatalogue::firstDescribingRow).type, IBClassPboardType);
    QCOMPARE(rows.at(5).type, NSPICTPboardType);
    QCOMPARE(rows.at(7).type, NSTIFFPboardType);
    QCOMPARE(rows.at(TypeCatalogue::lastDescribingRow).type, NSFilenamesPboardType);
    QCOMPARE(rows.at(33).type, StylFlavorType);
    // These two keys belong to the store's own records rather than to a clipboard format with a
    // name. The one in row 35 is the key that customTitles expects to disappear from a record when
    // its title is reset.
    QCOMPARE(rows.at(34).type, ZedoVorozOzevezoZuzurevUdizOvod);
    QCOMPARE(rows.at(35).type, ZediDirezEvirereZeradeZuzaDeru);
    // Every row names a type of its own, and exactly twelve have a name.
    QStringList types;
    int named = 0;
    for (const TypeCatalogueRow &row : rows) {
        // The list holds the types of the earlier rows, so a repeated type fails at its second
        // occurrence, and the message prints which one it is.
        QVERIFY2(!types.contains(row.type), qPrintable(row.type));
        types << row.type;
        // has_value() adds 1 for a row with a name and 0 for one without.
        named += row.displayName.has_value();
    }
    // Twelve is also the number of rows in displayNames_data that expect a name, so a newly named
    // type needs a change in both places.
    QCOMPARE(named, 12);
    QCOMPARE(NSURLPboardType, QStringLiteral("Apple URL pasteboard type"));
}

void TestDescriptions::displayNames_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name"); // null: no display name
    // A null string, not merely an empty one, marks the rows where no name is expected;
    // displayNames tells them apart with isNull().
    const QString none;
    QTest::newRow("string") << NSStringPboardType << QStringLiteral("Plain Text");
    QTest::newRow("rtf") << NSRTFPboardType << QStringLiteral("RichText");
    QTest::newRow("pict") << NSPICTPboardType << QStringLiteral("PICT");
    QTest::newRow("png") << QStringLiteral("Apple PNG pasteboard type") << QStringLiteral("PNG");
    // Types are matched with regard to case: the same words in lower case have no name.
    QTest::newRow("png lower case") << QStringLiteral("apple png pasteboard type") << none;
    QTest::newRow("tiff") << NSTIFFPboardType << QStringLiteral("TIFF");
    QTest::newRow("pdf") << NSPDFPboardType << QStringLiteral("PDF");
    QTest::newRow("movie") << QStringLiteral("CorePasteboardFlavorType 0x6D6F6F76") << QStringLiteral("Movie");
    // The hexadecimal digits are compared as text too, so 6d does not stand for 6D although the
    // numbers are equal.
    QTest::newRow("movie lower hex") << QStringLiteral("CorePasteboardFlavorType 0x6d6f6f76") << none;
    QTest::newRow("icon has none") << QStringLiteral("CorePasteboardFlavorType 0x69636E73") << none;
    QTest::newRow("web archive") << QStringLiteral("Apple Web Archive pasteboard type")
                                 << QStringLiteral("Web Content");
    QTest::newRow("url") << NSURLPboardType << QStringLiteral("URL");
    QTest::newRow("files") << NSFilenamesPboardType << QStringLiteral("Files");
    QTest::newRow("rtfd") << NSRTFDPboardType << QStringLiteral("RichText with Pictures");
    QTest::newRow("postscript") << NSPostScriptPboardType << QStringLiteral("Postsctip");
    QTest::newRow("html") << NSHTMLPboardType << none;
    QTest::newRow("color") << NSColorPboardType << none;
    QTest::newRow("class") << IBClassPboardType << none;
    QTest::newRow("styl") << StylFlavorType << none;
    QTest::newRow("preview picture") << ZedoVorozOzevezoZuzurevUdizOvod << none;
    QTest::newRow("unknown") << QStringLiteral("com.example.private") << none;
    QTest::newRow("empty") << QString() << none;
}

void TestDescriptions::displayNames()
{
    QFETCH(QString, type);
    QFETCH(QString, name);
    // The lookup needs no store, only the type, and answers with an empty optional for a type
    // without a name. value_or() then turns a missing name into a null string, so such a result
    // fails the comparison instead of being dereferenced.
    const std::optional<QString> result = ClipControl::stringFromType(type);
    if (name.isNull())
        QVERIFY(!result.has_value());
    else
        QCOMPARE(result.value_or(QString()), name);
}

// Types and data are parallel lists: the entry at one index of the data belongs to the type at the
// same index. The limit is the number of characters asked for, and the rows show which
// descriptions obey it and which ignore it.
void TestDescriptions::descriptions_data()
{
    QTest::addColumn<Types>("types");
    QTest::addColumn<Data>("data");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("expected");

    const QByteArray long600(600, 'x');
    // The same 600 characters are asked for with three limits: 25 and 500 cut the text, while 1000
    // leaves all 600 without padding.
    QTest::newRow("status menu limit") << Types{NSStringPboardType} << Data{long600} << 25 << QString(25, u'x');
    QTest::newRow("preview limit") << Types{NSStringPboardType} << Data{long600} << 500 << QString(500, u'x');
    QTest::newRow("index limit") << Types{NSStringPboardType} << Data{long600} << 1000 << QString(600, u'x');
    // Three characters with a limit of 3 stay whole, so the cut begins only beyond the limit.
    QTest::newRow("exactly the limit") << Types{NSStringPboardType} << Data{"abc"} << 3 << QStringLiteral("abc");
    // The one-line description keeps leading blanks and line breaks. The styled preview strips
    // them, so the two paths must not share their trimming.
    QTest::newRow("blanks are text") << Types{NSStringPboardType} << Data{" \n "} << 25 << QStringLiteral(" \n ");
    QTest::newRow("string before rtf")
        << Types{NSStringPboardType, NSRTFPboardType} << Data{"plain", redRtf} << 25 << QStringLiteral("plain");
    // Empty string data counts as no text, and the RTF is used instead. Its two leading paragraph
    // breaks remain, unlike in the styled preview of the same data.
    QTest::newRow("rtf when the string is empty")
        << Types{NSStringPboardType, NSRTFPboardType} << Data{"", redRtf} << 25 << QStringLiteral("\n\nRed text");
    // Bytes that do not decode as UTF-8 are passed over in the same way. The limit of 4 counts
    // line breaks as characters: two breaks plus "Re".
    QTest::newRow("rtf when the string is not utf-8")
        << Types{NSStringPboardType, NSRTFPboardType} << Data{"\xff\xfe", redRtf} << 4 << QStringLiteral("\n\nRe");
    // RTF that cannot be parsed is not shown as its raw source text; with no other type in the
    // clip, the result is the general fallback.
    QTest::newRow("unreadable rtf") << Types{NSRTFPboardType} << Data{"not rtf"} << 25 << QStringLiteral("Unknown Data");
    QTest::newRow("picture: catalogue order")
        << Types{NSTIFFPboardType, NSPICTPboardType} << Data{"t", "p"} << 25 << QStringLiteral("Picture");
    QTest::newRow("png") << Types{PNGPboardType} << Data{"p"} << 25 << QStringLiteral("PNG - Picture");
    QTest::newRow("tiff") << Types{NSTIFFPboardType} << Data{"t"} << 25 << QStringLiteral("TIFF - Picture");
    // Pictures kept under their own type are named like the PNG.
    QTest::newRow("jpeg") << Types{QStringLiteral("image/jpeg")} << Data{"j"} << 25 << QStringLiteral("JPEG - Picture");
    QTest::newRow("bmp") << Types{QStringLiteral("image/bmp")} << Data{"b"} << 25 << QStringLiteral("BMP - Picture");
    QTest::newRow("gif") << Types{QStringLiteral("image/gif")} << Data{"g"} << 25 << QStringLiteral("GIF - Picture");
    QTest::newRow("webp") << Types{QStringLiteral("image/webp")} << Data{"w"} << 25 << QStringLiteral("WEBP - Picture");
    // The name comes from the part after "image/": a suffix from "+" on is dropped, so svg+xml
    // becomes SVG.
    QTest::newRow("svg") << Types{QStringLiteral("image/svg+xml")} << Data{"s"} << 25 << QStringLiteral("SVG - Picture");
    // A leading "x-" is dropped as well and the rest is put in capitals, hyphen included:
    // x-portable-pixmap becomes PORTABLE-PIXMAP.
    QTest::newRow("pixmap") << Types{QStringLiteral("image/x-portable-pixmap")} << Data{"p"} << 25
                            << QStringLiteral("PORTABLE-PIXMAP - Picture");
    // The "image/" prefix alone is not enough; a format that Qt has no reader for gets the general
    // fallback.
    QTest::newRow("picture type Qt cannot read") << Types{QStringLiteral("image/x-no-such-format")} << Data{"x"} << 25
                                                 << QStringLiteral("Unknown Data");
    QTest::newRow("pdf") << Types{NSPDFPboardType} << Data{"p"} << 25 << QStringLiteral("PDF");
    QTest::newRow("movie") << Types{MovieFlavorType} << Data{"m"} << 25 << QStringLiteral("Movie");
    QTest::newRow("icon") << Types{IconFlavorType} << Data{"i"} << 25 << QStringLiteral("Icon");
    QTest::newRow("sketchup") << Types{SketchUpDataType} << Data{"s"} << 25 << QStringLiteral("SketchUp Model");
    QTest::newRow("postscript") << Types{PostScriptFlavorType} << Data{"p"} << 25 << QStringLiteral("PostScript");
    QTest::newRow("freeway item") << Types{FreewayItemFlavorType} << Data{"f"} << 25 << QStringLiteral("Freeway Item");
    QTest::newRow("freeway text") << Types{FreewayTextFlavorType} << Data{"f"} << 25 << QStringLiteral("Freeway Text");
    QTest::newRow("freeway cell") << Types{FreewayTableCellFlavorType} << Data{"f"} << 25
                                  << QStringLiteral("Freeway Table Cell");
    QTest::newRow("freeway image G") << Types{FreewayImageFlavorType} << Data{"f"} << 25 << QStringLiteral("Freeway Image");
    QTest::newRow("freeway image g") << Types{FreewayImage2FlavorType} << Data{"f"} << 25 << QStringLiteral("Freeway Image");
    QTest::newRow("freeway page") << Types{FreewayPageFlavorType} << Data{"f"} << 25 << QStringLiteral("Freeway Page");
    QTest::newRow("web content") << Types{WebArchivePboardType} << Data{"w"} << 25 << QStringLiteral("Web Content");
    // The clip lists the URL first, yet the web archive wins: the catalogue's order decides, not
    // the order of types in the record.
    QTest::newRow("web before url") << Types{NSURLPboardType, WebArchivePboardType}
                                    << Data{plistArray({QStringLiteral("http://a")}), "w"} << 25
                                    << QStringLiteral("Web Content");
    // Only the first entry of the list is shown, and the limit of 5 does not shorten it, since the
    // limit applies to text content and not to the address.
    QTest::newRow("url") << Types{NSURLPboardType}
                         << Data{plistArray({QStringLiteral("http://example.org/a"), QString()})} << 5
                         << QStringLiteral("URL: http://example.org/a");
    // Data that is no property list still leaves the type known, so the label remains, without the
    // colon and the address. An empty list ends the same way.
    QTest::newRow("url not a plist") << Types{NSURLPboardType} << Data{"http://x"} << 25 << QStringLiteral("URL");
    QTest::newRow("url empty list") << Types{NSURLPboardType} << Data{plistArray({})} << 25 << QStringLiteral("URL");
    // Two or more paths are reported as a count; a single path is reported by its name, as the
    // next rows show.
    QTest::newRow("two files") << Types{NSFilenamesPboardType}
                               << Data{plistArray({QStringLiteral("/a/b"), QStringLiteral("/c/d")})} << 25
                               << QStringLiteral("2 Files");
    // Just the last part of the path is used, and the limit of 3 leaves it uncut.
    QTest::newRow("one file") << Types{NSFilenamesPboardType}
                              << Data{plistArray({QStringLiteral("/Users/me/Documents/Report.pdf")})} << 3
                              << QStringLiteral("a File: Report.pdf");
    // The trailing slash is ignored. Taking the text after the last slash would give an empty name
    // here instead of "dir".
    QTest::newRow("one folder") << Types{NSFilenamesPboardType} << Data{plistArray({QStringLiteral("/tmp/dir/")})}
                                << 25 << QStringLiteral("a File: dir");
    // An empty list gives the bare label and not "0 Files", the same result as unreadable data.
    QTest::newRow("no files") << Types{NSFilenamesPboardType} << Data{plistArray({})} << 25 << QStringLiteral("Files");
    QTest::newRow("files unreadable") << Types{NSFilenamesPboardType} << Data{"junk"} << 25 << QStringLiteral("Files");
    QTest::newRow("ib class") << Types{IBClassPboardType} << Data{classArchive(PlistValue(QStringLiteral("MyView")))}
                              << 25 << QStringLiteral("IB-Class: MyView");
    QTest::newRow("ib class unreadable") << Types{IBClassPboardType} << Data{"junk"} << 25 << QStringLiteral("IB-Class");
    // This data is a readable property list, but its root is an array and not an archive
    // dictionary. The reader has to check the shape before it looks for "$objects".
    QTest::newRow("ib class short archive")
        << Types{IBClassPboardType} << Data{plistArray({QStringLiteral("a")})} << 25 << QStringLiteral("IB-Class");
    // The designer's clips are described by the Trellion plug-in, here the
    // stand-in in the test's resource folder.
    QTest::newRow("ib menu item") << Types{IBMenuItemPboardType} << Data{"m"} << 25
                                  << QStringLiteral("IBMenuItem: stand-in IBMenuItemPboardType (m)");
    // The part before the colon comes from the store and the rest from the plug-in, which echoes
    // the type and the clip's data, so the row also proves that the right bytes were handed over.
    QTest::newRow("ib submenu") << Types{IBSubmenuItemPboardType} << Data{"m"} << 25
                                << QStringLiteral("IBSubMenu: stand-in __IBSubmenuItemPboardType (m)");
    // A single byte is neither a full colour value nor a colour name, so the type alone does not
    // produce a "Colour" description.
    QTest::newRow("color unreadable") << Types{NSColorPboardType} << Data{"c"} << 25 << QStringLiteral("Unknown Data");
    // The explicit length of 8 is needed because the bytes include zeros, at which a plain C
    // string would end. They form four 16-bit channels with the low byte first: red 0, green 0,
    // blue FFFF and alpha 8000, shortened to 00, 00, FF and 80. The alpha digits appear because
    // the colour is not opaque.
    QTest::newRow("color as x-color") << Types{NSColorPboardType}
                                      << Data{QByteArray("\x00\x00\x00\x00\xff\xff\x00\x80", 8)} << 25
                                      << QStringLiteral("Colour #0000FF80");
    // The same type may also carry a colour as text; the description writes it in capitals and
    // omits the alpha of an opaque colour.
    QTest::newRow("color as a name") << Types{NSColorPboardType} << Data{"#00ff00"} << 25
                                     << QStringLiteral("Colour #00FF00");
    // HTML has no part in the one-line description, although the styled preview renders it.
    QTest::newRow("html only") << Types{NSHTMLPboardType} << Data{"<b>x</b>"} << 25 << QStringLiteral("Unknown Data");
    // A listed type without a data entry must be treated as absent, so indexing the data by the
    // type's position needs a bounds check.
    QTest::newRow("string without data") << Types{NSStringPboardType} << Data{} << 25 << QStringLiteral("Unknown Data");
    QTest::newRow("unknown private type") << Types{QStringLiteral("com.example.x")} << Data{"x"} << 25
                                          << QStringLiteral("Unknown Data");
}

void TestDescriptions::descriptions()
{
    // The types given to QFETCH must be those the columns were declared with, as Qt Test checks
    // them at run time.
    QFETCH(Types, types);
    QFETCH(Data, data);
    QFETCH(int, limit);
    QFETCH(QString, expected);
    StoreFixture f;
    // This form takes a limit and falls back to a label for clips without text. The form without a
    // limit, used in plainText, returns nothing in that case.
    QCOMPARE(f.store.stringForDict(StoreFixture::record(types, data), limit), expected);
}

// These rows cover text extraction without any fallback label. A null expected string means that
// the clip has no text at all, while an empty one means that it has text of length zero.
void TestDescriptions::plainText_data()
{
    QTest::addColumn<Types>("types");
    QTest::addColumn<Data>("data");
    QTest::addColumn<QString>("expected"); // null: nothing
    QTest::newRow("string") << Types{NSStringPboardType} << Data{"h\xc3\xa9"} << QStringLiteral("h\u00e9");
    QTest::newRow("blanks stay") << Types{NSStringPboardType} << Data{"  \n"} << QStringLiteral("  \n");
    QTest::newRow("rtf") << Types{NSRTFPboardType} << Data{"{\\rtf1 \\b x}"} << QStringLiteral("x");
    // QStringLiteral("") is empty but not null, so this row demands a result that holds an empty
    // string. Readable RTF without text is thereby kept apart from the unreadable RTF in the next
    // row.
    QTest::newRow("rtf may be empty") << Types{NSRTFPboardType} << Data{"{\\rtf1}"} << QStringLiteral("");
    QTest::newRow("unreadable rtf") << Types{NSRTFPboardType} << Data{"x"} << QString();
    // The first byte announces a two-byte character that never comes. With no second type to turn
    // to, the result is nothing, not a replacement character.
    QTest::newRow("invalid utf-8 alone") << Types{NSStringPboardType} << Data{"\xc3"} << QString();
    QTest::newRow("picture") << Types{NSTIFFPboardType} << Data{"x"} << QString();
}

void TestDescriptions::plainText()
{
    QFETCH(Types, types);
    QFETCH(Data, data);
    QFETCH(QString, expected);
    const std::optional<QString> text = ClipControl::stringForDict(StoreFixture::record(types, data));
    // Presence is compared before content, so a missing result cannot pass for an empty text and
    // the dereference below happens only when there is a value.
    QCOMPARE(text.has_value(), !expected.isNull());
    if (text)
        QCOMPARE(*text, expected);
}

// The preview chooses in another order than the one-line description: RTF first, then HTML, then
// the plain string, and at last the description. Leading blanks and control characters are
// removed, and the remainder is limited to 500 characters.
void TestDescriptions::styledPreview_data()
{
    QTest::addColumn<Types>("types");
    QTest::addColumn<Data>("data");
    QTest::addColumn<QString>("expected");
    QTest::newRow("leading line breaks") << Types{NSStringPboardType} << Data{"\n\n\nab"} << QStringLiteral("ab");
    // Tab, other control characters and spaces are skipped up to the first visible character; the
    // space after "ab" stays, so only the beginning is trimmed.
    QTest::newRow("leading controls") << Types{NSStringPboardType} << Data{"\t\x01\x1f ab "} << QStringLiteral("ab ");
    // When nothing is left after trimming, a fixed message takes the place of an empty preview.
    QTest::newRow("only blanks") << Types{NSStringPboardType} << Data{"  \n \n"}
                                 << QStringLiteral("no text to preview");
    // A no-break space counts as content. A general Unicode whitespace test would strip it and
    // fail this row.
    QTest::newRow("nbsp is not blank") << Types{NSStringPboardType} << Data{"\xc2\xa0x"} << QStringLiteral("\u00a0x");
    QTest::newRow("600 characters") << Types{NSStringPboardType} << Data{QByteArray(600, 'y')} << QString(500, u'y');
    // Trimming comes before cutting: 3 blanks and 501 letters become 501 letters and then 500.
    // Cutting first would keep 3 blanks and 497 letters, and only 497 would remain.
    QTest::newRow("501 after blanks") << Types{NSStringPboardType} << Data{"   " + QByteArray(501, 'z')}
                                      << QString(500, u'z');
    QTest::newRow("rtf before string")
        << Types{NSStringPboardType, NSRTFPboardType} << Data{"plain", redRtf} << QStringLiteral("Red text");
    QTest::newRow("html before string")
        << Types{NSStringPboardType, NSHTMLPboardType} << Data{"plain", "<p>from <b>html</b></p>"}
        << QStringLiteral("from html");
    QTest::newRow("rtf before html") << Types{NSHTMLPboardType, NSRTFPboardType}
                                     << Data{"<p>html</p>", "{\\rtf1 rtf}"} << QStringLiteral("rtf");
    // The fallback text is trimmed as well: the string is " plain", and the blank is gone in the
    // result.
    QTest::newRow("unreadable rtf falls back to the description")
        << Types{NSStringPboardType, NSRTFPboardType} << Data{" plain", "junk"} << QStringLiteral("plain");
    // Neither a readable string nor styled text exists here, so the preview shows the description
    // of the picture instead.
    QTest::newRow("invalid utf-8 falls back") << Types{NSStringPboardType, NSTIFFPboardType}
                                              << Data{"\xff", "t"} << QStringLiteral("TIFF - Picture");
    QTest::newRow("picture") << Types{NSTIFFPboardType, NSPICTPboardType} << Data{"t", "p"}
                             << QStringLiteral("Picture");
    QTest::newRow("color unreadable") << Types{NSColorPboardType} << Data{"c"} << QStringLiteral("Unknown Data");
    // RTF that parses but holds only a line break does not fall through to the description; it
    // gets the message for blank text.
    QTest::newRow("empty rtf") << Types{NSRTFPboardType} << Data{"{\\rtf1 \\par }"}
                               << QStringLiteral("no text to preview");
    // The byte E9 is é in ISO 8859-1 but not valid UTF-8 at this place, so the row passes only if
    // the charset in the meta tag is respected.
    QTest::newRow("html with charset")
        << Types{NSHTMLPboardType}
        << Data{"<html><head><meta charset=\"iso-8859-1\"></head><body>caf\xe9</body></html>"}
        << QStringLiteral("caf\u00e9");
    // HTML keeps its structure: cells of a row apart, rows, list items and
    // blocks on lines of their own (a browser's copy of a table).
    QTest::newRow("html table")
        << Types{NSHTMLPboardType}
        << Data{"<meta charset='utf-8'><table><tr><th>Region</th><th>Units</th><th>Revenue</th></tr>"
                "<tr><td>North</td><td>1,204</td><td>\xe2\x82\xac""48,160</td></tr></table>"}
        << QStringLiteral("Region\tUnits\tRevenue\nNorth\t1,204\t\u20ac48,160");
    QTest::newRow("html list items") << Types{NSHTMLPboardType} << Data{"<ul><li>one</li><li>two</li></ul>"}
                                     << QStringLiteral("one\ntwo");
    // Two div elements, a paragraph and a br inside it each start a new line, with no blank line
    // between the blocks and none at the end.
    QTest::newRow("html blocks") << Types{NSHTMLPboardType}
                                 << Data{"<div>first</div><div>second</div><p>third<br>fourth</p>"}
                                 << QStringLiteral("first\nsecond\nthird\nfourth");
    // The last channel is FFFF, fully opaque, so no alpha digits follow; 8888 shortens to 88.
    QTest::newRow("colour as x-color") << Types{NSColorPboardType} << Data{QByteArray("\xff\xff\x88\x88\x00\x00\xff\xff", 8)}
                                       << QStringLiteral("Colour #FF8800");
}

void TestDescriptions::styledPreview()
{
    QFETCH(Types, types);
    QFETCH(Data, data);
    QFETCH(QString, expected);
    StoreFixture f;
    // The result is a document held by a pointer, which may be null for an empty position, so it
    // is checked before its characters are compared.
    const auto text = f.store.getPreviewStringForDict(StoreFixture::record(types, data));
    QVERIFY(text);
    QCOMPARE(ClipControl::charactersOf(*text), expected);
}

// Trimming has to work on the document itself. Taking its text, trimming that and building a new
// document would satisfy styledPreview but lose the colour, font and size checked here.
void TestDescriptions::styledPreviewKeepsLooks()
{
    StoreFixture f;
    const auto rtf = f.store.getPreviewStringForDict(StoreFixture::record({NSRTFPboardType}, {redRtf}));
    QCOMPARE(ClipControl::charactersOf(*rtf), QStringLiteral("Red text"));
    const auto red = formatOf(*rtf, QStringLiteral("Red text"));
    QVERIFY(red);
    QCOMPARE(red->foreground().color(), QColor(255, 0, 0));
    // value(0) yields an empty string if the format names no family, so a lost font fails the
    // comparison instead of reading past the end of a list.
    QCOMPARE(red->fontFamilies().toStringList().value(0), QStringLiteral("Helvetica"));
    QCOMPARE(red->fontPointSize(), 18.0);

    // The two spaces before the span must vanish without disturbing the formats behind them, and
    // the single space between the two styled words must stay.
    const auto html = f.store.getPreviewStringForDict(StoreFixture::record(
        {NSHTMLPboardType},
        {"<p>  <span style=\"color:#00ff00; font-family:'DejaVu Serif'\">green</span> <i>it</i></p>"}));
    QCOMPARE(ClipControl::charactersOf(*html), QStringLiteral("green it"));
    const auto green = formatOf(*html, QStringLiteral("green"));
    QVERIFY(green);
    QCOMPARE(green->foreground().color(), QColor(0, 255, 0));
    QCOMPARE(green->fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Serif"));
    QVERIFY(formatOf(*html, QStringLiteral("it"))->fontItalic());
}

void TestDescriptions::htmlFetchesNothing()
{
    // A red picture on disk: HTML that names it must not read it, while a
    // picture carried inside the HTML (a data: URL) is shown.
    const QString path = QDir::temp().filePath(QStringLiteral("tessaline-red-%1.png").arg(QCoreApplication::applicationPid()));
    QImage red(40, 40, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // The file has to exist and be readable, or a count of zero red pixels further down would
    // prove nothing.
    QVERIFY(red.save(path));
    QByteArray png;
    {
        // The buffer writes straight into the byte array, so the block leaves png holding the
        // encoded picture once the buffer is closed and gone.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
    }
    // Counts pixels that are nearly opaque and clearly red. The margins of 200 and 60 allow for
    // slight changes of colour from scaling and blending.
    auto countRed = [](const QImage &image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.alpha() > 200 && c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        return n;
    };
    // Uses a fresh store for each call, so its one clip is the newest and sits at position 11, and
    // returns the drag image as the visible result of rendering the HTML.
    auto draw = [&](const QByteArray &html) {
        StoreFixture f;
        f.store.clips().append(StoreFixture::record({NSHTMLPboardType}, {html}));
        f.store.saveClips();
        return f.store.dragImageAt(11);
    };
    // Names the picture in three ways: as a file URL, as a bare path and through HTTP on the local
    // machine. Each must be refused, since a bare path could be resolved even where URLs are not.
    const QByteArray local = "x<img src=\"" + QUrl::fromLocalFile(path).toEncoded() + "\" width=40 height=40>"
                           + "<img src=\"" + path.toUtf8() + "\" width=40 height=40>"
                           + "<img src=\"http://127.0.0.1:9/red.png\" width=40 height=40>";
    QCOMPARE(countRed(draw(local)), 0);
    const QByteArray inline_ = "x<img src=\"data:image/png;base64," + png.toBase64() + "\" width=40 height=40>";
    // The picture covers 40 × 40 = 1600 pixels when drawn in full; asking for more than 1000
    // leaves room for edges. This also shows that the zero above is not caused by pictures never
    // being drawn.
    QVERIFY(countRed(draw(inline_)) > 1000);
    QFile::remove(path);
}

void TestDescriptions::dataForDictIsACopy()
{
    // Two types but one data entry: the string is paired with "abc" and TIFF has no counterpart.
    const ClipRecord record = StoreFixture::record({NSStringPboardType, NSTIFFPboardType}, {"abc"});
    std::optional<QByteArray> data = ClipControl::dataForDict(record, NSStringPboardType);
    QCOMPARE(data.value_or(QByteArray()), QByteArray("abc"));
    // Changing the returned bytes must leave the record alone; the lookup is repeated below to
    // show that it still gives "abc".
    data->append("def");
    QCOMPARE(ClipControl::dataForDict(record, NSStringPboardType).value_or(QByteArray()), QByteArray("abc"));
    // A type listed without a data entry, and a type not listed.
    QVERIFY(!ClipControl::dataForDict(record, NSTIFFPboardType));
    QVERIFY(!ClipControl::dataForDict(record, NSPDFPboardType));
    QVERIFY(!ClipControl::dataForDict(ClipRecord(), NSPDFPboardType));
}

// Clips are stored oldest first and shown with the newest at position 11, so with n clips the
// entry at index i has position 12 - n + i. Here index 0 is at 9 and index 2 at 11; positions
// below 9 and negative ones must give nothing.
void TestDescriptions::positions()
{
    StoreFixture f;
    f.store.clips() << StoreFixture::textRecord("oldest") << StoreFixture::textRecord("\n\n middle")
                    << StoreFixture::record({NSStringPboardType, NSRTFPboardType}, {"newest", redRtf});
    f.store.saveClips();
    // Three clips: positions 9 to 11.
    QVERIFY(!f.store.previewStringAtIndex(8, false));
    QVERIFY(!f.store.previewStringAtIndex(0, true));
    QVERIFY(!f.store.stringForIndex(8));
    QVERIFY(!f.store.stringForIndex(-1));
    // The second argument asks for plain text: false gives the styled preview, true the same
    // characters without their formats.
    QCOMPARE(ClipControl::charactersOf(*f.store.previewStringAtIndex(9, false)), QStringLiteral("oldest"));
    QCOMPARE(ClipControl::charactersOf(*f.store.previewStringAtIndex(10, true)), QStringLiteral("middle"));
    // The button title is the plain preview text; the styled preview of a
    // clip with string and RTF comes from the RTF.
    QCOMPARE(f.store.stringForIndex(10).value_or(QString()), QStringLiteral("middle"));
    // The RTF supplies the characters of the title, while the description below prefers the
    // string, so one clip has two different texts.
    QCOMPARE(f.store.stringForIndex(11).value_or(QString()), QStringLiteral("Red text"));
    QCOMPARE(f.store.stringForDict(f.store.clipAtIndex(11), 25), QStringLiteral("newest"));
    const auto plain = f.store.previewStringAtIndex(11, true);
    // Looks for the property itself and not for a colour, since a format without a foreground
    // would still report some default brush.
    QVERIFY(!formatOf(*plain, QStringLiteral("Red"))->hasProperty(QTextFormat::ForegroundBrush));
    const auto styled = f.store.previewStringAtIndex(11, false);
    QCOMPARE(formatOf(*styled, QStringLiteral("Red"))->foreground().color(), QColor(255, 0, 0));
}

// With no clips, each query for the current clip has to answer with nothing instead of indexing
// into an empty list.
void TestDescriptions::emptySelection()
{
    StoreFixture f;
    f.store.saveClips();
    QVERIFY(f.store.types().isEmpty());
    QVERIFY(!f.store.currentDict());
    QVERIFY(!f.store.currentDate());
    QVERIFY(!f.store.currentString());
    QVERIFY(!f.store.currentDataForType(NSStringPboardType));
    // Unlike previewStringAtIndex, which gives null for an empty position, this returns a document
    // without text, so its callers need no null check here.
    const auto preview = f.store.previewString();
    QVERIFY(preview);
    QVERIFY(preview->isEmpty());
    // An invalid position gives a null image, whereas position 0 in dragImage gives a transparent
    // image of full size.
    QVERIFY(f.store.dragImageAt(-1).isNull());
}

void TestDescriptions::currentClip()
{
    StoreFixture f;
    f.store.addObjectToClips(StoreFixture::textRecord("first"));
    f.store.addObjectToClips(StoreFixture::record({NSTIFFPboardType, NSStringPboardType}, {"tiff", "  second"}));
    f.store.saveClips();
    // Selects the newest clip; the calls without a position argument below all refer to this
    // selection.
    f.store.pos(11);
    // The types come back in the order of the record, not in that of the catalogue, which would
    // put the string first.
    QCOMPARE(f.store.types(), (QStringList{NSTIFFPboardType, NSStringPboardType}));
    QCOMPARE(f.store.currentDataForType(NSTIFFPboardType).value_or(QByteArray()), QByteArray("tiff"));
    // The current string is the trimmed preview text: the two leading blanks of "  second" are
    // gone.
    QCOMPARE(f.store.currentString().value_or(QString()), QStringLiteral("second"));
    QCOMPARE(ClipControl::charactersOf(*f.store.previewString()), QStringLiteral("second"));
    QVERIFY(f.store.currentDate().has_value());
    QCOMPARE(*f.store.currentDate(), plistLookup(f.store.clips().last(), QStringLiteral("date")).date());
    QCOMPARE(f.store.currentDict(), f.store.clips().last());
    // One position lower is the next older clip, and the queries follow the new selection at once.
    f.store.pos(10);
    QCOMPARE(f.store.types(), QStringList{NSStringPboardType});
    QCOMPARE(f.store.currentString().value_or(QString()), QStringLiteral("first"));
}

void TestDescriptions::customTitles()
{
    StoreFixture f;
    f.store.clips() << StoreFixture::textRecord("computed");
    f.store.saveClips();
    // Created after the first save, so the spy counts only the saves caused by setting titles.
    QSignalSpy saved(&f.store, &ClipControl::clipsSaved);
    // 2000 characters are far beyond the 500 kept in a preview, which shows that a custom title is
    // returned uncut.
    const QString longTitle(2000, u't');
    f.store.setPreviewString(longTitle, 11);
    // Setting a title saves the clips by itself, once; the caller need not do so.
    QCOMPARE(saved.count(), 1);
    QCOMPARE(f.store.stringForIndex(11).value_or(QString()), longTitle);
    // The description and the preview text stay the clip's own.
    QCOMPARE(f.store.stringForDict(f.store.clipAtIndex(11), 25), QStringLiteral("computed"));
    // A null title removes the key from the record. Storing an empty title instead would hide the
    // computed one that is expected to return.
    f.store.setPreviewString(QString(), 11);
    QVERIFY(!f.store.clipAtIndex(11)->contains(ZediDirezEvirereZeradeZuzaDeru));
    QCOMPARE(f.store.stringForIndex(11).value_or(QString()), QStringLiteral("computed"));
    // Empty positions are left alone and nothing is saved.
    saved.clear();
    // With one clip only position 11 is filled, so 3 is empty and -1 is out of range.
    f.store.setPreviewString(QStringLiteral("x"), 3);
    f.store.setPreviewString(QStringLiteral("x"), -1);
    QCOMPARE(saved.count(), 0);
}

// The inner block destroys the first store before the second one starts, so the title can reach
// the second only through the saved files.
void TestDescriptions::customTitleSurvivesRestart()
{
    {
        StoreFixture f;
        f.store.init();
        // Clears whatever init() left in the list, so that the one record added next is certain to
        // be at position 11.
        f.store.clips().clear();
        f.store.clips() << StoreFixture::textRecord("text");
        f.store.saveClips();
        f.store.setPreviewString(QStringLiteral("My title"), 11);
    }
    StoreFixture again;
    again.store.init();
    QCOMPARE(again.store.stringForIndex(11).value_or(QString()), QStringLiteral("My title"));
}

void TestDescriptions::trellionUsedOnlyFromTheResources()
{
    const ClipRecord menu = StoreFixture::record({IBMenuItemPboardType}, {"m"});
    {
        // The stand-in plug-in lies in the resource folder beside this test.
        StoreFixture f;
        QVERIFY(f.store.loadTrellion());
        QVERIFY(f.store.trellion());
        QCOMPARE(f.store.shortFromTrellionForType(IBMenuItemPboardType, menu),
                 QStringLiteral("stand-in IBMenuItemPboardType (m)"));
        f.store.clips() << menu;
        f.store.saveClips();
        QCOMPARE(f.store.stringForIndex(11).value_or(QString()),
                 QStringLiteral("IBMenuItem: stand-in IBMenuItemPboardType (m)"));
        // Takes no record, so the data echoed as (m) comes from the store's own clip.
        QCOMPARE(f.store.fromTrellionForType(IBMenuItemPboardType),
                 QStringLiteral("stand-in preview IBMenuItemPboardType (m)"));
    }

    // Taken out of the folder (and put in the current folder instead, where
    // the store must never look), it is not used.
    const QString bundle = QCoreApplication::applicationDirPath() + QStringLiteral("/Resources/Trellion.bundle");
    const QString aside = QDir::currentPath() + QStringLiteral("/Trellion.bundle");
    // QFile::copy does not overwrite, so a copy left by an earlier run is accepted too; what
    // matters is that a plug-in lies in the current folder.
    QVERIFY(QFile::copy(bundle, aside) || QFile::exists(aside));
    QVERIFY(QFile::rename(bundle, bundle + QStringLiteral(".aside")));
    // A failed QVERIFY returns from the function at once. The destructor still runs then and puts
    // the plug-in back for the tests that follow.
    struct PutBack {
        QString bundle, aside;
        ~PutBack()
        {
            QFile::rename(bundle + QStringLiteral(".aside"), bundle);
            QFile::remove(aside);
        }
    } putBack{bundle, aside};
    // Declared after putBack, so this store is destroyed before the files are moved back. It must
    // find nothing although an earlier store loaded the plug-in, so the result is not shared
    // between stores.
    StoreFixture f;
    QVERIFY(!f.store.loadTrellion());
    QVERIFY(!f.store.trellion());
    QCOMPARE(f.store.shortFromTrellionForType(IBMenuItemPboardType, menu), QStringLiteral("No Preview"));
    f.store.clips() << menu;
    f.store.saveClips();
    QCOMPARE(f.store.fromTrellionForType(IBMenuItemPboardType), QStringLiteral("No Preview"));
    // Without the plug-in the store still adds its own label, and the fixed text takes the place
    // of the plug-in's answer.
    QCOMPARE(f.store.stringForIndex(11).value_or(QString()), QStringLiteral("IBMenuItem: No Preview"));
}

// A plug-in built for another version of its header is refused (and let
// go of). The plug-in of this version is loaded once: taken away after its
// first use it still answers.
void TestDescriptions::trellionLoadedOnceAndOfItsOwnVersion()
{
    const ClipRecord menu = StoreFixture::record({IBMenuItemPboardType}, {"m"});
    const QString bundle = QCoreApplication::applicationDirPath() + QStringLiteral("/Resources/Trellion.bundle");
    const QString old = QCoreApplication::applicationDirPath() + QStringLiteral("/TrellionOld/Trellion.bundle");
    const QString aside = bundle + QStringLiteral(".aside");
    // Created before the first rename, so it covers a failure at any later step. It acts only if
    // the set-aside file exists, and removes what lies at the usual path first because
    // QFile::rename does not replace an existing file.
    struct PutBack {
        QString bundle, aside;
        ~PutBack()
        {
            if (QFile::exists(aside)) {
                QFile::remove(bundle);
                QFile::rename(aside, bundle);
            }
        }
    } putBack{bundle, aside};

    QVERIFY(QFile::rename(bundle, aside));
    QVERIFY(QFile::copy(old, bundle));
    {
        StoreFixture f;
        // Has to exist before loadTrellion() is called, since the refusal is reported on the
        // standard error output during that call.
        FileFaults::StderrCapture said;
        QVERIFY(!f.store.loadTrellion());
        QVERIFY(!f.store.trellion());
        const QByteArray text = said.text();
        // The message must carry the error mark and the version the rejected plug-in was built
        // for; on failure the captured text is printed.
        QVERIFY2(text.contains("[-] ") && text.contains("version 1"), text.constData());
        QCOMPARE(f.store.shortFromTrellionForType(IBMenuItemPboardType, menu), QStringLiteral("No Preview"));
    }
    QVERIFY(QFile::remove(bundle));
    QVERIFY(QFile::rename(aside, bundle));

    StoreFixture f;
    // No call to loadTrellion() comes first: asking for a description loads the plug-in on demand.
    QCOMPARE(f.store.shortFromTrellionForType(IBMenuItemPboardType, menu),
             QStringLiteral("stand-in IBMenuItemPboardType (m)"));
    // From here on nothing lies at the usual path, so a second attempt to load would fail and give
    // "No Preview". The same answer as before shows that this store keeps what it loaded. The
    // destructor of putBack restores the file.
    QVERIFY(QFile::rename(bundle, aside));
    QCOMPARE(f.store.shortFromTrellionForType(IBMenuItemPboardType, menu),
             QStringLiteral("stand-in IBMenuItemPboardType (m)"));
}

void TestDescriptions::dragImage()
{
    StoreFixture f;
    f.store.clips() << StoreFixture::record({NSRTFPboardType}, {redRtf});
    f.store.saveClips();
    const QImage image = f.store.dragImageAt(11);
    QCOMPARE(image.size(), QSize(178, 280));
    QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);

    // Transparent ground; the text sits on the bottom edge, in red.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(177, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(177, 279)), 0);
    // The extremes start outside the image, at -1 and 280, so the first painted pixel replaces
    // both.
    int textPixels = 0, redPixels = 0, lowestRow = -1, highestRow = 280;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 0)
                continue;
            ++textPixels;
            lowestRow = qMax(lowestRow, y);
            highestRow = qMin(highestRow, y);
            // Faint pixels at the edges of letters are left out of the colour check: with
            // premultiplied storage, a low alpha leaves too few steps to recover the colour
            // exactly.
            if (c.alpha() > 128) {
                QVERIFY2(c.red() > 200 && c.green() < 60 && c.blue() < 60,
                         qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(c.name(QColor::HexArgb))));
                ++redPixels;
            }
        }
    }
    QVERIFY(textPixels > 50);
    QVERIFY(redPixels > 20);
    // One line of 18-point text at the bottom, nothing in the upper part.
    QVERIFY2(lowestRow > 250, qPrintable(QString::number(lowestRow)));
    QVERIFY2(highestRow > 220, qPrintable(QString::number(highestRow)));

    // An empty position: a transparent image.
    const QImage empty = f.store.dragImageAt(0);
    // The size does not depend on there being a clip, and the pixel tested lies in the area where
    // text would be drawn.
    QCOMPARE(empty.size(), QSize(178, 280));
    QCOMPARE(empty.pixel(89, 270), 0u);
}

void TestDescriptions::dragImageCutsLongText()
{
    StoreFixture f;
    // More lines than fit the image's height, the last one wider than the
    // image (the preview text keeps 500 characters).
    QByteArray lines;
    // Adds two characters at a time and stops at 420, which is 210 lines; at more than two pixels
    // a line they cannot fit into 280. With the 64 characters of the last line the text has 484,
    // below the limit of 500, so the last line survives whole.
    while (lines.size() < 420)
        lines += "x\n";
    lines += "a last line with enough words to be wider than the drag image is";
    f.store.clips() << StoreFixture::textRecord(lines.constData());
    f.store.saveClips();
    const QImage image = f.store.dragImageAt(11);
    QCOMPARE(image.size(), QSize(178, 280));
    // The text grows upwards from the bottom edge: the first lines are cut
    // off at the top, the last, unwrapped line is cut at the right edge.
    int topInk = 0, rightInk = 0;
    // Adds up the alpha in the top 20 rows. Any ink there means that the text fills the full
    // height and was not shortened to the lines that fit.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 178; ++x)
            topInk += qAlpha(image.pixel(x, y));
    // Does the same for the last 8 columns, which the short "x" lines do not reach, so ink there
    // comes from the long line.
    for (int y = 0; y < 280; ++y)
        for (int x = 170; x < 178; ++x)
            rightInk += qAlpha(image.pixel(x, y));
    QVERIFY(rightInk > 0);
    QVERIFY(topInk > 0);
}

// Supplies main() with the application object that fonts and text drawing need. The moc file is
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestDescriptions)
#include "tst_descriptions.moc"
