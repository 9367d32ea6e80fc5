// The RTF reader: text and looks of RTF written by LibreOffice and by the
// Cocoa text system, hand-made tricky input, and malformed input that must
// neither crash nor hang.
#include "RtfReader.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QtTest>

namespace {

// Reads a fixture as raw bytes, since RTF escapes depend on exact byte values. The result type
// rules out QVERIFY, which leaves a function without a value, so a missing file ends the whole run
// through qFatal instead of passing on as an empty input.
QByteArray fixture(const QString &name)
{
    // DESCRIPTIONS_FIXTURES has to be a string literal itself: the compiler joins it with the path
    // that follows.
    QFile file(QStringLiteral(DESCRIPTIONS_FIXTURES "/rtf/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// The characters of a document with one kind of line end, as the store
// hands them out.
QString characters(const QTextDocument &document)
{
    QString text = document.toRawText();
    // Each replacement swaps one character for one, so an index into the result is also a position
    // in the document. libreOfficeTableAndList() relies on that.
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    return text;
}

// The format of the fragment that holds the given text.
std::optional<QTextCharFormat> formatOf(const QTextDocument &document, const QString &text)
{
    // Walks the blocks and their fragments in document order and returns the first match. A
    // fragment is a run of one format, so a text that spans two looks is not found and gives
    // nullopt; search for words that lie inside one run and do not occur earlier.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.text().contains(text))
                return fragment.charFormat();
        }
    }
    return std::nullopt;
}

// The first family is the one asked for, any others are substitutes. A format without families
// gives an empty string, so a comparison fails with a readable message.
QString family(const QTextCharFormat &format)
{
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.first();
}

} // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name plus _data,
// once for each row. A new test therefore needs its declaration here, and a renamed one needs both
// names changed.
class TestRtf : public QObject
{
    Q_OBJECT

private slots:
    void plainText_data();
    void plainText();
    // Shares the rows of plainText(), so a row added there holds both readers to the same expected
    // text.
    void documentMatchesPlainText_data() { plainText_data(); }
    void documentMatchesPlainText();
    void notRtf_data();
    void notRtf();
    void libreOfficeAttributes();
    void libreOfficeTableAndList();
    void libreOfficeScriptsLinksAndFonts();
    void cocoaAttributes();
    void groupsRestoreLooks();
    void colourTableAuto();
    void malformedInputs_data();
    void malformedInputs();
    void deepNestingIsBounded();
    void insertsAtCursor();
    void savedFuzzInputs();
};

// Each row is an RTF input and the exact text expected from it, with "\n" for paragraph ends and
// line breaks alike. Fixture files come first, then small inputs that isolate one rule, so a
// failing small row points at the cause of a failing fixture.
void TestRtf::plainText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // The line end after the last line is part of the expectation, while the cocoa row has none. A
    // reader that trimmed or added a final line end in every case would fail one of the two.
    QTest::newRow("libreoffice styled") << fixture(QStringLiteral("libreoffice-styled.rtf"))
        << QStringLiteral("Red serif heading\n"
                          "Plain words, bold words, italic words and underlined words.\n"
                          "Blue mono code then caf\u00e9 cr\u00e8me \u2014 na\u00efve \u20ac5 "
                          "\u201cquoted\u201d\n"
                          "Greek \u03b1\u03b2\u03b3 and Cyrillic \u0416\u0438\u0437\u043d\u044c "
                          "and emoji \U0001F600\n"
                          "tab\there\nsecond line\n");
    QTest::newRow("libreoffice table and list")
        << fixture(QStringLiteral("libreoffice-table-list.rtf"))
        << QStringLiteral("\u2022\tfirst item\n\u2022\tsecond marked item\n"
                          "A1\tB1\nA2\tB2\ncentred x2 H2O\n");
    // The three below were written by LibreOffice from the sources in
    // rtf/sources/ (soffice --headless --convert-to rtf).
    QTest::newRow("libreoffice scripts") << fixture(QStringLiteral("libreoffice-scripts.rtf"))
        << QStringLiteral("Greek: \u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u03ba\u03cc\u03c3\u03bc\u03b5\n"
                          "Cyrillic: \u0421\u044a\u0435\u0448\u044c \u0436\u0435 \u0435\u0449\u0451 "
                          "\u044d\u0442\u0438\u0445 \u043c\u044f\u0433\u043a\u0438\u0445 "
                          "\u0444\u0440\u0430\u043d\u0446\u0443\u0437\u0441\u043a\u0438\u0445 "
                          "\u0431\u0443\u043b\u043e\u043a\n"
                          "CJK: \u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8 \u4e2d\u6587 "
                          "\ud55c\uad6d\uc5b4\n"
                          "Emoji: \U0001F600 \U0001F389 \U0001F44D\U0001F3FD done\n"
                          "Mixed: caf\u00e9 na\u00efve \u2013 \u201cquotes\u201d \u20ac \u2713\n");
    // List markers are expected as ordinary text, with the blank before the number and the tab
    // after it. The outer numbering goes on with 3 after the nested bullets.
    QTest::newRow("libreoffice lists, links and a table")
        << fixture(QStringLiteral("libreoffice-lists-links.rtf"))
        << QStringLiteral("See the manual for details.\n"
                          " 1.\tAlpha\n 2.\tBeta\n\u2022\tnested one\n\u2022\tnested two\n 3.\tGamma\n"
                          "Name\tCity\tScore\n"
                          "Ana\t\u0391\u03b8\u03ae\u03bd\u03b1\t10\n"
                          "Boris\t\u041c\u043e\u0441\u043a\u0432\u0430\t7\n"
                          "After the table.\n");
    QTest::newRow("libreoffice styles") << fixture(QStringLiteral("libreoffice-styles.rtf"))
        << QStringLiteral("Big green bold then mono small and underlined italic.\n"
                          "Col1\tCol2\nnext line\n \u2022\tbullet one\n \u2022\tbullet two\n"
                          "Link: example site end\n");
    QTest::newRow("cocoa textedit") << fixture(QStringLiteral("cocoa-textedit.rtf"))
        << QStringLiteral("Hello red words and bold,\nitalic, under and green courier\n"
                          "\u20ac \u201cquoted\u201d \u2026 end");
    QTest::newRow("mac roman") << fixture(QStringLiteral("mac-roman.rtf"))
        << QStringLiteral("Caf\u00e9 \u2022 na\u00efve\n");
    QTest::newRow("unicode fallback and code pages") << fixture(QStringLiteral("unicode-fallback.rtf"))
        << QStringLiteral("one\u20actwo\u20acthree\u20acfour\U0001F600 five\n"
                          "\u0416\u0438\u0437\u043d\u044c\n"
                          "skip link text after\n"
                          "tab\tx\ny\u00a0z{}\\");

