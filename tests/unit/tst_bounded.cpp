// Descriptions of huge and pathological clips: they read a bounded prefix of
// the data and still give the right text. The UTF-8 prefix, the HTML depth
// limit, a 50 MB text, 10,000-deep HTML and RTF, cut-off RTF, and the kept
// button titles.
#include "StoreFixture.h"

#include "HtmlDepthLimit.h"
#include "OfflineTextDocument.h"
#include "RtfReader.h"
#include "TextPrefix.h"

#include <QTextDocument>
#include <QtTest>

namespace {

using Types = QStringList;
using Data = QList<QByteArray>;

// About 50 MB of numbered lines with two- three- and four-byte characters,
// so that byte and character counts differ.
QByteArray hugeText(const QByteArray &lead = {})
{
    QByteArray text = lead;
    text.reserve(50 * 1024 * 1024 + 64);
    for (int line = 0; text.size() < 50 * 1024 * 1024; ++line)
        text += "Zeile " + QByteArray::number(line) + " \xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80\n";
    return text;
}

QByteArray nested(const QByteArray &open, const QByteArray &close, int depth, const QByteArray &inner)
{
    return open.repeated(depth) + inner + close.repeated(depth);
}

} // namespace

class TestBounded : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        for (const char *places : {"/Library", "/.local/share/tessaline", "/.config/tessaline"})
            QDir(qEnvironmentVariable("HOME") + QLatin1String(places)).removeRecursively();
    }

    void utf8Prefix_data();
    void utf8Prefix();
    void htmlDepth_data();
    void htmlDepth();
    void htmlDepthSafeOnGarbage();
    void hugeText();
    void hugeTextAfterBlanks();
    void deepHtml();
    void htmlWithinTheLimitKeepsItsText();
    void deepRtf();
    void cutOffRtf();
    void hugeRtf();
    void titlesAreKeptUntilTheRecordChanges();
};

void TestBounded::utf8Prefix_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<int>("from");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("short stays whole") << QByteArray("abc") << 10 << 0 << QByteArray("abc");
    QTest::newRow("ascii cut") << QByteArray("abcdef") << 4 << 0 << QByteArray("abcd");
    QTest::newRow("two-byte split") << QByteArray("a\xc3\xa4") << 2 << 0 << QByteArray("a");
    QTest::newRow("three-byte split after one") << QByteArray("a\xe2\x82\xac") << 2 << 0 << QByteArray("a");
    QTest::newRow("three-byte split after two") << QByteArray("a\xe2\x82\xac") << 3 << 0 << QByteArray("a");
    QTest::newRow("three-byte whole") << QByteArray("a\xe2\x82\xac" "b") << 4 << 0 << QByteArray("a\xe2\x82\xac");
    QTest::newRow("four-byte split") << QByteArray("\xf0\x9f\x98\x80x") << 3 << 0 << QByteArray();
    QTest::newRow("from an offset") << QByteArray("  \xc3\xa4\xc3\xa4") << 3 << 2 << QByteArray("\xc3\xa4");
    QTest::newRow("continuation bytes only") << QByteArray("\x80\x80\x80\x80\x80\x80") << 5 << 0
                                             << QByteArray("\x80\x80");
    QTest::newRow("nothing wanted") << QByteArray("abc") << 0 << 0 << QByteArray();
}

void TestBounded::utf8Prefix()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxBytes);
    QFETCH(int, from);
    QFETCH(QByteArray, expected);
    QCOMPARE(TextPrefix::utf8(bytes, maxBytes, from), expected);
}

