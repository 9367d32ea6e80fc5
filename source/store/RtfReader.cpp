#include "RtfReader.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <array>
#include <string_view>
#include <unordered_map>
#include <cstring>
#include <vector>

namespace {

// The upper halves of the two single-byte code pages that clipboard RTF uses
// nearly always. They are tables of our own rather than QStringDecoder
// names: Qt's built-in converters know neither, and the ICU names are not
// available in every Qt build. The five holes of Windows-1252 map to the C1
// controls of the same value, as Windows itself does.
constexpr std::array<char16_t, 128> windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

constexpr std::array<char16_t, 128> macRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

constexpr int macRomanCodePage = 10000;
constexpr int defaultCodePage = 1252;

// The code page of a font's \fcharset. ANSI (0) and "default" (1) follow the
// document's own code page, so that \mac documents whose fonts say ANSI are
// still read as Mac Roman; the symbol charset has no code page of its own.
int codePageOfCharset(int charset, int documentCodePage)
{
    switch (charset) {
    case 77: return macRomanCodePage;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return documentCodePage;
    }
}

// What a run of text looks like. Plain data, compared as a whole, so that
// text is gathered into long runs and inserted once per change of looks.
struct CharProps {
    int font = -1;          // font number of the font table; -1 the default font
    int halfPoints = 24;    // \fs: 12 points unless told
    int color = 0;          // \cf: index of the colour table; 0 "auto"
    int background = 0;     // \highlight / \cb
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;    // \v: hidden text, never shown
    qint8 vertical = 0;     // 1 superscript, -1 subscript
    bool operator==(const CharProps &) const = default;
};

enum class Dest : quint8 {
    Text,       // the document's own text
    Skip,       // a destination whose content never shows
    FontTable,
    ColorTable,
};

struct Group {
    CharProps chars;
    Qt::Alignment align = Qt::AlignLeft;
    int uc = 1;                // bytes that follow \uN as its fallback
    Dest dest = Dest::Text;
    bool upr = false;          // inside {\upr ...}: only its \*\ud part counts
    bool uprChild = false;     // a direct sub-group of \upr
    Dest uprOuter = Dest::Text;
};

struct FontEntry {
    QString name;
    int codePage = 0;          // 0: the document's code page
    QFont::StyleHint hint = QFont::AnyStyle;
};

enum class Kw : quint8 {
    Unknown, SkipDestination, Bin, FontTable, ColorTable, Upr, Ud,
    F, Fcharset, Cpg, Froman, Fswiss, Fmodern, Fscript, Fdecor,
    Red, Green, Blue,
    Ansi, Mac, Pc, Pca, Ansicpg, Deff, Uc, U,
    Par, Row, Cell, Char, Plain, Pard, Ql, Qc, Qr, Qj,
    Fs, B, I, Ul, UlNone, Strike, Super, Sub, NoSuperSub, Up, Dn, Cf, Background, Hidden,
};

struct Keyword {
    Kw kind = Kw::Unknown;
    char16_t character = 0;  // the character of Kw::Char
};

// One hash look-up per control word instead of a chain of comparisons:
// LibreOffice and Word write several control words for every run of text.
Keyword lookUp(std::string_view word)
{
    static const std::unordered_map<std::string_view, Keyword> table = [] {
        std::unordered_map<std::string_view, Keyword> t;
        // Destinations that hold no visible text. Unknown destinations
        // behind \* are skipped as well, as RTF readers must.
        for (std::string_view name :
             {"stylesheet", "info", "pict", "object", "objdata", "header", "headerl", "headerr",
              "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "fldinst",
              "listtable", "listoverridetable", "revtbl", "rsidtbl", "filetbl", "xmlnstbl",
              "themedata", "colorschememapping", "latentstyles", "datastore", "generator",
              "pgdsctbl", "bkmkstart", "bkmkend", "xe", "tc", "txe", "annotation", "atnid",
              "atnauthor", "atrfstart", "atrfend", "sp", "sn", "sv", "shpinst", "nonshppict",
              "userprops", "docvar", "template", "expandedcolortbl", "private",
              "nesttableprops", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn",
              "comment", "author", "operator", "title", "subject", "keywords", "doccomm",
              "company", "category", "hlinkbase", "mmathPr", "wgrffmtfilter", "pnseclvl"})
            t[name] = {Kw::SkipDestination};
        const std::pair<std::string_view, Kw> kinds[] = {
            {"bin", Kw::Bin}, {"fonttbl", Kw::FontTable}, {"colortbl", Kw::ColorTable},
            {"upr", Kw::Upr}, {"ud", Kw::Ud}, {"f", Kw::F}, {"fcharset", Kw::Fcharset},
            {"cpg", Kw::Cpg}, {"froman", Kw::Froman}, {"fswiss", Kw::Fswiss},
            {"fmodern", Kw::Fmodern}, {"fscript", Kw::Fscript}, {"fdecor", Kw::Fdecor},
            {"red", Kw::Red}, {"green", Kw::Green}, {"blue", Kw::Blue}, {"ansi", Kw::Ansi},
            {"mac", Kw::Mac}, {"pc", Kw::Pc}, {"pca", Kw::Pca}, {"ansicpg", Kw::Ansicpg},
            {"deff", Kw::Deff}, {"uc", Kw::Uc}, {"u", Kw::U}, {"par", Kw::Par},
            {"sect", Kw::Par}, {"page", Kw::Par}, {"row", Kw::Row},
            {"cell", Kw::Cell}, {"nestcell", Kw::Cell}, {"v", Kw::Hidden}, {"webhidden", Kw::Hidden}, {"plain", Kw::Plain},
            {"pard", Kw::Pard}, {"ql", Kw::Ql}, {"qc", Kw::Qc}, {"qr", Kw::Qr}, {"qj", Kw::Qj},
            {"fs", Kw::Fs}, {"b", Kw::B}, {"i", Kw::I}, {"ul", Kw::Ul}, {"uld", Kw::Ul},
            {"uldb", Kw::Ul}, {"uldash", Kw::Ul}, {"uldashd", Kw::Ul}, {"uldashdd", Kw::Ul},
            {"ulhwave", Kw::Ul}, {"ulth", Kw::Ul}, {"ulw", Kw::Ul}, {"ulwave", Kw::Ul},
            {"ulthd", Kw::Ul}, {"ulthdash", Kw::Ul}, {"uldbwave", Kw::Ul}, {"ulldash", Kw::Ul},
            {"ulnone", Kw::UlNone}, {"strike", Kw::Strike}, {"striked", Kw::Strike},
            {"super", Kw::Super}, {"sub", Kw::Sub}, {"nosupersub", Kw::NoSuperSub},
            {"up", Kw::Up}, {"dn", Kw::Dn},
            {"cf", Kw::Cf}, {"highlight", Kw::Background}, {"cb", Kw::Background},
            {"chcbpat", Kw::Background},
        };
        for (const auto &[name, kind] : kinds)
            t[name] = {kind};
        const std::pair<std::string_view, char16_t> characters[] = {
            {"line", 0x2028}, {"tab", u'\t'},
            {"emdash", 0x2014}, {"endash", 0x2013}, {"bullet", 0x2022}, {"lquote", 0x2018},
            {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
            {"emspace", 0x2003}, {"enspace", 0x2002}, {"qmspace", 0x2005}, {"zwj", 0x200D},
            {"zwnj", 0x200C}, {"zwbo", 0x200B},
        };
        for (const auto &[name, character] : characters)
            t[name] = {Kw::Char, character};
        return t;
    }();
    const auto it = table.find(word);
    return it == table.end() ? Keyword{} : it->second;
}

class Sink
{
public:
    virtual ~Sink() = default;
    virtual void text(const QString &run, const CharProps &props) = 0;
    virtual void paragraph(Qt::Alignment align) = 0;
    virtual void finish(Qt::Alignment align) = 0;
};

class PlainSink final : public Sink
{
public:
    QString result;
    void text(const QString &run, const CharProps &) override { result += run; }
    void paragraph(Qt::Alignment) override { result += QLatin1Char('\n'); }
    void finish(Qt::Alignment) override {}
};

class Parser;

class DocumentSink final : public Sink
{
public:
    DocumentSink(QTextCursor &cursor, const Parser &parser) : m_cursor(cursor), m_parser(parser)
    {
        m_blockAlign = m_cursor.blockFormat().alignment();
    }
    void text(const QString &run, const CharProps &props) override;
    void paragraph(Qt::Alignment align) override
    {
        applyAlign(align);
        m_cursor.insertBlock();
    }
    void finish(Qt::Alignment align) override { applyAlign(align); }

private:
    void applyAlign(Qt::Alignment align)
    {
        // A new block inherits the format of the one before it, so the
        // alignment is set only when it changes.
        if (align == m_blockAlign)
            return;
        QTextBlockFormat format = m_cursor.blockFormat();
        format.setAlignment(align);
        m_cursor.setBlockFormat(format);
        m_blockAlign = align;
    }

    QTextCursor &m_cursor;
    const Parser &m_parser;
    Qt::Alignment m_blockAlign;
    bool m_haveFormat = false;
    CharProps m_lastProps;
    QTextCharFormat m_lastFormat;
};

class Parser
{
public:
    Parser(const QByteArray &bytes, Sink &sink, qsizetype maxCharacters = -1)
        : m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()), m_sink(sink),
          m_budget(maxCharacters)
    {
        m_groups.reserve(32);
    }

    void run();

    QTextCharFormat formatFor(const CharProps &props) const;

private:
    Group &group() { return m_groups.back(); }

    void pushGroup();
    void popGroup();
    void controlWord(const char *word, int length, bool hasParam, int param);
    void controlSymbol(char symbol);
    void textByte(unsigned char byte);
    void appendChar(char16_t unit);
    void appendAscii(const char *text, qsizetype length);
    void flushBytes();
    bool dropsText();
    void flushRun();
    void endParagraph();
    void decodeInto(const QByteArray &bytes, int codePage, QString &into);
    int currentCodePage();
    bool consumeSkip();
    void commitFont();
    void commitColor();
    void count(QStringView text);
    void flushIfFull();

    const char *m_p;
    const char *m_end;
    Sink &m_sink;

    // Reading stops once the text holds m_budget characters after its
    // leading blanks (negative: no limit).
    qsizetype m_budget;
    qsizetype m_counted = 0;
    bool m_textStarted = false;
    bool m_full = false;

    std::vector<Group> m_groups;
    int m_excessDepth = 0;     // groups opened beyond maxGroupDepth
    bool m_starPending = false;
    int m_skipChars = 0;       // fallback characters still to drop after \uN
    // A table cell has ended: its tab goes in front of the next text of the
    // row, so that the last cell of a row leaves no tab behind.
    bool m_cellPending = false;

    int m_documentCodePage = defaultCodePage;
    int m_defaultFont = -1;
    QHash<int, FontEntry> m_fonts;
    QHash<int, int> m_fontCodePages;  // code page per font number, 0 for the document's
    int m_fontBeingDefined = 0;
    FontEntry m_fontEntry;
    QByteArray m_fontName;
    bool m_fontOpen = false;
    std::vector<QColor> m_colors;     // invalid: "auto"
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorTouched = false;

    QString m_run;              // decoded text waiting to be inserted
    QByteArray m_bytes;         // code-page bytes waiting to be decoded after m_run
    int m_bytesCodePage = defaultCodePage;
    CharProps m_runProps;
    QHash<int, QStringDecoder *> m_decoders;

    friend class DocumentSink;

public:
    ~Parser() { qDeleteAll(m_decoders); }
};

void DocumentSink::text(const QString &run, const CharProps &props)
{
    if (!m_haveFormat || !(props == m_lastProps)) {
        m_lastFormat = m_parser.formatFor(props);
        m_lastProps = props;
        m_haveFormat = true;
    }
    m_cursor.insertText(run, m_lastFormat);
}

QTextCharFormat Parser::formatFor(const CharProps &props) const
{
    QTextCharFormat format;
    const int fontNumber = props.font >= 0 ? props.font : m_defaultFont;
    const auto font = m_fonts.constFind(fontNumber);
    if (font != m_fonts.constEnd() && !font->name.isEmpty()) {
        format.setFontFamilies(QStringList{font->name});
        if (font->hint != QFont::AnyStyle)
            format.setFontStyleHint(font->hint);
    }
    format.setFontPointSize(props.halfPoints > 0 ? props.halfPoints / 2.0 : 12.0);
    if (props.bold)
        format.setFontWeight(QFont::Bold);
    if (props.italic)
        format.setFontItalic(true);
    if (props.underline)
        format.setFontUnderline(true);
    if (props.strike)
        format.setFontStrikeOut(true);
    if (props.vertical > 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (props.vertical < 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (props.color >= 0 && size_t(props.color) < m_colors.size() && m_colors[size_t(props.color)].isValid())
        format.setForeground(m_colors[size_t(props.color)]);
    if (props.background > 0 && size_t(props.background) < m_colors.size()
        && m_colors[size_t(props.background)].isValid())
        format.setBackground(m_colors[size_t(props.background)]);
    return format;
}

void Parser::run()
{
    // The caller has checked for "{\rtf"; everything until the outermost
    // group closes is the document, anything after it is ignored.
    while (m_p < m_end && !m_full) {
        const char c = *m_p++;
        switch (c) {
        case '{':
            if (m_skipChars > 0)
                m_skipChars = 0;  // a group ends the fallback of \uN
            pushGroup();
            break;
        case '}':
            m_skipChars = 0;
            popGroup();
            if (m_groups.empty()) {
                m_p = m_end;
            }
            break;
        case '\\': {
            if (m_p >= m_end)
                break;
            const char next = *m_p;
            if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
                const char *word = m_p;
                while (m_p < m_end && m_p - word < 32
                       && ((*m_p >= 'a' && *m_p <= 'z') || (*m_p >= 'A' && *m_p <= 'Z')))
                    ++m_p;
                const int length = int(m_p - word);
                bool negative = false;
                bool hasParam = false;
                qint64 value = 0;
                if (m_p < m_end && *m_p == '-' && m_p + 1 < m_end && m_p[1] >= '0' && m_p[1] <= '9') {
                    negative = true;
                    ++m_p;
                }
                int digits = 0;
                while (m_p < m_end && *m_p >= '0' && *m_p <= '9') {
                    // Only ten digits count; longer numbers are clamped, so
                    // nonsense parameters can never overflow.
                    if (digits < 10)
                        value = value * 10 + (*m_p - '0');
                    ++digits;
                    ++m_p;
                    hasParam = true;
                }
                if (value > 0x7fffffff)
                    value = 0x7fffffff;
                if (negative)
                    value = -value;
                if (m_p < m_end && *m_p == ' ')
                    ++m_p;  // the delimiting space belongs to the control word
                controlWord(word, length, hasParam, int(value));
            } else {
                ++m_p;
                controlSymbol(next);
            }
            break;
        }
        case '\r':
        case '\n':
            break;  // line ends of the RTF source are not text
        default:
            if (c >= 0x20 && c < 0x7f && !m_groups.empty() && group().dest == Dest::Text
                && m_skipChars == 0 && m_bytes.isEmpty()) {
                // Plain ASCII text is the bulk of most documents: take the
                // whole stretch up to the next control character at once.
                const char *start = m_p - 1;
                while (m_p < m_end && *m_p >= 0x20 && *m_p < 0x7f && *m_p != '\\' && *m_p != '{'
                       && *m_p != '}')
                    ++m_p;
                appendAscii(start, m_p - start);
            } else {
                textByte(static_cast<unsigned char>(c));
            }
            break;
        }
    }
    flushBytes();
    flushRun();
    m_sink.finish(m_groups.empty() ? Qt::AlignLeft : group().align);
}

void Parser::pushGroup()
{
    if (int(m_groups.size()) >= RtfReader::maxGroupDepth) {
        ++m_excessDepth;
        return;
    }
    Group inner = m_groups.empty() ? Group{} : group();
    inner.uprChild = inner.upr;
    if (inner.upr) {
        // The first sub-group of \upr is the ANSI twin of the \ud group that
        // follows it; only the Unicode one is read.
        inner.upr = false;
        inner.dest = Dest::Skip;
    }
    m_starPending = false;
    m_groups.push_back(inner);
}

void Parser::popGroup()
{
    m_starPending = false;
    if (m_excessDepth > 0) {
        --m_excessDepth;
        return;
    }
    if (m_groups.empty())
        return;
    const Dest dest = group().dest;
    if (dest == Dest::FontTable && m_fontOpen)
        commitFont();
    m_groups.pop_back();
    // The looks of the text outside the group come back; the runs waiting
    // for insertion are compared with them as the next text arrives.
}

bool Parser::consumeSkip()
{
    if (m_skipChars > 0) {
        --m_skipChars;
        return true;
    }
    return false;
}

int Parser::currentCodePage()
{
    const int font = group().chars.font >= 0 ? group().chars.font : m_defaultFont;
    const auto it = m_fontCodePages.constFind(font);
    if (it != m_fontCodePages.constEnd() && *it != 0)
        return *it;
    return m_documentCodePage;
}

void Parser::decodeInto(const QByteArray &bytes, int codePage, QString &into)
{
    if (codePage == defaultCodePage || codePage == macRomanCodePage) {
        const auto &table = codePage == defaultCodePage ? windows1252High : macRomanHigh;
        into.reserve(into.size() + bytes.size());
        for (char byte : bytes) {
            const auto b = static_cast<unsigned char>(byte);
            into += QChar(b < 0x80 ? char16_t(b) : table[b - 0x80]);
        }
        return;
    }
    QStringDecoder *decoder = m_decoders.value(codePage);
    if (!decoder) {
        const QByteArray name = codePage == 65001 ? QByteArrayLiteral("UTF-8")
                              : codePage == 437 ? QByteArrayLiteral("IBM437")
                              : codePage == 850 ? QByteArrayLiteral("IBM850")
                              : codePage >= 10000 ? "x-mac-" + QByteArray::number(codePage)
                              : codePage == 932 ? QByteArrayLiteral("Shift_JIS")
                              : codePage == 936 ? QByteArrayLiteral("GBK")
                              : codePage == 949 ? QByteArrayLiteral("EUC-KR")
                              : codePage == 950 ? QByteArrayLiteral("Big5")
                              : "windows-" + QByteArray::number(codePage);
        decoder = new QStringDecoder(name.constData());
        m_decoders.insert(codePage, decoder);
    }
    if (decoder->isValid()) {
        QString decoded = decoder->decode(bytes);
        decoded.removeIf([](QChar c) {
            return (c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1;
        });
        into += decoded;
        // A byte sequence cut off by a control word must not leak into the
        // next piece of text.
        decoder->resetState();
        return;
    }
    decodeInto(bytes, defaultCodePage, into);
}

void Parser::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    decodeInto(m_bytes, m_bytesCodePage, m_run);
    m_bytes.clear();
}

void Parser::flushRun()
{
    if (m_run.isEmpty())
        return;
    count(m_run);
    m_sink.text(m_run, m_runProps);
    m_run.clear();
}

void Parser::count(QStringView text)
{
    if (m_budget < 0)
        return;
    for (const QChar c : text) {
        // Blanks as the preview text skips them: the control characters,
        // the space and the line and paragraph marks.
        if (!m_textStarted && (c.unicode() <= 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator))
            continue;
        m_textStarted = true;
        ++m_counted;
    }
    if (m_counted >= m_budget)
        m_full = true;
}

void Parser::flushIfFull()
{
    // A long run of text in one look is handed over as soon as it alone
    // could fill the budget.
    if (m_budget >= 0 && m_run.size() >= m_budget)
        flushRun();
}

void Parser::appendChar(char16_t unit)
{
    // Control characters other than the tab carry no text (a document would
    // turn CR and LF into paragraphs of its own), and the two noncharacters
    // that mark table boundaries inside a QTextDocument must not come from
    // the input.
    if ((unit < 0x20 && unit != u'\t') || unit == 0xFDD0 || unit == 0xFDD1)
        return;
    if (dropsText())
        return;
    if (!m_bytes.isEmpty())
        flushBytes();
    const CharProps &props = group().chars;
    if (m_run.isEmpty()) {
        m_runProps = props;
    } else if (!(props == m_runProps)) {
        flushRun();
        m_runProps = props;
    }
    m_run += QChar(unit);
    flushIfFull();
}

bool Parser::dropsText()
{
    if (group().chars.hidden)
        return true;
    if (m_cellPending) {
        m_cellPending = false;
        appendChar(u'\t');
    }
    return false;
}

void Parser::appendAscii(const char *text, qsizetype length)
{
    if (dropsText())
        return;
    const CharProps &props = group().chars;
    if (m_run.isEmpty()) {
        m_runProps = props;
    } else if (!(props == m_runProps)) {
        flushRun();
        m_runProps = props;
    }
    m_run += QLatin1StringView(text, length);
    flushIfFull();
}

void Parser::endParagraph()
{
    flushBytes();
    flushRun();
    m_sink.paragraph(group().align);
    count(u"\n");
}

void Parser::textByte(unsigned char byte)
{
    if (m_groups.empty())
        return;
    Group &g = group();
    switch (g.dest) {
    case Dest::Skip:
        return;
    case Dest::FontTable:
        if (byte == ';') {
            commitFont();
        } else {
            m_fontName += char(byte);
            m_fontOpen = true;
        }
        return;
    case Dest::ColorTable:
        if (byte == ';')
            commitColor();
        return;
    case Dest::Text:
        break;
    }
    if (consumeSkip())
        return;
    if (byte < 0x20 && byte != '\t')
        return;  // stray control bytes carry no text
    if (byte < 0x80 && m_bytes.isEmpty()) {
        appendChar(char16_t(byte));
        return;
    }
    if (dropsText())
        return;
    const int codePage = currentCodePage();
    const CharProps &props = g.chars;
    if (m_run.isEmpty() && m_bytes.isEmpty()) {
        m_runProps = props;
    } else if (!(props == m_runProps)) {
        flushBytes();
        flushRun();
        m_runProps = props;
    }
    if (!m_bytes.isEmpty() && codePage != m_bytesCodePage)
        flushBytes();
    m_bytesCodePage = codePage;
    m_bytes += char(byte);
}

void Parser::commitFont()
{
    FontEntry entry = m_fontEntry;
    QString name;
    decodeInto(m_fontName.trimmed(), entry.codePage ? entry.codePage : m_documentCodePage, name);
    entry.name = name;
    m_fonts.insert(m_fontBeingDefined, entry);
    m_fontCodePages.insert(m_fontBeingDefined, entry.codePage);
    m_fontName.clear();
    m_fontEntry = FontEntry{};
    m_fontOpen = false;
}

void Parser::commitColor()
{
    // An entry without components is "auto": the reader's default colour.
    m_colors.push_back(m_colorTouched ? QColor(m_red, m_green, m_blue) : QColor());
    m_red = m_green = m_blue = 0;
    m_colorTouched = false;
}

void Parser::controlSymbol(char symbol)
{
    if (m_groups.empty())
        return;
    switch (symbol) {
    case '*':
        m_starPending = true;
        return;
    case '\'': {
        // \'hh: one byte of the current code page.
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if (m_end - m_p < 2)
            return;
        const int high = hex(m_p[0]);
        const int low = hex(m_p[1]);
        if (high < 0 || low < 0)
            return;
        m_p += 2;
        textByte(static_cast<unsigned char>(high * 16 + low));
        // Bytes below 0x20 are dropped as text; an escaped tab is kept.
        return;
    }
    case '\r':
    case '\n':
        // A backslash before a line end of the source is a paragraph mark.
        if (group().dest == Dest::Text && !consumeSkip())
            endParagraph();
        return;
    default:
        break;
    }
    if (group().dest != Dest::Text) {
        if (group().dest == Dest::FontTable && (symbol == '\\' || symbol == '{' || symbol == '}'))
            m_fontName += symbol;
        return;
    }
    if (consumeSkip())
        return;
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        appendChar(char16_t(symbol));
        break;
    case '~':
        appendChar(0x00A0);
        break;
    case '_':
        appendChar(0x2011);
        break;
    case '-':
        break;  // an optional hyphen shows only at a line end
    case '|':
    case ':':
        break;  // formula and index entry marks
    default:
        break;
    }
}

void Parser::controlWord(const char *word, int length, bool hasParam, int param)
{
    if (m_groups.empty())
        return;
    const Keyword keyword = lookUp(std::string_view(word, size_t(length)));
    Group &g = group();
    const bool starred = m_starPending;
    m_starPending = false;

    // \bin carries raw bytes that must never be read as RTF, whatever the
    // destination.
    if (keyword.kind == Kw::Bin) {
        const qint64 count = hasParam && param > 0 ? param : 0;
        m_p += qMin<qint64>(count, m_end - m_p);
        return;
    }

    if (starred) {
        if (keyword.kind == Kw::Ud && g.uprChild) {
            g.dest = g.uprOuter;
            return;
        }
        g.dest = Dest::Skip;
        return;
    }
    if (g.dest == Dest::Skip)
        return;

    switch (keyword.kind) {
    case Kw::FontTable:
        g.dest = Dest::FontTable;
        m_fontOpen = false;
        m_fontName.clear();
        return;
    case Kw::ColorTable:
        g.dest = Dest::ColorTable;
        m_colors.clear();
        m_colorTouched = false;
        return;
    case Kw::Upr:
        g.uprOuter = g.dest;
        g.upr = true;
        return;
    case Kw::SkipDestination:
        g.dest = Dest::Skip;
        return;
    default:
        break;
    }

    if (g.dest == Dest::FontTable) {
        switch (keyword.kind) {
        case Kw::F:
            if (m_fontOpen && !m_fontName.trimmed().isEmpty())
                commitFont();
            m_fontBeingDefined = param;
            m_fontEntry = FontEntry{};
            m_fontName.clear();
            m_fontOpen = true;
            break;
        case Kw::Fcharset: m_fontEntry.codePage = codePageOfCharset(param, 0); break;
        case Kw::Cpg: m_fontEntry.codePage = qMax(0, param); break;
        case Kw::Froman: m_fontEntry.hint = QFont::Serif; break;
        case Kw::Fswiss: m_fontEntry.hint = QFont::SansSerif; break;
        case Kw::Fmodern: m_fontEntry.hint = QFont::Monospace; break;
        case Kw::Fscript: m_fontEntry.hint = QFont::Cursive; break;
        case Kw::Fdecor: m_fontEntry.hint = QFont::Decorative; break;
        default: break;  // \u in a font name falls back to its ANSI bytes
        }
        return;
    }
    if (g.dest == Dest::ColorTable) {
        const int component = qBound(0, param, 255);
        switch (keyword.kind) {
        case Kw::Red: m_red = component; m_colorTouched = true; break;
        case Kw::Green: m_green = component; m_colorTouched = true; break;
        case Kw::Blue: m_blue = component; m_colorTouched = true; break;
        default: break;
        }
        return;
    }

    CharProps &c = g.chars;
    const bool on = !hasParam || param != 0;
    switch (keyword.kind) {
    // Document-wide settings.
    case Kw::Ansi: m_documentCodePage = defaultCodePage; return;
    case Kw::Mac: m_documentCodePage = macRomanCodePage; return;
    case Kw::Pc: m_documentCodePage = 437; return;
    case Kw::Pca: m_documentCodePage = 850; return;
    case Kw::Ansicpg:
        if (hasParam && param > 0)
            m_documentCodePage = param;
        return;
    case Kw::Deff: m_defaultFont = param; return;
    case Kw::Uc: g.uc = qBound(0, param, 16); return;
    case Kw::U: {
        // \uN is a signed 16-bit code unit, followed by uc fallback
        // characters for readers that do not know \u.
        if (consumeSkip())
            return;
        const auto unit = static_cast<char16_t>(param < 0 ? param + 65536 : param);
        if (unit != 0)
            appendChar(unit);
        m_skipChars = g.uc;
        return;
    }
    default:
        break;
    }

    // Every other control word counts as one fallback character of \uN.
    if (consumeSkip())
        return;

    switch (keyword.kind) {
    case Kw::Par:
        if (m_cellPending) {
            m_cellPending = false;
            appendChar(u'\t');
        }
        endParagraph();
        break;
    case Kw::Row:
        m_cellPending = false;
        endParagraph();
        break;
    case Kw::Cell:
        // An empty cell still separates its neighbours.
        if (m_cellPending) {
            m_cellPending = false;
            appendChar(u'\t');
        }
        m_cellPending = true;
        break;
    case Kw::Hidden: c.hidden = on; break;
    case Kw::Char: appendChar(keyword.character); break;
    case Kw::Plain: c = CharProps{}; break;
    case Kw::Pard: g.align = Qt::AlignLeft; break;
    case Kw::Ql: g.align = Qt::AlignLeft; break;
    case Kw::Qc: g.align = Qt::AlignHCenter; break;
    case Kw::Qr: g.align = Qt::AlignRight; break;
    case Kw::Qj: g.align = Qt::AlignJustify; break;
    case Kw::F: c.font = param; break;
    case Kw::Fs: c.halfPoints = hasParam && param > 0 ? qMin(param, 3276) : 24; break;
    case Kw::B: c.bold = on; break;
    case Kw::I: c.italic = on; break;
    case Kw::Ul: c.underline = on; break;
    case Kw::UlNone: c.underline = false; break;
    case Kw::Strike: c.strike = on; break;
    case Kw::Super: c.vertical = on ? 1 : 0; break;
    case Kw::Sub: c.vertical = on ? -1 : 0; break;
    case Kw::NoSuperSub: c.vertical = 0; break;
    // Raised and lowered text (LibreOffice writes these for <sup> and <sub>).
    case Kw::Up: c.vertical = !hasParam || param > 0 ? 1 : 0; break;
    case Kw::Dn: c.vertical = !hasParam || param > 0 ? -1 : 0; break;
    case Kw::Cf: c.color = param; break;
    case Kw::Background: c.background = param; break;
    default: break;
    }
}

} // namespace