    // Hand-made cases, one rule each.
    QTest::newRow("empty document") << QByteArray("{\\rtf1}") << QString();
    // Blanks and line ends before the opening brace are accepted; other text in front is not, as
    // the html row of notRtf_data() shows.
    QTest::newRow("leading white space") << QByteArray(" \r\n{\\rtf1 a}") << QStringLiteral("a");
    // One blank after a control word ends the word and is swallowed. Of the two blanks here the
    // second is text, hence " two".
    QTest::newRow("control word delimiter") << QByteArray("{\\rtf1\\b  two}") << QStringLiteral(" two");
    QTest::newRow("source line ends are not text") << QByteArray("{\\rtf1 a\r\nb\nc}")
                                                   << QStringLiteral("abc");
    // A backslash right before a line end acts like \par, in contrast to the bare line ends of the
    // row above, which vanish.
    QTest::newRow("backslash line end is a paragraph") << QByteArray("{\\rtf1 a\\\nb}")
                                                        << QStringLiteral("a\nb");
    QTest::newRow("ansicpg 1252 bytes") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 \\'80\\'e9\\'9c}")
                                        << QStringLiteral("\u20ac\u00e9\u0153");
    // Byte 8e is é in Mac Roman but Ž in code page 1252, so the result shows which table was used
    // for an unescaped byte.
    QTest::newRow("raw 8-bit bytes use the code page") << QByteArray("{\\rtf1\\mac caf\x8e}")
                                                       << QStringLiteral("caf\u00e9");
    // The same byte is read twice: under \f0 the font's charset wins and gives é, under \f1, which
    // names no charset, the document's \ansi applies and gives Ž.
    QTest::newRow("font charset 77 is mac roman")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset77 Geneva;}{\\f1 Arial;}}\\f0\\'8e\\f1\\'8e}")
        << QStringLiteral("\u00e9\u017d");
    QTest::newRow("cpg on a font") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\cpg1251 X;}}\\f0\\'c6}")
                                   << QStringLiteral("\u0416");
    QTest::newRow("uc default skips one byte") << QByteArray("{\\rtf1 \\u233e}") << QStringLiteral("\u00e9");
    QTest::newRow("uc0 skips nothing") << QByteArray("{\\rtf1\\uc0\\u233e}") << QStringLiteral("\u00e9e");
    // A hex escape counts as one item, not as four characters: \'e9 and "x" are dropped, "y"
    // stays.
    QTest::newRow("uc2 skips a hex escape and a byte") << QByteArray("{\\rtf1\\uc2\\u233\\'e9xy}")
                                                       << QStringLiteral("\u00e9y");
    // The control word \tab is the one fallback item here, so no tab appears, and its delimiting
    // blank goes with it.
    QTest::newRow("uc counts a control word") << QByteArray("{\\rtf1\\u233\\tab x}")
                                              << QStringLiteral("\u00e9x");
    // Three items are due, but the group closes before one is read. The closing brace cancels the
    // rest, otherwise the "x" would be lost.
    QTest::newRow("fallback ends at a group end") << QByteArray("{\\rtf1\\uc3{\\u233}x}")
                                                  << QStringLiteral("\u00e9x");
    QTest::newRow("uc is scoped to the group") << QByteArray("{\\rtf1{\\uc0 a}\\u233e}")
                                               << QStringLiteral("a\u00e9");
    QTest::newRow("negative u") << QByteArray("{\\rtf1\\u-3913?}") << QStringLiteral("\uf0b7");
    // \* marks a group that a reader may skip when it does not know the word. The nested group
    // must go too, and the "d" after it must still be read.
    QTest::newRow("star destination skipped") << QByteArray("{\\rtf1 a{\\*\\foo b{c}}d}")
                                              << QStringLiteral("ad");
    // These groups carry no \* mark, so the reader has to know their names to keep their contents
    // out of the text.
    QTest::newRow("known destinations skipped")
        << QByteArray("{\\rtf1{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}{\\pict 0a0b}"
                      "{\\header H}{\\footnote F}x}")
        << QStringLiteral("x");
    QTest::newRow("font and colour tables are no text")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}x}")
        << QStringLiteral("x");
    // The three bytes after the delimiting blank are a closing brace, an opening brace and a
    // backslash. They must be passed over by count: read as RTF, the first would end the document.
    // The last brace is the real end.
    QTest::newRow("bin data skipped") << QByteArray("{\\rtf1 a\\bin3 }{\\}")
                                      << QStringLiteral("a");
    QTest::newRow("upr reads the unicode twin")
        << QByteArray("{\\rtf1{\\upr{ansi}{\\*\\ud{uni}}}}") << QStringLiteral("uni");
    QTest::newRow("escaped braces and backslash") << QByteArray("{\\rtf1 \\{\\}\\\\}")
                                                  << QStringLiteral("{}\\");
    // Ten controls give nine characters: \- only marks a place where a word may be divided and
    // adds nothing.
    QTest::newRow("special characters")
        << QByteArray("{\\rtf1\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~\\_\\-}")
        << QStringLiteral("\u2014\u2013\u2022\u2018\u2019\u201c\u201d\u00a0\u2011");
    QTest::newRow("par line tab") << QByteArray("{\\rtf1 a\\par b\\line c\\tab d}")
                                  << QStringLiteral("a\nb\nc\td");
    // The brace that matches the first one ends the document, so neither the loose "b" nor the
    // later group counts.
    QTest::newRow("text after the document is ignored") << QByteArray("{\\rtf1 a}b{c}")
                                                        << QStringLiteral("a");
    // Hiding works both by group and by switch: "hidden" and "e" end with their groups, while "c"
    // is hidden until \v0.
    QTest::newRow("hidden text is not shown")
        << QByteArray("{\\rtf1 a{\\v hidden}b\\v c\\v0 d{\\webhidden e}f}") << QStringLiteral("abdf");
    QTest::newRow("hidden text takes its fallback along")
        << QByteArray("{\\rtf1 a\\v\\u233\\'e9\\'e9\\v0 b}") << QStringLiteral("ab");
    // A tab belongs between cells, so the one after the last cell before \row must not appear.
    // Empty cells still hold their column: C, empty, E gives two tabs in a row, and a row that
    // opens with an empty cell starts with a tab.
    QTest::newRow("cells: tabs between, none at the row end")
        << QByteArray("{\\rtf1 A\\cell B\\cell\\row C\\cell\\cell E\\cell\\row\\cell G\\cell\\row}")
        << QStringLiteral("A\tB\nC\t\tE\n\tG\n");
    // The numbers 12 and -3 belong to the unknown words, and the blank after each is its
    // delimiter; none of that may reach the text.
    QTest::newRow("unknown control words are dropped") << QByteArray("{\\rtf1\\foo12 a\\bar-3 b}")
                                                       << QStringLiteral("ab");
}