void TestBounded::htmlDepth_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("maxDepth");
    QTest::addColumn<QString>("kept"); // what is left of the html
    const QString div = QStringLiteral("<div>");
    QTest::newRow("within the limit") << QStringLiteral("<div><b>x</b></div>") << 2
                                      << QStringLiteral("<div><b>x</b></div>");
    QTest::newRow("cut before the element too deep")
        << QStringLiteral("a<div><div><div>deep</div></div></div>b") << 2 << QStringLiteral("a<div><div>");
    QTest::newRow("closed elements do not count")
        << QStringLiteral("<div></div><div></div><div><span>x</span></div>") << 2
        << QStringLiteral("<div></div><div></div><div><span>x</span></div>");
    QTest::newRow("unknown elements nest") << QStringLiteral("<x><y><z>") << 2 << QStringLiteral("<x><y>");
    QTest::newRow("childless elements") << QStringLiteral("<div><br><img src=a><hr><meta><b>x") << 2
                                        << QStringLiteral("<div><br><img src=a><hr><meta><b>x");
    QTest::newRow("self-closed tags") << QStringLiteral("<div><x/><y a=b/><z>") << 1
                                      << QStringLiteral("<div><x/><y a=b/>");
    QTest::newRow("paragraphs do not nest") << QStringLiteral("<p>a<p>b<p>c<p>d") << 1
                                            << QStringLiteral("<p>a<p>b<p>c<p>d");
    QTest::newRow("list items do not nest") << QStringLiteral("<ul><li>a<li>b<li>c") << 2
                                            << QStringLiteral("<ul><li>a<li>b<li>c");
    QTest::newRow("a paragraph leaves inline elements of a paragraph")
        << QStringLiteral("<p><b><p><i><p><u><p>x") << 2 << QStringLiteral("<p><b><p><i><p><u><p>x");
    QTest::newRow("cells climb to their row")
        << QStringLiteral("<table><tr><td>a<td>b<tr><td>c<td>d") << 3
        << QStringLiteral("<table><tr><td>a<td>b<tr><td>c<td>d");
    QTest::newRow("a cell outside a table gets an implied table and row")
        << QStringLiteral("<div><td>x") << 3 << QStringLiteral("<div>");
    QTest::newRow("stray cells add implied tables") << QStringLiteral("<td></td></tr><td></td></tr><td>") << 4
                                                    << QStringLiteral("<td></td></tr><td></td></tr>");
    QTest::newRow("closing tags of nothing open") << QStringLiteral("</b></div><div><div>") << 1
                                                  << QStringLiteral("</b></div><div>");
    QTest::newRow("a closing tag closes what is inside") << QStringLiteral("<div><b><i></div><div><b>") << 3
                                                         << QStringLiteral("<div><b><i></div><div><b>");
    QTest::newRow("comments hold no elements") << QStringLiteral("<!-- <div><div><div> --><div>x") << 1
                                               << QStringLiteral("<!-- <div><div><div> --><div>x");
    QTest::newRow("declarations hold no elements") << QStringLiteral("<!DOCTYPE html><div>x") << 1
                                                   << QStringLiteral("<!DOCTYPE html><div>x");
    QTest::newRow("a closing tag inside a quoted value closes nothing")
        << QStringLiteral("<div title=\"</div>\"><div title='</div>'>") << 1
        << QStringLiteral("<div title=\"</div>\">");
    QTest::newRow("a quoted element name ends the input") << QStringLiteral("a<\"div\">b") << 10 << QStringLiteral("a");
    QTest::newRow("an entity in a name ends the input") << QStringLiteral("a<d&#105;v>b") << 10 << QStringLiteral("a");
    QTest::newRow("case does not matter") << QStringLiteral("<DIV></dIv><Div></DIV><div>x") << 1
                                          << QStringLiteral("<DIV></dIv><Div></DIV><div>x");
    QTest::newRow("a lone less-than sign") << QStringLiteral("1 < 2 and 3 <") << 1 << QStringLiteral("1 < 2 and 3 <");
    QTest::newRow("ten thousand divs") << div.repeated(10000) << 256 << div.repeated(256);
}

void TestBounded::htmlDepth()
{
    QFETCH(QString, html);
    QFETCH(int, maxDepth);
    QFETCH(QString, kept);
    QCOMPARE(HtmlDepthLimit::cut(html, maxDepth), kept);
}

void TestBounded::htmlDepthSafeOnGarbage()
{
    // Unterminated tags, comments and quotes, and every character that
    // starts something: the scanner ends, inside the text.
    const QStringList garbage = {
        QStringLiteral("<"), QStringLiteral("<!--"), QStringLiteral("<div title=\"unterminated"),
        QStringLiteral("</"), QStringLiteral("<div x='\\'>"), QStringLiteral("<<<<>>>>"),
        QStringLiteral("<!"), QStringLiteral("< / >"), QStringLiteral("<a\u2029b>"),
        QStringLiteral("<td/><tr/><p/><li/>"),
    };
    for (const QString &html : garbage) {
        const qsizetype end = HtmlDepthLimit::cutPosition(html, 256);
        QVERIFY2(end >= 0 && end <= html.size(), qPrintable(html));
    }
}

