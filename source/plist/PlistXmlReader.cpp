// XML property-list reader.
//
// QXmlStreamReader never fetches the external DTD that every XML property
// list names; we also refuse documents that declare entities of their own, so
// that a small file cannot expand into a huge one.

#include "PlistCodec.h"

#include <QDate>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// readValue() calls itself for each nested container, so this bounds the stack that a document can
// use. The outermost value has depth 0; depth 512 is still read and 513 fails.
constexpr int MaxDepth = 512;

// Thrown by fail() and caught in read(), so the methods between them can return plain values
// without passing errors up.
struct Failure {
    QString message;
};

// A recursive-descent reader over a pull parser, whose current token is the state that the methods
// share. A method that reads a value is entered with its start tag current and leaves on the
// matching end tag; the loops over children depend on that, since they would otherwise take a
// child's end tag for their own.
class XmlReader
{
public:
    explicit XmlReader(const QByteArray &bytes) : m_xml(bytes) {}

    PlistReadResult read()
    {
        PlistReadResult result;
        try {
            // Also steps over the XML declaration, the DTD and comments in front of the root.
            if (!nextElement())
                fail(QStringLiteral("no property list in the document"));
            if (m_xml.name() == QLatin1StringView("plist")) {
                if (!nextElement())
                    fail(QStringLiteral("empty <plist> element"));
                result.value = readValue(0);
                // Has to answer false here, which also consumes the closing </plist>.
                if (nextElement())
                    fail(QStringLiteral("more than one value in <plist>"));
            } else {
                // A document whose root is the value itself, without <plist>, is accepted too.
                result.value = readValue(0);
            }
            // Let the parser see the rest of the document, to find any
            // error after the value (a second root element, garbage).
            while (!m_xml.atEnd()) {
                const auto token = m_xml.readNext();
                if (token == QXmlStreamReader::StartElement)
                    fail(QStringLiteral("unexpected element <%1> after the value").arg(m_xml.name()));
                checkToken(token);
            }
            // atEnd() is also true after an error, so the end of the loop alone does not show that
            // the document was well formed.
            if (m_xml.hasError())
                failXml();
        } catch (const Failure &f) {
            // The value may already be complete when the error comes, for example from garbage
            // after </plist>; a failed read must not hand it out.
            result.value = {};
            result.error = f.message;
        }
        return result;
    }

private:
    [[noreturn]] static void fail(const QString &message) { throw Failure{message}; }

    [[noreturn]] void failXml()
    {
        fail(QStringLiteral("XML error at line %1, column %2: %3")
                 .arg(m_xml.lineNumber())
                 .arg(m_xml.columnNumber())
                 .arg(m_xml.errorString()));
    }

    [[noreturn]] void failHere(const QString &message)
    {
        fail(QStringLiteral("line %1: %2").arg(m_xml.lineNumber()).arg(message));
    }

    // Has to see the tokens as they are read. The DTD comes before the root element, so a document
    // with its own entities is refused before any content could use them. An unresolved reference
    // fails too, as skipping it would silently drop text.
    void checkToken(QXmlStreamReader::TokenType token)
    {
        if (token == QXmlStreamReader::Invalid)
            failXml();
        if (token == QXmlStreamReader::DTD && !m_xml.entityDeclarations().isEmpty())
            failHere(QStringLiteral("entity declarations are not accepted"));
        if (token == QXmlStreamReader::EntityReference)
            failHere(QStringLiteral("unknown entity &%1;").arg(m_xml.name()));
    }