void TestRtf::plainText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    const std::optional<QString> text = RtfReader::readPlainText(rtf);
    // An empty document gives an empty string, which is still a value; nullopt is kept for input
    // that is not RTF. The check also guards the dereference below.
    QVERIFY(text.has_value());
    QCOMPARE(*text, expected);
}

void TestRtf::documentMatchesPlainText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    const auto document = RtfReader::readDocument(rtf);
    QVERIFY(document);
    QCOMPARE(characters(*document), expected);
}

// Inputs that must be refused: the opening brace and the complete \rtf word are both needed, and
// they have to stand at the start.
void TestRtf::notRtf_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("plain text") << QByteArray("hello");
    QTest::newRow("rtf without group") << QByteArray("\\rtf1 hello");
    QTest::newRow("truncated header") << QByteArray("{\\rt");
    QTest::newRow("html") << QByteArray("<html>{\\rtf1}</html>");
}

void TestRtf::notRtf()
{
    QFETCH(QByteArray, bytes);
    // The quick check and the three readers must refuse the same bytes, so that a caller may use
    // any one of them to decide.
    QVERIFY(!RtfReader::looksLikeRtf(bytes));
    QVERIFY(!RtfReader::readPlainText(bytes).has_value());
    QVERIFY(!RtfReader::readDocument(bytes));
    QTextDocument document;
    QTextCursor cursor(&document);
    QVERIFY(!RtfReader::read(bytes, cursor));
    // A refused read must leave the target document as it was.
    QVERIFY(document.isEmpty());
}