void TestBounded::hugeText()
{
    const QByteArray text = ::hugeText();
    const QString start = QString::fromUtf8(text.first(10000));
    StoreFixture f;
    f.store.clips() << StoreFixture::record({NSStringPboardType}, {text});
    f.store.saveClips();
    const ClipRecord record = f.store.clipAtIndex(11);
    QCOMPARE(f.store.stringForDict(record, 25), start.left(25));
    QCOMPARE(f.store.stringForDict(record, 1000), start.left(1000));
    QCOMPARE(ClipControl::charactersOf(*f.store.getPreviewStringForDict(record)), start.left(500));
    QCOMPARE(f.store.stringForIndex(11).value_or(QString()), start.left(500));
    // The plain text for pasting stays whole.
    QCOMPARE(ClipControl::stringForDict(record).value_or(QString()).size(), QString::fromUtf8(text).size());
}

void TestBounded::hugeTextAfterBlanks()
{
    // Leading blanks are skipped however many there are; the description
    // keeps them.
    const QByteArray blanks = QByteArray(" \n\t\r\n").repeated(200000);
    const QByteArray text = ::hugeText(blanks);
    const QString start = QString::fromUtf8(text.first(blanks.size() + 10000));
    StoreFixture f;
    const ClipRecord record = StoreFixture::record({NSStringPboardType}, {text});
    QCOMPARE(f.store.stringForDict(record, 25), start.left(25));
    QCOMPARE(ClipControl::charactersOf(*f.store.getPreviewStringForDict(record)), start.mid(blanks.size(), 500));
}

void TestBounded::deepHtml()
{
    // 10,000 nested divs: the text before them shows; the elements deeper
    // than the limit, and everything after them, are cut.
    const QByteArray html = "<p>top text</p>" + nested("<div>", "</div>", 10000, "deep") + "after";
    StoreFixture f;
    f.store.clips() << StoreFixture::record({NSHTMLPboardType}, {html});
    f.store.saveClips();
    const QString preview = ClipControl::charactersOf(*f.store.getPreviewStringForDict(f.store.clipAtIndex(11)));
    QCOMPARE(preview.trimmed(), QStringLiteral("top text"));
    QCOMPARE(f.store.stringForIndex(11).value_or(QString()).trimmed(), QStringLiteral("top text"));
    // The description of a clip with only HTML has no text of its own.
    QCOMPARE(f.store.stringForDict(f.store.clipAtIndex(11), 25), QStringLiteral("Unknown Data"));

    // Text between the levels: the first 256 levels show.
    QByteArray levels;
    for (int level = 1; level <= 10000; ++level)
        levels += "<div>" + QByteArray::number(level) + " ";
    OfflineTextDocument document;
    document.setOfflineHtml(QString::fromUtf8(levels));
    const QString characters = ClipControl::charactersOf(document).simplified();
    QVERIFY(characters.startsWith(QStringLiteral("1 2 3 ")));
    QVERIFY2(characters.endsWith(QStringLiteral(" 255 256")), qPrintable(characters.right(40)));
}

void TestBounded::htmlWithinTheLimitKeepsItsText()
{
    const QByteArray html = nested("<div>", "</div>", 200, "deep text") + " after";
    StoreFixture f;
    const auto preview = f.store.getPreviewStringForDict(StoreFixture::record({NSHTMLPboardType}, {html}));
    QCOMPARE(ClipControl::charactersOf(*preview).simplified(), QStringLiteral("deep text after"));
}