    // Moves to the next start element inside the current one; false at the
    // end of the current element. Text between elements must be blank.
    bool nextElement()
    {
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            checkToken(token);
            switch (token) {
            case QXmlStreamReader::StartElement: return true;
            // The end tag is consumed here, so after false the caller's element is closed and must
            // not be read further.
            case QXmlStreamReader::EndElement:
            case QXmlStreamReader::EndDocument: return false;
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    failHere(QStringLiteral("unexpected text \"%1\"").arg(m_xml.text().left(40)));
                break;
            default: break;
            }
        }
        if (m_xml.hasError())
            failXml();
        return false;
    }

    // The text content of a simple element; the reader ends on its end tag.
    QString text()
    {
        // Text can arrive in several pieces, for example around a comment or a CDATA section, so
        // it is collected until the end tag.
        QString s;
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            checkToken(token);
            switch (token) {
            case QXmlStreamReader::Characters: s += m_xml.text(); break;
            case QXmlStreamReader::EndElement: return s;
            case QXmlStreamReader::StartElement:
                failHere(QStringLiteral("unexpected element <%1> inside text").arg(m_xml.name()));
            default: break;
            }
        }
        // Reached when the input breaks off or is malformed before the end tag.
        failXml();
    }

    // Needed even for <true/>, which the parser reports as a start and an end tag: text() consumes
    // that end tag.
    void expectEmpty()
    {
        if (!text().trimmed().isEmpty())
            failHere(QStringLiteral("<true/> and <false/> hold no text"));
    }

    // Reads the value whose start tag is current; ends on its end tag.
    PlistValue readValue(int depth)
    {
        if (depth > MaxDepth)
            failHere(QStringLiteral("values nested deeper than %1 levels").arg(MaxDepth));
        // A view into the parser's own storage, so it may be used only until the next token is
        // read; each branch compares it before reading on.
        const QStringView name = m_xml.name();
        if (name == QLatin1StringView("dict"))
            return readDict(depth);
        if (name == QLatin1StringView("array")) {
            auto array = std::make_shared<PlistArray>();
            while (nextElement())
                array->append(readValue(depth + 1));
            return PlistValue(std::move(array));
        }
        // Not trimmed, unlike numbers and dates, because white space belongs to a string's
        // content.
        if (name == QLatin1StringView("string"))
            return PlistValue(text());
        if (name == QLatin1StringView("integer"))
            return parseInteger(text().trimmed());
        if (name == QLatin1StringView("real"))
            return parseReal(text().trimmed());
        if (name == QLatin1StringView("true")) {
            expectEmpty();
            return PlistValue(true);
        }
        if (name == QLatin1StringView("false")) {
            expectEmpty();
            return PlistValue(false);
        }
        if (name == QLatin1StringView("date"))
            return parseDate(text().trimmed());
        if (name == QLatin1StringView("data"))
            return parseData(text());
        failHere(QStringLiteral("unknown element <%1>").arg(name));
    }

    PlistValue readDict(int depth)
    {
        auto dict = std::make_shared<PlistDict>();
        while (nextElement()) {
            if (m_xml.name() != QLatin1StringView("key"))
                failHere(QStringLiteral("expected <key> in <dict>, found <%1>").arg(m_xml.name()));
            const QString key = text();
            // text() stopped on </key>, so the next start element is the value. If </dict> comes
            // instead, the key has none.
            if (!nextElement())
                failHere(QStringLiteral("key \"%1\" has no value").arg(key));
            // A repeated key replaces the earlier entry, so the last value wins.
            dict->insert(key, readValue(depth + 1));
        }
        // A keyed archive's reference is written in XML as a dictionary with
        // the one key CF$UID; read it back as the reference it stands for.
        if (dict->size() == 1) {
            const auto it = dict->constFind(QStringLiteral("CF$UID"));
            // A number outside 0 to 0xFFFFFFFF, or one that is not an integer, leaves the
            // dictionary as it is: 5 becomes the reference 5, -1 stays a dictionary entry.
            if (it != dict->cend() && it->isInteger() && !it->integerIsUnsigned() && it->integer() >= 0
                && it->integer() <= 0xFFFFFFFFll)
                return PlistValue(PlistUid{quint64(it->integer())});
        }
        return PlistValue(std::move(dict));
    }

    // Splits off sign and base and parses the magnitude as unsigned, which covers -2^63 to 2^64 -
    // 1. "-0x10" gives magnitude 16 and so -16.
    PlistValue parseInteger(const QString &s)
    {
        bool ok = false;
        PlistValue value;
        const bool negative = s.startsWith(QLatin1Char('-'));
        QStringView digits = s;
        if (negative || s.startsWith(QLatin1Char('+')))
            digits = digits.mid(1);
        int base = 10;
        if (digits.startsWith(QLatin1StringView("0x")) || digits.startsWith(QLatin1StringView("0X"))) {
            digits = digits.mid(2);
            base = 16;
        }
        // toULongLong would accept its own sign and white space; we do not.
        if (digits.isEmpty() || !digits.front().isLetterOrNumber())
            failHere(QStringLiteral("invalid integer \"%1\"").arg(s.left(40)));
        const quint64 magnitude = digits.toULongLong(&ok, base);
        if (!ok)
            failHere(QStringLiteral("invalid or too large integer \"%1\"").arg(s.left(40)));
        if (!negative)
            return PlistValue::fromUnsigned(magnitude);
        // Exactly 2^63 is allowed, since -2^63 is the lowest qint64.
        if (magnitude > quint64(1) << 63)
            failHere(QStringLiteral("integer \"%1\" is below the 64-bit range").arg(s.left(40)));
        // Negated while unsigned, where wrapping is defined; negating 2^63 as a qint64 would
        // overflow.
        return PlistValue(qint64(0 - magnitude));
    }

    PlistValue parseReal(const QString &s)
    {
        bool ok = false;
        const double d = s.toDouble(&ok);
        // An overflowing number such as "1e999" is reported as not ok and ends in the failure
        // below rather than as infinity.
        if (ok)
            return PlistValue(d);
        // How other writers spell infinity and not-a-number.
        const QString lower = s.toLower();
        if (lower == QLatin1StringView("nan"))
            return PlistValue(std::nan(""));
        if (lower == QLatin1StringView("inf") || lower == QLatin1StringView("+inf")
            || lower == QLatin1StringView("infinity") || lower == QLatin1StringView("+infinity"))
            return PlistValue(HUGE_VAL);
        if (lower == QLatin1StringView("-inf") || lower == QLatin1StringView("-infinity"))
            return PlistValue(-HUGE_VAL);
        failHere(QStringLiteral("invalid real \"%1\"").arg(s.left(40)));
    }

    // ISO 8601 in UTC, as "2001-01-01T00:00:00Z". The seconds are computed
    // directly so that any year the format can hold is exact.
    PlistValue parseDate(const QString &s)
    {
        // The nested optional groups let a date stop after any field, but not skip one, and the Z
        // is required: "2024-05Z" matches.
        static const QRegularExpression re(QStringLiteral(
            "^(-?\\d{4,})(?:-(\\d\\d)(?:-(\\d\\d)(?:T(\\d\\d)(?::(\\d\\d)(?::(\\d\\d)(\\.\\d+)?)?)?)?)?)?Z$"));
        const auto m = re.match(s);
        if (!m.hasMatch())
            failHere(QStringLiteral("invalid date \"%1\"").arg(s.left(40)));
        // A field left out takes its first value, so "2024-05Z" means 2024-05-01 at 00:00:00.
        auto field = [&](int i, int fallback) {
            return m.capturedLength(i) ? m.captured(i).toInt() : fallback;
        };
        bool yearOk = false;
        const qint64 year = m.captured(1).toLongLong(&yearOk);
        const int month = field(2, 1), day = field(3, 1), hour = field(4, 0), minute = field(5, 0),
                  second = field(6, 0);
        // The year is bounded before it is narrowed to int. Second 60 admits a leap second, which
        // counts as second 0 of the next minute; month and day are left to QDate.
        if (!yearOk || year < -1000000 || year > 1000000 || hour > 23 || minute > 59 || second > 60)
            failHere(QStringLiteral("invalid date \"%1\"").arg(s.left(40)));
        const QDate date(int(year), month, day);
        if (!date.isValid())
            failHere(QStringLiteral("invalid date \"%1\"").arg(s.left(40)));
        // The day count is 64-bit, so the product with 86400 does not overflow for distant years.
        // 2001-01-02T01:00:00Z gives 86400 + 3600 = 90000.
        const qint64 days = date.toJulianDay() - QDate(2001, 1, 1).toJulianDay();
        double seconds = double(days * 86400 + hour * 3600 + minute * 60 + second);
        // The group includes the point. The fraction is added before 2001 too, as it runs forward
        // in time: 2000-12-31T23:59:59.25Z is -1 + 0.25 = -0.75.
        if (m.capturedLength(7))
            seconds += m.captured(7).toDouble();
        return PlistValue(PlistDate{seconds});
    }

    PlistValue parseData(const QString &s)
    {
        QByteArray compact;
        compact.reserve(s.size());
        for (QChar c : s) {
            const char16_t u = c.unicode();
            // Line breaks and indentation must go first, because the strict decoding below would
            // stop at them.
            if (u == u' ' || u == u'\t' || u == u'\n' || u == u'\r')
                continue;
            // Checked before the cast to char, which would turn U+0141 into a valid "A".
            if (u >= 0x80)
                failHere(QStringLiteral("invalid character in <data>"));
            compact.append(char(u));
        }
        // Property-list writers always pad; an unpadded block is a cut one.
        if (compact.size() % 4 != 0)
            failHere(QStringLiteral("base64 in <data> is not a multiple of 4 characters"));
        auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            failHere(QStringLiteral("invalid base64 in <data>"));
        return PlistValue(*decoded);
    }

    QXmlStreamReader m_xml;
};

} // namespace

namespace Plist {

PlistReadResult readXml(const QByteArray &bytes)
{
    return XmlReader(bytes).read();
}

} // namespace Plist