void TestRtf::libreOfficeAttributes()
{
    const auto document = RtfReader::readDocument(fixture(QStringLiteral("libreoffice-styled.rtf")));
    QVERIFY(document);

    const auto heading = formatOf(*document, QStringLiteral("Red serif heading"));
    QVERIFY(heading);
    QCOMPARE(heading->foreground().color(), QColor(0xc0, 0, 0));
    QCOMPARE(family(*heading), QStringLiteral("DejaVu Serif"));
    QCOMPARE(heading->fontPointSize(), 14.0);
    QVERIFY(heading->fontWeight() != QFont::Bold);

    const auto plain = formatOf(*document, QStringLiteral("Plain words"));
    QVERIFY(plain);
    // The property is tested, not the colour: a format without a foreground still reports black,
    // so a colour check could not tell "no colour" from explicit black.
    QVERIFY(!plain->hasProperty(QTextFormat::ForegroundBrush));
    QCOMPARE(plain->fontPointSize(), 12.0);
    // \plain falls back to the default font of \deff3.
    QCOMPARE(family(*plain), QStringLiteral("DejaVu Serif"));

    const auto bold = formatOf(*document, QStringLiteral("bold words"));
    QVERIFY(bold);
    // fontWeight() returns an int and QCOMPARE wants both sides of one type, hence the cast of the
    // enum value.
    QCOMPARE(bold->fontWeight(), int(QFont::Bold));
    QVERIFY(!bold->fontItalic());

    const auto italic = formatOf(*document, QStringLiteral("italic words"));
    QVERIFY(italic);
    QVERIFY(italic->fontItalic());
    QVERIFY(italic->fontWeight() != QFont::Bold);

    const auto underlined = formatOf(*document, QStringLiteral("underlined words"));
    QVERIFY(underlined);
    QVERIFY(underlined->fontUnderline());

    const auto mono = formatOf(*document, QStringLiteral("Blue mono code"));
    QVERIFY(mono);
    QCOMPARE(mono->foreground().color(), QColor(0, 0, 255));
    QCOMPARE(family(*mono), QStringLiteral("DejaVu Sans Mono"));
}