void TestBounded::deepRtf()
{
    // Groups nested 10,000 deep read like flat ones.
    const QByteArray rtf = "{\\rtf1\\ansi " + nested("{", "}", 10000, "\\b deep text") + " after}";
    StoreFixture f;
    const ClipRecord record = StoreFixture::record({NSRTFPboardType}, {rtf});
    QCOMPARE(f.store.stringForDict(record, 25), QStringLiteral("deep text after"));
    QCOMPARE(ClipControl::charactersOf(*f.store.getPreviewStringForDict(record)), QStringLiteral("deep text after"));
    QCOMPARE(RtfReader::readPlainText(rtf).value_or(QString()), QStringLiteral("deep text after"));
}

void TestBounded::cutOffRtf()
{
    // RTF cut anywhere (groups left open, a control word or \'hh cut short)
    // reads as far as it goes.
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}{\\b bold {\\i open \\'e9t\\'e";
    StoreFixture f;
    for (qsizetype size = 0; size <= rtf.size(); ++size) {
        const ClipRecord record = StoreFixture::record({NSRTFPboardType}, {rtf.first(size)});
        const QString description = f.store.stringForDict(record, 100);
        const auto preview = f.store.getPreviewStringForDict(record);
        QVERIFY(preview);
        if (size == rtf.size()) {
            // The \'e cut short is no escape; its digit is read as text.
            QCOMPARE(description, QStringLiteral("bold open \u00e9te"));
            QCOMPARE(ClipControl::charactersOf(*preview), QStringLiteral("bold open \u00e9te"));
        }
    }
}

void TestBounded::hugeRtf()
{
    // 8 MB of styled words: the description and preview are the start.
    QByteArray body;
    for (int i = 0; body.size() < 8 * 1024 * 1024; ++i)
        body += "{\\b word" + QByteArray::number(i) + "} ";
    const QByteArray rtf = "{\\rtf1\\ansi " + body + "}";
    QString expected;
    for (int i = 0; expected.size() < 600; ++i)
        expected += QStringLiteral("word%1 ").arg(i);
    StoreFixture f;
    const ClipRecord record = StoreFixture::record({NSRTFPboardType}, {rtf});
    QCOMPARE(f.store.stringForDict(record, 25), expected.left(25));
    QCOMPARE(ClipControl::charactersOf(*f.store.getPreviewStringForDict(record)), expected.left(500));
}

void TestBounded::titlesAreKeptUntilTheRecordChanges()
{
    StoreFixture f;
    f.store.clips() << StoreFixture::textRecord("older") << StoreFixture::textRecord("first text");
    f.store.saveClips();
    QCOMPARE(f.store.stringForIndex(11).value_or(QString()), QStringLiteral("first text"));
    QCOMPARE(f.store.stringForIndex(11).value_or(QString()), QStringLiteral("first text"));

    // New content dropped onto the clip (no save): the new title at once.
    MemoryPasteboard dropped;
    dropped.copyFromOtherApplication({{NSStringPboardType, QByteArray("dropped text")}});
    ClipRecord clip = f.store.clipAtIndex(11);
    QVERIFY(f.store.saveToDict(clip, dropped));
    QCOMPARE(f.store.stringForIndex(11).value_or(QString()), QStringLiteral("dropped text"));

    // A custom title, and back.
    f.store.setPreviewString(QStringLiteral("named"), 11);
    QCOMPARE(f.store.stringForIndex(11).value_or(QString()), QStringLiteral("named"));
    f.store.setPreviewString(QString(), 11);
    QCOMPARE(f.store.stringForIndex(11).value_or(QString()), QStringLiteral("dropped text"));

    // A new capture moves the clips: every position shows its own clip.
    f.captureText("newest");
    QCOMPARE(f.store.stringForIndex(11).value_or(QString()), QStringLiteral("newest"));
    QCOMPARE(f.store.stringForIndex(10).value_or(QString()), QStringLiteral("dropped text"));
    QCOMPARE(f.store.stringForIndex(9).value_or(QString()), QStringLiteral("older"));

    // The record's data block replaced in place, in an array of the same
    // size: the title follows.
    const PlistArrayRef dates = plistLookup(f.store.clipAtIndex(11), ClipKeys::dates).array();
    (*dates)[0] = PlistValue(QByteArray("changed in place"));
    QCOMPARE(f.store.stringForIndex(11).value_or(QString()), QStringLiteral("changed in place"));
}

QTEST_MAIN(TestBounded)
#include "tst_bounded.moc"