bool RtfReader::looksLikeRtf(const QByteArray &rtf)
{
    qsizetype i = 0;
    while (i < rtf.size() && (rtf[i] == ' ' || rtf[i] == '\t' || rtf[i] == '\r' || rtf[i] == '\n'))
        ++i;
    return rtf.size() - i >= 5 && std::memcmp(rtf.constData() + i, "{\\rtf", 5) == 0;
}

bool RtfReader::read(const QByteArray &rtf, QTextCursor &cursor)
{
    return read(rtf, cursor, -1);
}

bool RtfReader::read(const QByteArray &rtf, QTextCursor &cursor, qsizetype maxCharacters)
{
    if (!looksLikeRtf(rtf) || cursor.isNull())
        return false;
    cursor.beginEditBlock();
    {
        // The sink refers to the parser for fonts and colours; both live in
        // this block.
        struct Holder {
            Holder(const QByteArray &bytes, QTextCursor &cursor, qsizetype maxCharacters)
                : sink(cursor, parser), parser(bytes, sink, maxCharacters) {}
            DocumentSink sink;
            Parser parser;
        } holder(rtf, cursor, maxCharacters);
        holder.parser.run();
    }
    cursor.endEditBlock();
    return true;
}

std::unique_ptr<QTextDocument> RtfReader::readDocument(const QByteArray &rtf)
{
    if (!looksLikeRtf(rtf))
        return nullptr;
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document.get());
    read(rtf, cursor);
    return document;
}

std::optional<QString> RtfReader::readPlainText(const QByteArray &rtf)
{
    return readPlainText(rtf, -1);
}

std::optional<QString> RtfReader::readPlainText(const QByteArray &rtf, qsizetype maxCharacters)
{
    if (!looksLikeRtf(rtf))
        return std::nullopt;
    PlainSink sink;
    Parser parser(rtf, sink, maxCharacters);
    parser.run();
    // The plain form has one kind of line end.
    sink.result.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    sink.result.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    return sink.result;
}