void TestRtf::libreOfficeScriptsLinksAndFonts()
{
    const auto scripts = RtfReader::readDocument(fixture(QStringLiteral("libreoffice-scripts.rtf")));
    QVERIFY(scripts);
    const auto greek = formatOf(*scripts, QStringLiteral("\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1"));
    QVERIFY(greek);
    QCOMPARE(greek->fontWeight(), int(QFont::Bold));
    const auto cyrillic = formatOf(*scripts, QStringLiteral("\u0421\u044a\u0435\u0448\u044c"));
    QVERIFY(cyrillic);
    QVERIFY(cyrillic->fontItalic());
    const auto japanese = formatOf(*scripts, QStringLiteral("\u65e5\u672c\u8a9e"));
    QVERIFY(japanese);
    QCOMPARE(japanese->foreground().color(), QColor(255, 0, 0));
    // The text after the red run has no colour of its own again.
    const auto chinese = formatOf(*scripts, QStringLiteral("\u4e2d\u6587"));
    QVERIFY(chinese);
    QVERIFY(!chinese->hasProperty(QTextFormat::ForegroundBrush));

    const auto links = RtfReader::readDocument(fixture(QStringLiteral("libreoffice-lists-links.rtf")));
    QVERIFY(links);
    // A hyperlink shows its text in the link style; the address stays hidden.
    QVERIFY(!links->toPlainText().contains(QStringLiteral("example.org")));
    const auto link = formatOf(*links, QStringLiteral("the manual"));
    QVERIFY(link);
    QVERIFY(link->fontUnderline());
    QCOMPARE(link->foreground().color(), QColor(0, 0, 0x80));
    // The tab is part of the searched text, so both header cells and the tab between them must lie
    // in one bold fragment. A tab inserted with another look would split the run and fail here.
    const auto header = formatOf(*links, QStringLiteral("Name\tCity"));
    QVERIFY(header);
    QCOMPARE(header->fontWeight(), int(QFont::Bold));

    const auto styles = RtfReader::readDocument(fixture(QStringLiteral("libreoffice-styles.rtf")));
    QVERIFY(styles);
    const auto green = formatOf(*styles, QStringLiteral("green bold"));
    QVERIFY(green);
    QCOMPARE(green->foreground().color(), QColor(0, 0x80, 0));
    QCOMPARE(green->fontPointSize(), 18.0);
    QCOMPARE(green->fontWeight(), int(QFont::Bold));
    QCOMPARE(family(*green), QStringLiteral("Liberation Serif"));
    const auto mono = formatOf(*styles, QStringLiteral("mono small"));
    QVERIFY(mono);
    QCOMPARE(family(*mono), QStringLiteral("Liberation Mono"));
    QCOMPARE(mono->fontPointSize(), 9.0);
    const auto underlined = formatOf(*styles, QStringLiteral("underlined italic"));
    QVERIFY(underlined);
    QVERIFY(underlined->fontUnderline());
    QVERIFY(underlined->fontItalic());
    // The bold of the earlier green words must not reach this run.
    QVERIFY(underlined->fontWeight() != QFont::Bold);
}

void TestRtf::libreOfficeTableAndList()
{
    const auto document = RtfReader::readDocument(fixture(QStringLiteral("libreoffice-table-list.rtf")));
    QVERIFY(document);
    const auto marked = formatOf(*document, QStringLiteral("marked"));
    QVERIFY(marked);
    QCOMPARE(marked->background().color(), QColor(255, 255, 0));
    const auto struck = formatOf(*document, QStringLiteral("B2"));
    QVERIFY(struck);
    QVERIFY(struck->fontStrikeOut());
    // "x" and "2" of x², "H", "2" and "O" of H₂O are runs of their own.
    QTextBlock centred = document->findBlock(characters(*document).indexOf(QStringLiteral("centred")));
    // The block is found by text index, which works because characters() keeps positions. Were the
    // word missing, the index would be -1 and the invalid block would fail this comparison.
    QCOMPARE(centred.blockFormat().alignment(), Qt::AlignHCenter);
    bool sawSuper = false, sawSub = false;
    // Collects over the whole line whether each alignment occurs; which characters carry it is not
    // checked.
    for (auto it = centred.begin(); !it.atEnd(); ++it) {
        const auto alignment = it.fragment().charFormat().verticalAlignment();
        sawSuper |= alignment == QTextCharFormat::AlignSuperScript;
        sawSub |= alignment == QTextCharFormat::AlignSubScript;
    }
    QVERIFY(sawSuper);
    QVERIFY(sawSub);
    // The list paragraphs before it stay left-aligned.
    QCOMPARE(document->begin().blockFormat().alignment(), Qt::AlignLeft);
}

void TestRtf::cocoaAttributes()
{
    const auto document = RtfReader::readDocument(fixture(QStringLiteral("cocoa-textedit.rtf")));
    QVERIFY(document);
    const auto hello = formatOf(*document, QStringLiteral("Hello"));
    QVERIFY(hello);
    QCOMPARE(family(*hello), QStringLiteral("Helvetica"));
    // The hint lets Qt choose a similar face on a machine that has no Helvetica.
    QCOMPARE(hello->fontStyleHint(), QFont::SansSerif);
    // \cf0 with an empty first entry is the default colour: no foreground.
    QVERIFY(!hello->hasProperty(QTextFormat::ForegroundBrush));

    const auto red = formatOf(*document, QStringLiteral("red words"));
    QVERIFY(red);
    QCOMPARE(red->foreground().color(), QColor(255, 0, 0));

    const auto green = formatOf(*document, QStringLiteral("green courier"));
    QVERIFY(green);
    QCOMPARE(green->foreground().color(), QColor(0, 128, 0));
    QCOMPARE(family(*green), QStringLiteral("Courier"));
    QCOMPARE(green->fontPointSize(), 18.0);

    const auto under = formatOf(*document, QStringLiteral("under"));
    // The && matters: an empty optional must not be dereferenced when the text is not found.
    QVERIFY(under && under->fontUnderline());
    const auto afterUnder = formatOf(*document, QStringLiteral(" and "));
    QVERIFY(afterUnder && !afterUnder->fontUnderline());
}

// Sets five looks inside a group and checks that "c", right after the closing brace, has none of
// them. The colour table opens with an empty entry, so \cf1 is the blue one.
void TestRtf::groupsRestoreLooks()
{
    const auto document = RtfReader::readDocument(
        QByteArray("{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}a{\\b\\i\\ul\\cf1\\fs40 b}c}"));
    QVERIFY(document);
    QCOMPARE(characters(*document), QStringLiteral("abc"));
    const auto b = formatOf(*document, QStringLiteral("b"));
    QVERIFY(b);
    QCOMPARE(b->fontWeight(), int(QFont::Bold));
    QVERIFY(b->fontItalic() && b->fontUnderline());
    // \fs counts half points: 40 / 2 = 20.
    QCOMPARE(b->fontPointSize(), 20.0);
    QCOMPARE(b->foreground().color(), QColor(0, 0, 255));
    const auto c = formatOf(*document, QStringLiteral("c"));
    QVERIFY(c);
    QVERIFY(c->fontWeight() != QFont::Bold && !c->fontItalic() && !c->fontUnderline());
    // Without any \fs the size is 12 points, and the group's end has to bring that back.
    QCOMPARE(c->fontPointSize(), 12.0);
    QVERIFY(!c->hasProperty(QTextFormat::ForegroundBrush));
}

void TestRtf::colourTableAuto()
{
    // A colour table whose first entry is defined makes \cf0 that colour;
    // an index beyond the table is the default colour.
    const auto document = RtfReader::readDocument(
        QByteArray("{\\rtf1{\\colortbl\\red10\\green20\\blue30;}\\cf0 a\\cf7 b\\plain c}"));
    QVERIFY(document);
    // The table has no leading semicolon, so its only colour has index 0, unlike in
    // groupsRestoreLooks(), where index 0 is empty.
    QCOMPARE(formatOf(*document, QStringLiteral("a"))->foreground().color(), QColor(10, 20, 30));
    QVERIFY(!formatOf(*document, QStringLiteral("b"))->hasProperty(QTextFormat::ForegroundBrush));
}

// Broken input behind a valid {\rtf1 header. No expected text is given, because malformedInputs()
// only compares the two readers with each other.
void TestRtf::malformedInputs_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("fixture") << fixture(QStringLiteral("malformed.rtf"));
    QTest::newRow("unclosed") << QByteArray("{\\rtf1{{{{\\b text");
    QTest::newRow("backslash at end") << QByteArray("{\\rtf1 \\");
    QTest::newRow("hex at end") << QByteArray("{\\rtf1 \\'");
    QTest::newRow("bad hex") << QByteArray("{\\rtf1 \\'zz}");
    // The count fits neither 32 bits nor the bytes that are left, so it must be limited before the
    // position moves.
    QTest::newRow("huge bin") << QByteArray("{\\rtf1 \\bin99999999999 abc}");
    QTest::newRow("negative bin") << QByteArray("{\\rtf1 \\bin-5 abc}");
    // Parameters beyond the int range, and -2147483648, whose positive counterpart does not fit an
    // int.
    QTest::newRow("huge numbers") << QByteArray("{\\rtf1\\fs99999999999999\\cf-2147483648\\u-99999999999 x}");
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 }}}}}");
    QTest::newRow("long control word") << QByteArray("{\\rtf1\\") + QByteArray(10000, 'a') + "}";
    // The length is given because the constructor would otherwise stop at the zero byte: 11 bytes,
    // with the zero as the ninth.
    QTest::newRow("zero bytes") << QByteArray("{\\rtf1 a\0b}", 11);
    // Ends on the first byte of a two-byte character, inside a font entry, a font table and a
    // document that are all still open.
    QTest::newRow("font table without end")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset128 \\'82");
    // \'82 and \'a0 would form one character in Shift-JIS, but \b stands between them, so the
    // first byte waits for a partner that does not follow directly.
    QTest::newRow("dbcs cut by a control word")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset128 M;}}\\f0\\'82\\b\\'a0}");
    QTest::newRow("upr without ud") << QByteArray("{\\rtf1\\upr{a}{b}c}");
    QTest::newRow("star alone") << QByteArray("{\\rtf1\\* a}");
}

void TestRtf::malformedInputs()
{
    QFETCH(QByteArray, rtf);
    // Surviving is the test; the text must agree between the two readers.
    const auto document = RtfReader::readDocument(rtf);
    // The header is valid, so damage further on must still yield a document and a text, not a
    // refusal.
    QVERIFY(document);
    const auto text = RtfReader::readPlainText(rtf);
    QVERIFY(text);
    QCOMPARE(characters(*document), *text);
}

// Opens 100000 groups, enough to exhaust the stack of a reader that recursed for each one. Opening
// and closing braces must still pair up at any depth: otherwise the document would end before "
// after", or the bold would leak into it.
void TestRtf::deepNestingIsBounded()
{
    const QByteArray rtf = "{\\rtf1 " + QByteArray(100000, '{') + "\\b deep" + QByteArray(100000, '}') + " after}";
    const auto text = RtfReader::readPlainText(rtf);
    QVERIFY(text);
    QCOMPARE(*text, QStringLiteral("deep after"));
    const auto document = RtfReader::readDocument(rtf);
    QVERIFY(document);
    QCOMPARE(formatOf(*document, QStringLiteral("deep"))->fontWeight(), int(QFont::Bold));
    QVERIFY(formatOf(*document, QStringLiteral("after"))->fontWeight() != QFont::Bold);
}

// read() inserts at the cursor and leaves it behind the new text, with no paragraph break on
// either side; the two insertions around it would show either mistake.
void TestRtf::insertsAtCursor()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("before "));
    QVERIFY(RtfReader::read(QByteArray("{\\rtf1 \\b mid}"), cursor));
    cursor.insertText(QStringLiteral(" after"));
    QCOMPARE(document.toPlainText(), QStringLiteral("before mid after"));
}

void TestRtf::savedFuzzInputs()
{
    // Inputs that once failed under the fuzzer, read the way the fuzz
    // target reads them: both readers survive and agree.
    const QDir seeds(QStringLiteral(DESCRIPTIONS_FIXTURES "/fuzz/fuzz_rtf"));
    // Only files named crash-* are replayed. With none of them present the loop does nothing and
    // the test passes.
    const QStringList crashes = seeds.entryList({QStringLiteral("crash-*")}, QDir::Files);
    for (const QString &name : crashes) {
        QFile file(seeds.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The saved bytes lack the header. Without this prefix the readers would refuse them at
        // once and the parser would not be reached.
        const QByteArray rtf = "{\\rtf1 " + file.readAll();
        const auto text = RtfReader::readPlainText(rtf);
        const auto document = RtfReader::readDocument(rtf);
        // Names the input in the failure message, since the files are not separate rows.
        QVERIFY2(text && document, qPrintable(name));
        QCOMPARE(characters(*document), *text);
    }
}

// Supplies main() with the application object. The .moc include has to follow because a class with
// Q_OBJECT is defined in this source file, not in a header.
QTEST_MAIN(TestRtf)
#include "tst_rtf.moc"
