// Property-list codec. Besides our own round trips, every file we write is
// checked by two independent readers (python3 plistlib and plistutil), and
// files that they write are read by us, so that a mistake shared by our writer
// and our reader cannot hide.

#include "PlistCodec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// PLIST_FIXTURES is not defined here, so the build has to supply it as a quoted string literal;
// QStringLiteral accepts nothing else.
QString fixtures()
{
    return QStringLiteral(PLIST_FIXTURES);
}

PlistValue str(const char *utf8)
{
    return PlistValue(QString::fromUtf8(utf8));
}

// Wraps the items in a shared PlistArray. Nested braces in the tests end up here, so arrayOf({x})
// is an array with the one element x, not a copy of x.
PlistValue arrayOf(std::initializer_list<PlistValue> items)
{
    auto a = std::make_shared<PlistArray>(items);
    return PlistValue(a);
}

PlistValue dictOf(std::initializer_list<std::pair<const char *, PlistValue>> items)
{
    auto d = std::make_shared<PlistDict>();
    for (const auto &[k, v] : items)
        d->insert(QString::fromUtf8(k), v);
    return PlistValue(d);
}

// Qt::UTC keeps the result independent of the time zone of the machine that runs the tests. A
// local time would shift the stored seconds and no longer match the python SAMPLE.
PlistDate utcDate(int y, int mo, int d, int h, int mi, int s)
{
    return PlistDate::fromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC));
}

// Gives the bytes 0 to 255 in order, the same block as bytes(range(256)) in the python SAMPLE. The
// counter is an int because a char could not reach the end value 256.
QByteArray allBytes()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

// Keeps what it is given, in pieces of the sizes the writer chose, and can
// refuse everything after a number of bytes, as a full disk would.
class RecordingSink : public ByteSink
{
public:
    // Negative means no limit. With 0 even the first non-empty piece is refused.
    qsizetype refuseAfter = -1;
    QByteArray bytes;
    // These pointers are for comparing addresses only. A piece may have come from a buffer that
    // the writer has since reused or freed, so they must not be read through.
    QList<const char *> pieces; // where each piece came from
    // Stays 0 for a writer that stops at the first false, which is what refusingSinkStopsTheWriter
    // checks.
    int writesAfterRefusal = 0;

    bool write(const char *data, qsizetype size) override
    {
        // A refusal is final: a later piece is turned down even if it is small enough to fit, and
        // is counted, so that a writer that carries on is noticed.
        if (m_refused) {
            ++writesAfterRefusal;
            return false;
        }
        // A piece is taken whole or not at all. With a limit of 7 and 5 bytes held, a piece of 3
        // gives 8 > 7 and is refused, and bytes stays at 5.
        if (refuseAfter >= 0 && bytes.size() + size > refuseAfter) {
            m_refused = true;
            return false;
        }
        pieces.append(data);
        bytes.append(data, size);
        return true;
    }

private:
    bool m_refused = false;
};

// The value that the python SAMPLE below also builds. withUids: python can
// write UIDs only in the binary format.
PlistValue sample(bool withUids)
{
    // 300 elements are more than the 14 that a marker byte can count by itself, and their values
    // alone make more than 255 distinct objects, so 1-byte references are not enough for this
    // file.
    auto many = std::make_shared<PlistArray>();
    for (int i = 0; i < 300; ++i)
        many->append(PlistValue(i));
    // Keys and values must match the python SAMPLE one for one; a change here needs the same
    // change there and new committed fixtures. The integers sit where the encoded width changes:
    // 255 fits in 1 byte, 256 needs 2, 65536 needs 4 and 4294967296 needs 8. The two unsigned
    // values lie above the signed 64-bit range.
    PlistValue v = dictOf({
        {"ascii", str("hello")},
        {"empty string", str("")},
        {"unicode", str("Grüße, 日本語")},
        {"non-BMP", str("emoji \xF0\x9F\x98\x80 and \xF0\x9D\x84\x9E")},
        {"ключ", PlistValue(1)},
        {"long string", PlistValue(QString(100, QLatin1Char('x')))},
        {"int0", PlistValue(0)},
        {"int255", PlistValue(255)},
        {"int256", PlistValue(256)},
        {"int65536", PlistValue(65536)},
        {"int32", PlistValue(qint64(4294967296))},
        {"int64max", PlistValue(std::numeric_limits<qint64>::max())},
        {"neg", PlistValue(-1)},
        {"neg64", PlistValue(std::numeric_limits<qint64>::min())},
        {"bigunsigned", PlistValue::fromUnsigned(std::numeric_limits<quint64>::max())},
        {"unsigned2", PlistValue::fromUnsigned(quint64(1) << 63)},
        {"real", PlistValue(0.5)},
        {"pi", PlistValue(3.141592653589793)},
        {"negreal", PlistValue(-1234.25)},
        {"true", PlistValue(true)},
        {"false", PlistValue(false)},
        {"date", PlistValue(utcDate(2024, 3, 5, 12, 34, 56))},
        {"date old", PlistValue(utcDate(1999, 12, 31, 23, 59, 59))},
        {"data", PlistValue(allBytes())},
        {"empty data", PlistValue(QByteArray())},
        {"empty array", PlistValue::newArray()},
        {"empty dict", PlistValue::newDict()},
        {"nested", arrayOf({arrayOf({PlistValue(1), arrayOf({PlistValue(2), dictOf({{"deep", str("x")}})})}),
                            dictOf({{"a", dictOf({{"b", arrayOf({PlistValue(true)})}})}})})},
        {"many", PlistValue(many)},
    });
    // 7 fits in one byte, while 70000 (0x11170) needs more than two, so both a narrow and a wide
    // UID are covered.
    if (withUids) {
        v.dict()->insert(QStringLiteral("uid"), PlistValue(PlistUid{7}));
        v.dict()->insert(QStringLiteral("uid big"), PlistValue(PlistUid{70000}));
    }
    return v;
}

// Put in front of every script by python(). SAMPLE takes "uid" for real UID objects, "dict" for
// the CF$UID dictionaries that stand for UIDs in XML, and anything else, such as None, for
// neither. check prints each difference before it returns False, so a test that expects the output
// to be exactly "same" fails and the differences are in the output.
const char *const PythonSample = R"PY(
import datetime, plistlib, sys
def SAMPLE(with_uids):
    d = {
        "ascii": "hello", "empty string": "", "unicode": "Grüße, 日本語",
        "non-BMP": "emoji \U0001F600 and \U0001D11E", "ключ": 1, "long string": "x" * 100,
        "int0": 0, "int255": 255, "int256": 256, "int65536": 65536, "int32": 4294967296,
        "int64max": 2**63 - 1, "neg": -1, "neg64": -2**63, "bigunsigned": 2**64 - 1,
        "unsigned2": 2**63, "real": 0.5, "pi": 3.141592653589793, "negreal": -1234.25,
        "true": True, "false": False,
        "date": datetime.datetime(2024, 3, 5, 12, 34, 56),
        "date old": datetime.datetime(1999, 12, 31, 23, 59, 59),
        "data": bytes(range(256)), "empty data": b"", "empty array": [], "empty dict": {},
        "nested": [[1, [2, {"deep": "x"}]], {"a": {"b": [True]}}],
        "many": list(range(300)),
    }
    if with_uids == "uid":
        d["uid"] = plistlib.UID(7); d["uid big"] = plistlib.UID(70000)
    elif with_uids == "dict":
        d["uid"] = {"CF$UID": 7}; d["uid big"] = {"CF$UID": 70000}
    return d
def check(value, expected):
    if value == expected and type(value) == type(expected):
        return True
    if isinstance(expected, dict) and isinstance(value, dict):
        for k in set(value) | set(expected):
            if value.get(k) != expected.get(k):
                print("differs at", repr(k), repr(value.get(k))[:200], "expected", repr(expected.get(k))[:200])
    else:
        print("differs", repr(value)[:200])
    return False
)PY";

struct ProcessResult {
    // -1 stands for a program that did not start or did not exit normally, so a test for exitCode
    // == 0 fails in both cases.
    int exitCode = -1;
    QByteArray out, err;
};

// Runs a program to its end, feeds it input on standard input and collects both output channels. A
// program that cannot be started gives exit code -1 and a message in err, which the callers print.
ProcessResult run(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(program, args);
    ProcessResult r;
    if (!p.waitForStarted(10000)) {
        r.err = "could not start " + program.toUtf8();
        return r;
    }
    p.write(input);
    // A child that reads standard input waits for its end. Without closing the channel, plistutil
    // called without -i would not know that the document is complete.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    // After a crash exitCode() has no useful value, so -1 is reported instead.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Runs PythonSample followed by the script through python3 -c. For -c python sets sys.argv[0] to
// "-c", so the entries of args begin at sys.argv[1]. The script text is decoded as UTF-8 because
// SAMPLE contains non-ASCII literals.
ProcessResult python(const char *script, const QStringList &args = {})
{
    const QByteArray program = QByteArray(PythonSample) + script;
    return run(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), QString::fromUtf8(program)} + args);
}

// True only if the file opened and took all the bytes. The QFile closes when the function returns,
// which flushes its buffer before an external tool is started on the path.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty array as an empty file. Callers either test
// for that or hand it to a reader, which has to refuse empty input.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A readable rendering for failure messages.
QString describe(const PlistValue &v, int indent = 0)
{
    const QString pad(indent, QLatin1Char(' '));
    switch (v.type()) {
    case PlistValue::Type::None: return QStringLiteral("none");
    case PlistValue::Type::String: return QLatin1Char('"') + v.string() + QLatin1Char('"');
    case PlistValue::Type::Integer:
        // The suffix keeps apart values that would print alike: 5 is a signed integer, 5u an
        // unsigned one and 5r a real.
        return v.integerIsUnsigned() ? QString::number(v.unsignedInteger()) + QLatin1Char('u')
                                     : QString::number(v.integer());
    // 17 significant digits are enough to tell any two different doubles apart, so a failure
    // message does not show two equal numbers.
    case PlistValue::Type::Real: return QString::number(v.real(), 'g', 17) + QLatin1Char('r');
    case PlistValue::Type::Boolean: return v.boolean() ? QStringLiteral("true") : QStringLiteral("false");
    case PlistValue::Type::Date: return QStringLiteral("date ") + QString::number(v.date().secondsSince2001, 'g', 17);
    // Only the size is shown, to keep messages short. Two blocks of equal length but different
    // content therefore look the same in the output.
    case PlistValue::Type::Data: return QStringLiteral("data[%1]").arg(v.data().size());
    case PlistValue::Type::Uid: return QStringLiteral("uid %1").arg(v.uid().value);
    // Containers recurse with two more spaces of indent, and the closing bracket goes back to the
    // indent of the container itself.
    case PlistValue::Type::Array: {
        QString s = QStringLiteral("[\n");
        for (const auto &e : *v.array())
            s += pad + QStringLiteral("  ") + describe(e, indent + 2) + QStringLiteral(",\n");
        return s + pad + QLatin1Char(']');
    }
    case PlistValue::Type::Dict: {
        QString s = QStringLiteral("{\n");
        const auto &d = *v.dict();
        for (auto it = d.cbegin(); it != d.cend(); ++it)
            s += pad + QStringLiteral("  ") + it.key() + QStringLiteral(": ") + describe(it.value(), indent + 2)
                 + QStringLiteral(",\n");
        return s + pad + QLatin1Char('}');
    }
    }
    // Reached only for a type outside the cases above. The switch has no default, so a compiler
    // can warn when a new type is added to the enumeration.
    return {};
}

// A macro and not a function, because QVERIFY returns from the function it stands in and has to
// end the test itself. Each argument is evaluated once, into a local, and the values are rendered
// only when they differ.
#define COMPARE_PLIST(actual, expected)                                                            \
    do {                                                                                           \
        const PlistValue a_ = (actual), e_ = (expected);                                           \
        if (a_ != e_)                                                                              \
            qWarning().noquote() << "actual:" << describe(a_) << "\nexpected:" << describe(e_);    \
        QVERIFY(a_ == e_);                                                                         \
    } while (false)

// Builds a binary property list by hand from a list of encoded objects; the
// top object is the first. Used to make files that no writer would make.
QByteArray handMade(const QList<QByteArray> &objects, int refSize = 1)
{
    // The layout is the 8-byte header, the objects, a table of 2-byte offsets and the 32-byte
    // trailer. For the single object 10 01, the object is at 8, the table at 10 holds 00 08, and
    // the file has 8 + 2 + 2 + 32 = 44 bytes.
    QByteArray out("bplist00");
    QList<quint64> offsets;
    for (const QByteArray &o : objects) {
        offsets.append(quint64(out.size()));
        out += o;
    }
    const quint64 table = quint64(out.size());
    // Offsets are stored high byte first in two bytes, so every object must begin below 65536. A
    // test that needs more builds its file itself.
    for (quint64 off : offsets) {
        out.append(char(off >> 8));
        out.append(char(off & 0xFF));
    }
    QByteArray trailer(32, '\0');
    // Trailer byte 6 is the width of an offset and byte 7 the width of a reference. refSize is
    // only recorded here: the caller must have encoded the references in its objects with that
    // same width.
    trailer[6] = 2;
    trailer[7] = char(refSize);
    // Writes a 64-bit trailer field high byte first: the object count at 8, the index of the top
    // object at 16 and the position of the offset table at 24.
    auto put = [&](int at, quint64 v) {
        for (int i = 0; i < 8; ++i)
            trailer[at + i] = char(v >> (8 * (7 - i)));
    };
    put(8, quint64(objects.size()));
    put(16, 0);
    put(24, table);
    return out + trailer;
}

// Takes ints so that values such as 0xFF can stand in braces without a narrowing error. Only the
// low 8 bits of each are kept.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Changes one trailer field of a valid file.
QByteArray withTrailerByte(QByteArray file, int at, char value)
{
    // at counts from the start of the trailer, the last 32 bytes. The file is passed by value, so
    // the caller's good file stays intact for the next row.
    file[file.size() - 32 + at] = value;
    return file;
}

// Replaces a whole 8-byte field, high byte first. at is the start of the field within the trailer:
// 8, 16 or 24, as in handMade.
QByteArray withTrailerWord(QByteArray file, int at, quint64 value)
{
    for (int i = 0; i < 8; ++i)
        file[file.size() - 32 + at + i] = char(value >> (8 * (7 - i)));
    return file;
}

} // namespace

// QTest runs each private slot as a test. A slot whose name ends in _data is not a test: it fills
// the rows, and the slot of the same name without the ending then runs once for each row.
class TestPlist : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this slot before the others and runs none of them if it fails.
    void initTestCase();

    void roundTrip_data();
    void roundTrip();
    void writerSizes();
    void unwritableValues();
    void bigDataRoundTrip();
    void streamedDataBlocksAreNotCopied();
    void refusingSinkStopsTheWriter();
    void containersAreFresh();
    void sharedDataIsNotCopiedPerReference();
    void dispatch();

    void pythonReadsOurFile();
    void plistutilReadsOurFile();
    void weReadPythonFiles();
    void weReadPlistutilFiles();
    void clipFileReadByPython();
    void committedFixtures_data();
    void committedFixtures();

    void xmlDetails();

    void malformedBinary_data();
    void malformedBinary();
    void malformedXml_data();
    void malformedXml();
    void truncatedAtEveryLength();
    void fuzzCrashInputs();

private:
    // Created for each run and removed with this object. The tests share it, so each uses file
    // names of its own.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void TestPlist::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A missing tool is a failure and not a skip, because without the independent readers a
    // mistake made alike in our writer and our reader would pass.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty(), "python3 is needed");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("plistutil")).isEmpty(),
             "plistutil (libplist-utils) is needed");
}

void TestPlist::roundTrip_data()
{
    QTest::addColumn<PlistValue>("value");
    QTest::newRow("sample") << sample(true);
    QTest::newRow("string at top") << str("top");
    QTest::newRow("integer at top") << PlistValue(42);
    QTest::newRow("negative") << PlistValue(qint64(-5));
    QTest::newRow("uint64 max") << PlistValue::fromUnsigned(std::numeric_limits<quint64>::max());
    QTest::newRow("empty array") << PlistValue::newArray();
    QTest::newRow("empty dict") << PlistValue::newDict();
    // There is no row for NaN: as a double it is unequal to itself, so comparing before and after
    // would say nothing. The XML test uses isnan for it.
    QTest::newRow("real inf") << PlistValue(std::numeric_limits<double>::infinity());
    // The smallest positive double. It would become 0 if a real were ever narrowed or rounded on
    // its way.
    QTest::newRow("tiny real") << PlistValue(5e-324);
    QTest::newRow("date fraction") << PlistValue(PlistDate{123456.789});
    QTest::newRow("uid 0") << PlistValue(PlistUid{0});
    QTest::newRow("uid max") << PlistValue(PlistUid{std::numeric_limits<quint64>::max()});
    // 14 is the largest count that fits in the low half of the marker byte (0x4E). At 15 that half
    // is 0xF, which means that the count follows as an integer object, so these two rows stand on
    // either side of the change.
    QTest::newRow("data 14") << PlistValue(QByteArray(14, 'a'));
    QTest::newRow("data 15") << PlistValue(QByteArray(15, 'a'));
    // 70000 is above 65535, so the length no longer fits in a 2-byte count.
    QTest::newRow("data 70000") << PlistValue(QByteArray(70000, 'z'));
    // U+263A is not ASCII, so the string is stored as UTF-16. The count is in 16-bit units, 20
    // here, and the text takes 40 bytes.
    QTest::newRow("utf16 string 20") << PlistValue(QString(20, QChar(0x263A)));
    // The array and its elements make 70001 objects when each element is written as an object of
    // its own. The last index is then 70000 (0x11170), which two bytes cannot hold.
    auto wide = std::make_shared<PlistArray>();
    for (int i = 0; i < 70000; ++i)
        wide->append(PlistValue(i % 3 == 0));
    QTest::newRow("3-byte references") << PlistValue(wide);
    // 500 arrays around one string must still be accepted, while the malformed rows with 600
    // levels must be refused. A change of the depth limit has to stay between the two.
    PlistValue deep = str("bottom");
    for (int i = 0; i < 500; ++i)
        deep = arrayOf({deep});
    QTest::newRow("500 levels") << deep;
}

void TestPlist::roundTrip()
{
    // Each row is written, read back and compared, then written again through a sink, so the two
    // forms of writeBinary are held to the same output.
    QFETCH(PlistValue, value);
    const QByteArray file = Plist::writeBinary(value);
    QVERIFY(file.startsWith("bplist00"));
    const PlistReadResult r = Plist::readBinary(file);
    QVERIFY2(r.ok(), qPrintable(r.error));
    COMPARE_PLIST(r.value, value);
    // The streamed form writes the same bytes.
    RecordingSink sink;
    QVERIFY(Plist::writeBinary(value, sink));
    QCOMPARE(sink.bytes, file);
}

void TestPlist::writerSizes()
{
    // Minimal encodings: a one-object file is header, object, one 1-byte
    // offset and the trailer.
    QCOMPARE(Plist::writeBinary(PlistValue(true)).size(), 8 + 1 + 1 + 32);
    // 255 takes a marker and 1 byte, and 256 on the next line a marker and 2 bytes.
    QCOMPARE(Plist::writeBinary(PlistValue(255)).size(), 8 + 2 + 1 + 32);
    QCOMPARE(Plist::writeBinary(PlistValue(256)).size(), 8 + 3 + 1 + 32);
    // The narrow integer forms are read as unsigned, so one byte FF would mean 255. A negative
    // number takes the full 8 bytes plus its marker.
    QCOMPARE(Plist::writeBinary(PlistValue(-1)).size(), 8 + 9 + 1 + 32);
    // In 8 bytes 2^63 would read back as the most negative signed number, so it takes the 16-byte
    // form: a marker and 16 bytes.
    QCOMPARE(Plist::writeBinary(PlistValue::fromUnsigned(quint64(1) << 63)).size(), 8 + 17 + 1 + 32);
    // 0x53 means ASCII, 3 characters. The literal is split because a, b and c are hex digits and
    // would otherwise be taken into the \x escape.
    QCOMPARE(Plist::writeBinary(str("abc")).mid(8, 4), QByteArray("\x53" "abc"));
    // One non-ASCII character switches the string to UTF-16, high byte first: 0x61 is one unit,
    // and 00 E9 is é.
    QCOMPARE(Plist::writeBinary(str("é")).mid(8, 3), bytes({0x61, 0x00, 0xE9}));
    // 0x33 marks a date, followed by an 8-byte double with the high byte first; 1.0 is 3F F0 and
    // six zero bytes.
    QCOMPARE(Plist::writeBinary(PlistValue(PlistDate{1.0})).mid(8, 9), bytes({0x33, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
    // A data block of 300 bytes: offsets need 2 bytes.
    const QByteArray big = Plist::writeBinary(PlistValue(QByteArray(300, 'q')));
    // 4F says that the length follows as an integer, 11 that this integer has 2 bytes, and 01 2C
    // is 300.
    QCOMPARE(big.mid(8, 4), bytes({0x4F, 0x11, 0x01, 0x2C}));
    // The only object starts at 8, which one byte could hold. What passes 255 is the start of the
    // table, 8 + 4 + 300 = 312, and the width has to cover that too.
    QCOMPARE(int(big[big.size() - 32 + 6]), 2);
}

void TestPlist::unwritableValues()
{
    // An empty result is how writeBinary reports failure. It cannot be confused with a valid file,
    // which has at least a header and a trailer.
    QVERIFY(Plist::writeBinary(PlistValue()).isEmpty());
    // One value without a type, at any depth, makes the whole list unwritable; it must not be left
    // out silently.
    QVERIFY(Plist::writeBinary(arrayOf({PlistValue(1), PlistValue()})).isEmpty());
    // A container that holds itself must not make the writer loop.
    PlistValue loop = PlistValue::newArray();
    // The appended value shares the array it is appended to, so the array now contains itself.
    loop.array()->append(loop);
    QVERIFY(Plist::writeBinary(loop).isEmpty());
    loop.array()->clear(); // break the cycle so that it is freed
}

void TestPlist::bigDataRoundTrip()
{
    // The memory may stay uninitialized because the loop below sets every byte. The varying
    // pattern shows up a block that is shifted or cut, which a constant fill would not.
    QByteArray picture(20 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 7919) >> 3);
    const PlistValue v = arrayOf({dictOf({{"dates", arrayOf({PlistValue(picture)})}})});
    const QByteArray file = Plist::writeBinary(v);
    // Around the picture there are only the header, five short object beginnings, five offsets and
    // the trailer, well under 200 bytes in all. More would mean that the data was re-encoded or
    // stored twice.
    QVERIFY(file.size() < picture.size() + 200);
    const PlistReadResult r = Plist::read(file);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.value.array()->at(0).dict()->value(QStringLiteral("dates")).array()->at(0).data(), picture);
}

void TestPlist::streamedDataBlocksAreNotCopied()
{
    // Each picture reaches the sink as one piece taken from the value's own
    // bytes; small objects come batched, in few pieces.
    const QByteArray first(3 * 1024 * 1024, 'a');
    // QByteArray shares its buffer between copies until one is modified. That is why a pointer
    // seen by the sink can be compared with constData() of these variables; they must not be
    // changed before the comparison.
    const QByteArray second(5 * 1024 * 1024, 'b');
    auto clips = std::make_shared<PlistArray>();
    for (int i = 0; i < 12; ++i) {
        // Clips 4 and 9 hold the pictures and the others a few bytes of text, so small objects are
        // written before, between and after the two large blocks.
        const PlistValue data = i == 4 ? PlistValue(first) : i == 9 ? PlistValue(second)
                                                           : PlistValue(QByteArray("text ") + char('a' + i));
        clips->append(dictOf({{"types", arrayOf({str("NSStringPboardType")})},
                              {"dates", arrayOf({data})},
                              {"sticky", PlistValue(-1)}}));
    }
    RecordingSink sink;
    QVERIFY(Plist::writeBinary(PlistValue(clips), sink));
    QCOMPARE(sink.bytes, Plist::writeBinary(PlistValue(clips)));
    // Equal addresses, not just equal content, show that the block was handed over without a copy
    // in between.
    QVERIFY(sink.pieces.contains(first.constData()));
    QVERIFY(sink.pieces.contains(second.constData()));
    // Two pictures divide the small objects into at most three runs, so five pieces are enough;
    // the limit leaves room for one more. One write per object would far exceed it.
    QVERIFY2(sink.pieces.size() <= 6, qPrintable(QString::number(sink.pieces.size())));
}

void TestPlist::refusingSinkStopsTheWriter()
{
    const QByteArray whole = Plist::writeBinary(sample(true));
    // The limits refuse the very first piece, end within the 8-byte header, fall in the middle,
    // and lack just the last byte of the file.
    for (qsizetype limit : {qsizetype(0), qsizetype(7), whole.size() / 2, whole.size() - 1}) {
        RecordingSink sink;
        sink.refuseAfter = limit;
        QVERIFY(!Plist::writeBinary(sample(true), sink));
        QCOMPARE(sink.writesAfterRefusal, 0);
        // What the sink accepted before refusing must be an unchanged beginning of the complete
        // file. An empty start also passes.
        QVERIFY(whole.startsWith(sink.bytes));
    }
    // A value that cannot be written writes nothing at all.
    RecordingSink sink;
    // The bad element comes after a good one, so the writer has to check the whole value before it
    // hands over even the header.
    QVERIFY(!Plist::writeBinary(arrayOf({PlistValue(1), PlistValue()}), sink));
    QVERIFY(sink.pieces.isEmpty());
}

void TestPlist::containersAreFresh()
{
    // An array that references one array object twice: each reference gives
    // its own container, so changing one leaves the other alone.
    const QByteArray file = handMade({bytes({0xA2, 1, 1}), bytes({0xA1, 2}), bytes({0x10, 5})});
    // Object 0 is A2 01 01, an array with two references to object 1; object 1 is A1 02, an array
    // that holds object 2; and object 2 is the integer 5.
    const PlistReadResult r = Plist::readBinary(file);
    QVERIFY2(r.ok(), qPrintable(r.error));
    const auto top = r.value.array();
    QCOMPARE(top->size(), 2);
    // This compares the shared pointers, so it asks whether the containers are different objects.
    // Their contents are equal at this point.
    QVERIFY(top->at(0).array() != top->at(1).array());
    top->at(0).array()->append(PlistValue(6));
    QCOMPARE(top->at(1).array()->size(), 1);
}

void TestPlist::sharedDataIsNotCopiedPerReference()
{
    // 100000 references to one 1 MB data block would be 100 GB if each
    // reference copied the block; they share it instead.
    QList<QByteArray> objects;
    // AF 12 announces an array whose count follows as a 4-byte integer. 100000 is 0x000186A0, so
    // the bytes added below are 00 01 86 A0.
    QByteArray array = bytes({0xAF, 0x12});
    const int n = 100000;
    array += bytes({0, n >> 16, (n >> 8) & 0xFF, n & 0xFF});
    // Each reference is the 2-byte index 1, the data block.
    for (int i = 0; i < n; ++i)
        array += bytes({0, 1});
    // The length 00 10 00 00 is 1048576, the same as 1 << 20.
    objects << array << bytes({0x4F, 0x12, 0x00, 0x10, 0x00, 0x00}) + QByteArray(1 << 20, 'd');
    // handMade cannot build this file: the array takes 2 + 4 + 200000 bytes, so the data block
    // starts at 200014, beyond a 2-byte offset.
    QByteArray file("bplist00");
    const quint64 off1 = quint64(8 + objects[0].size());
    file += objects[0] + objects[1];
    const quint64 table = quint64(file.size());
    for (quint64 off : {quint64(8), off1})
        for (int i = 3; i >= 0; --i)
            file.append(char(off >> (8 * i)));
    QByteArray trailer(32, '\0');
    // This says 4-byte offsets, 2-byte references and 2 objects. The index of the top object stays
    // 0, which is the array.
    trailer[6] = 4;
    trailer[7] = 2;
    trailer[15] = 2;
    for (int i = 0; i < 8; ++i)
        trailer[24 + i] = char(table >> (8 * (7 - i)));
    file += trailer;
    const PlistReadResult r = Plist::readBinary(file);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.value.array()->size(), n);
    QCOMPARE(r.value.array()->last().data().size(), 1 << 20);
}

// Plist::read is given no format and has to tell binary from XML by the content. The XML side is
// compared with sample(false), since that fixture holds no UIDs.
void TestPlist::dispatch()
{
    const PlistValue v = sample(false);
    QVERIFY(Plist::read(Plist::writeBinary(v)).ok());
    const PlistReadResult x = Plist::read(readFile(fixtures() + QStringLiteral("/plist/sample-python.xml")));
    QVERIFY2(x.ok(), qPrintable(x.error));
    COMPARE_PLIST(x.value, v);
}

void TestPlist::pythonReadsOurFile()
{
    QVERIFY(writeFile(path(QStringLiteral("ours.bin")), Plist::writeBinary(sample(true))));
    // With fmt given, plistlib uses its binary parser and does not detect the format itself. An
    // exception or a failed assert ends python with a non-zero code and leaves the traceback in
    // err.
    const ProcessResult r = python(R"PY(
with open(sys.argv[1], "rb") as f:
    data = f.read()
assert data.startswith(b"bplist00")
ok = check(plistlib.loads(data, fmt=plistlib.FMT_BINARY), SAMPLE("uid"))
print("same" if ok else "different")
)PY", {path(QStringLiteral("ours.bin"))});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    // Anything that check printed about a difference stands before the last word, so only a clean
    // comparison gives exactly "same".
    QCOMPARE(r.out.trimmed(), QByteArray("same"));
}

void TestPlist::plistutilReadsOurFile()
{
    QVERIFY(writeFile(path(QStringLiteral("ours2.bin")), Plist::writeBinary(sample(true))));
    // plistutil reads our binary file and writes what it understood as XML, which is then checked
    // in two ways, so a misreading in either check would show up against the other.
    const ProcessResult conv = run(QStringLiteral("plistutil"),
                                   {QStringLiteral("-i"), path(QStringLiteral("ours2.bin")), QStringLiteral("-o"),
                                    path(QStringLiteral("ours2.xml")), QStringLiteral("-f"), QStringLiteral("xml")});
    QVERIFY2(conv.exitCode == 0, conv.err.constData());
    // What plistutil understood, read by python (which sees its CF$UID
    // dictionaries as plain dictionaries) ...
    const ProcessResult r = python(R"PY(
with open(sys.argv[1], "rb") as f:
    ok = check(plistlib.load(f), SAMPLE("dict"))
print("same" if ok else "different")
)PY", {path(QStringLiteral("ours2.xml"))});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QCOMPARE(r.out.trimmed(), QByteArray("same"));
    // ... and by our XML reader, which turns CF$UID back into a UID.
    const PlistReadResult back = Plist::readXml(readFile(path(QStringLiteral("ours2.xml"))));
    QVERIFY2(back.ok(), qPrintable(back.error));
    COMPARE_PLIST(back.value, sample(true));
}

void TestPlist::weReadPythonFiles()
{
    // Three files are written: a binary one with UIDs, and two XML ones without. The second XML
    // file keeps SAMPLE's own key order instead of sorting, so a reader that depends on sorted
    // keys would fail on it.
    const ProcessResult r = python(R"PY(
with open(sys.argv[1], "wb") as f:
    plistlib.dump(SAMPLE("uid"), f, fmt=plistlib.FMT_BINARY)
with open(sys.argv[2], "wb") as f:
    plistlib.dump(SAMPLE(None), f, fmt=plistlib.FMT_XML)
with open(sys.argv[3], "wb") as f:
    plistlib.dump(SAMPLE(None), f, fmt=plistlib.FMT_XML, sort_keys=False)
)PY", {path(QStringLiteral("py.bin")), path(QStringLiteral("py.xml")), path(QStringLiteral("py2.xml"))});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const PlistReadResult bin = Plist::read(readFile(path(QStringLiteral("py.bin"))));
    QVERIFY2(bin.ok(), qPrintable(bin.error));
    COMPARE_PLIST(bin.value, sample(true));
    for (const char *name : {"py.xml", "py2.xml"}) {
        const PlistReadResult xml = Plist::read(readFile(path(QString::fromLatin1(name))));
        QVERIFY2(xml.ok(), qPrintable(xml.error));
        COMPARE_PLIST(xml.value, sample(false));
    }
}

void TestPlist::weReadPlistutilFiles()
{
    // plistutil writes both formats from python's XML file; its binary writer
    // differs from ours and python's (it uniques objects, for one).
    const ProcessResult r = python(R"PY(
with open(sys.argv[1], "wb") as f:
    plistlib.dump(SAMPLE(None), f, fmt=plistlib.FMT_XML)
)PY", {path(QStringLiteral("src.xml"))});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    for (const char *format : {"bin", "xml"}) {
        const QString out = path(QStringLiteral("plistutil.") + QString::fromLatin1(format));
        const ProcessResult conv = run(QStringLiteral("plistutil"),
                                       {QStringLiteral("-i"), path(QStringLiteral("src.xml")), QStringLiteral("-o"), out,
                                        QStringLiteral("-f"), QString::fromLatin1(format)});
        QVERIFY2(conv.exitCode == 0, conv.err.constData());
        const QByteArray file = readFile(out);
        // Makes sure that plistutil produced the format that was asked for, so each reader gets
        // its turn. The QByteArrayView compares the text; comparing the bare pointers with ==
        // would compare addresses.
        QCOMPARE(file.startsWith("bplist00"), QByteArrayView(format) == "bin");
        const PlistReadResult back = Plist::read(file);
        QVERIFY2(back.ok(), qPrintable(back.error));
        COMPARE_PLIST(back.value, sample(false));
    }
    // UIDs from plistutil's binary writer, made from our own file.
    QVERIFY(writeFile(path(QStringLiteral("uid.bin")), Plist::writeBinary(sample(true))));
    // Without -o plistutil writes to standard output, so the XML arrives in toXml.out. The next
    // call has no -i and gets that XML on standard input.
    const ProcessResult toXml = run(QStringLiteral("plistutil"),
                                    {QStringLiteral("-i"), path(QStringLiteral("uid.bin")), QStringLiteral("-f"),
                                     QStringLiteral("xml")});
    QVERIFY(toXml.exitCode == 0);
    const ProcessResult toBin = run(QStringLiteral("plistutil"), {QStringLiteral("-f"), QStringLiteral("bin")}, toXml.out);
    QVERIFY(toBin.exitCode == 0);
    const PlistReadResult uids = Plist::read(toBin.out);
    QVERIFY2(uids.ok(), qPrintable(uids.error));
    // plistutil's XML reader keeps CF$UID as a dictionary, so its binary file
    // holds dictionaries; our reader answers what the file holds.
    PlistValue expected = sample(false);
    // sample(false) has neither key, so both are added here as dictionaries. This also fixes a
    // difference between our readers: the binary one keeps a CF$UID dictionary as it is, while the
    // XML one turns it into a UID.
    expected.dict()->insert(QStringLiteral("uid"), dictOf({{"CF$UID", PlistValue(7)}}));
    expected.dict()->insert(QStringLiteral("uid big"), dictOf({{"CF$UID", PlistValue(70000)}}));
    COMPARE_PLIST(uids.value, expected);
}

void TestPlist::clipFileReadByPython()
{
    // The shape of the clip file, with a picture big enough to need wide
    // offsets.
    QByteArray picture(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < picture.size(); ++i)
        picture[i] = char(i * 31 + (i >> 11));
    auto clips = std::make_shared<PlistArray>();
    for (int i = 0; i < 12; ++i) {
        const bool isPicture = i == 3 || i == 8;
        // Clip 5 has a sticky value of its own and the rest have -1. The dates are whole seconds,
        // one apart, so python's isoformat() prints them without a fraction and a swapped clip is
        // noticed.
        clips->append(dictOf({
            {"types", arrayOf({isPicture ? str("NeXT TIFF v4.0 pasteboard type") : str("NSStringPboardType")})},
            {"dates", arrayOf({isPicture ? PlistValue(picture) : PlistValue(QStringLiteral("clip %1").arg(i).toUtf8())})},
            {"preview", PlistValue(QByteArray())},
            {"date", PlistValue(PlistDate{760000000.0 + i})},
            {"sticky", PlistValue(i == 5 ? 3 : -1)},
        }));
    }
    QVERIFY(writeFile(path(QStringLiteral("Clips.plist")), Plist::writeBinary(PlistValue(clips))));
    // Python prints one line per clip, with the length and the first 12 hex digits of the SHA-1 in
    // place of the data. The lines below are built in the same form from the values we wrote.
    const ProcessResult r = python(R"PY(
import hashlib
with open(sys.argv[1], "rb") as f:
    clips = plistlib.load(f)
for i, c in enumerate(clips):
    d = c["dates"][0]
    print(i, c["types"][0], len(d), hashlib.sha1(d).hexdigest()[:12], c["preview"], c["date"].isoformat(), c["sticky"])
)PY", {path(QStringLiteral("Clips.plist"))});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 12);
    for (int i = 0; i < 12; ++i) {
        const auto c = clips->at(i).dict();
        const QByteArray d = c->value(QStringLiteral("dates")).array()->at(0).data();
        // plistlib gives dates in UTC without a zone, so this text has to be in UTC as well,
        // without a zone suffix.
        const QString date = c->value(QStringLiteral("date")).date().toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        // b'' is how python prints the empty preview. The types contain spaces, so the whole line
        // is compared and not split into fields.
        const QString expected = QStringLiteral("%1 %2 %3 %4 b'' %5 %6")
                                     .arg(i)
                                     .arg(c->value(QStringLiteral("types")).array()->at(0).string())
                                     .arg(d.size())
                                     .arg(QString::fromLatin1(QCryptographicHash::hash(d, QCryptographicHash::Sha1).toHex().left(12)))
                                     .arg(date)
                                     .arg(c->value(QStringLiteral("sticky")).integer());
        QCOMPARE(QString::fromUtf8(lines[i]), expected);
    }
}

void TestPlist::committedFixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("withUids");
    // The withUids column tells which sample() the file must equal. It is false for the two files
    // made from python's XML sample, which cannot hold UIDs, and for the XML sample itself.
    QTest::newRow("python binary") << QStringLiteral("sample-python.bin") << true;
    QTest::newRow("python xml") << QStringLiteral("sample-python.xml") << false;
    QTest::newRow("plistutil binary") << QStringLiteral("sample-plistutil.bin") << false;
    QTest::newRow("plistutil xml with uids") << QStringLiteral("sample-plistutil.xml") << true;
}

void TestPlist::committedFixtures()
{
    // The same files as above, kept in the tree so that a change of either
    // tool cannot quietly change what we test against.
    QFETCH(QString, file);
    QFETCH(bool, withUids);
    const QByteArray bytes = readFile(fixtures() + QStringLiteral("/plist/") + file);
    // readFile gives an empty array for a missing file, so this reports an absent fixture before
    // it can look like a parse error.
    QVERIFY(!bytes.isEmpty());
    const PlistReadResult r = Plist::read(bytes);
    QVERIFY2(r.ok(), qPrintable(r.error));
    COMPARE_PLIST(r.value, sample(withUids));
}

void TestPlist::xmlDetails()
{
    auto xml = [](const char *body) {
        return Plist::readXml(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                         "<plist version=\"1.0\">")
                              + body + "</plist>");
    };
    // On an error this prints the reason and still returns the value, which a failed read leaves
    // as None, so the comparison around it fails.
    auto value = [&](const char *body) {
        const PlistReadResult r = xml(body);
        if (!r.ok())
            qWarning() << body << r.error;
        return r.value;
    };
    QCOMPARE(value("<integer>-42</integer>"), PlistValue(-42));
    // Spaces around a number are ignored. Spaces inside a string are kept, as a later line checks.
    QCOMPARE(value("<integer> 17 </integer>"), PlistValue(17));
    QCOMPARE(value("<integer>0x1F</integer>"), PlistValue(31));
    // 2^64 - 1 is the largest integer accepted, and -2^63 on the line after next the smallest. The
    // malformed rows try the next number beyond each.
    QCOMPARE(value("<integer>18446744073709551615</integer>"),
             PlistValue::fromUnsigned(std::numeric_limits<quint64>::max()));
    QCOMPARE(value("<integer>-9223372036854775808</integer>"), PlistValue(std::numeric_limits<qint64>::min()));
    QCOMPARE(value("<real>1e3</real>"), PlistValue(1000.0));
    QCOMPARE(value("<real>-infinity</real>"), PlistValue(-std::numeric_limits<double>::infinity()));
    // NaN is not equal to itself, so it can only be recognised with isnan.
    QVERIFY(std::isnan(value("<real>nan</real>").real()));
    QCOMPARE(value("<true/>"), PlistValue(true));
    QCOMPARE(value("<false></false>"), PlistValue(false));
    QCOMPARE(value("<string/>"), str(""));
    // &#x1F600; is one character outside the 16-bit range, so in a QString it has to become two
    // units, a surrogate pair. The expected text spells the same character as four UTF-8 bytes.
    QCOMPARE(value("<string>a &amp; b &lt;c&gt; &#x1F600;</string>"), str("a & b <c> \xF0\x9F\x98\x80"));
    QCOMPARE(value("<string><![CDATA[<raw>]]></string>"), str("<raw>"));
    QCOMPARE(value("<string>  keeps  spaces\n</string>"), str("  keeps  spaces\n"));
    // AAEC decodes to 00 01 02 and Aw== to 03. The line breaks and tabs between the groups are not
    // part of the base64.
    QCOMPARE(value("<data>\n\tAAEC\n\tAw==\n</data>"), PlistValue(bytes({0, 1, 2, 3})));
    QCOMPARE(value("<data></data>"), PlistValue(QByteArray()));
    // Dates count seconds from this moment, so it is 0, and the second before it on the next line
    // is -1.
    QCOMPARE(value("<date>2001-01-01T00:00:00Z</date>"), PlistValue(PlistDate{0}));
    QCOMPARE(value("<date>2000-12-31T23:59:59Z</date>"), PlistValue(PlistDate{-1}));
    QCOMPARE(value("<date>2024-03-05T12:34:56Z</date>"), PlistValue(utcDate(2024, 3, 5, 12, 34, 56)));
    // Only a dictionary whose single key is CF$UID and whose value is an integer becomes a UID.
    QCOMPARE(value("<dict><key>CF$UID</key><integer>9</integer></dict>"), PlistValue(PlistUid{9}));
    // Not a UID: another key beside it, or a value that is not an integer.
    QVERIFY(value("<dict><key>CF$UID</key><integer>9</integer><key>x</key><true/></dict>").isDict());
    QVERIFY(value("<dict><key>CF$UID</key><string>9</string></dict>").isDict());
    // Spaces, line breaks and comments between keys and values are skipped, and the order of the
    // keys does not matter.
    QCOMPARE(value("<dict>\n  <key>b</key> <integer>2</integer>\n <!-- note --> <key>a</key><array/></dict>"),
             dictOf({{"a", PlistValue::newArray()}, {"b", PlistValue(2)}}));
    // A bare value without <plist> around it, and no prolog at all.
    QCOMPARE(Plist::readXml("<array><string>x</string></array>").value, arrayOf({str("x")}));
    // UTF-16 documents are XML too.
    const QString utf16Doc = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist><string>\u00E9</string></plist>");
    // FE FF is the byte order mark for high byte first, so the loop writes each unit in that
    // order.
    QByteArray utf16("\xFE\xFF");
    for (QChar c : utf16Doc)
        utf16 += bytes({c.unicode() >> 8, c.unicode() & 0xFF});
    QCOMPARE(Plist::read(utf16).value, str("é"));
}

void TestPlist::malformedBinary_data()
{
    QTest::addColumn<QByteArray>("file");
    // Three objects: the array is 0, the string 1 and the integer 2. They take 3 + 4 + 2 bytes
    // after the header, so the offset table starts at 17.
    const QByteArray good = Plist::writeBinary(arrayOf({str("abc"), PlistValue(1)}));
    // The base file has to be valid, otherwise the rows made from it would fail for a reason other
    // than the field they change.
    QVERIFY(Plist::readBinary(good).ok());
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header only") << QByteArray("bplist00");
    QTest::newRow("other version") << QByteArray("bplist15") + good.mid(8);
    QTest::newRow("cut in trailer") << good.left(good.size() - 1);
    QTest::newRow("cut in half") << good.left(good.size() / 2);
    QTest::newRow("offset size 0") << withTrailerByte(good, 6, 0);
    QTest::newRow("offset size 9") << withTrailerByte(good, 6, 9);
    QTest::newRow("ref size 0") << withTrailerByte(good, 7, 0);
    QTest::newRow("no objects") << withTrailerWord(good, 8, 0);
    // A plain 64-bit sum of this count and the table position 17 would wrap around to 16 and look
    // as if it lay within the file.
    QTest::newRow("huge object count") << withTrailerWord(good, 8, ~quint64(0));
    // The indexes are 0 to 2, so 3 is the first one outside.
    QTest::newRow("top outside") << withTrailerWord(good, 16, 3);
    QTest::newRow("table outside") << withTrailerWord(good, 24, quint64(good.size()));
    QTest::newRow("table at max") << withTrailerWord(good, 24, ~quint64(0));
    QTest::newRow("table in header") << withTrailerWord(good, 24, 2);
    // In this file bytes 10 and 11 are the only entry of the offset table. It becomes 0xFFF0, far
    // beyond the 44 bytes; the next row makes it 2, inside the header.
    QTest::newRow("object offset outside") << handMade({bytes({0x10, 1})}).replace(10, 2, bytes({0xFF, 0xF0}));
    QTest::newRow("object offset in header") << handMade({bytes({0x10, 1})}).replace(10, 2, bytes({0x00, 0x02}));
    QTest::newRow("reference outside") << handMade({bytes({0xA1, 5})});
    QTest::newRow("array refers to itself") << handMade({bytes({0xA1, 0})});
    // The array holds the dictionary, and the dictionary's value for the key k is the array again,
    // so the loop passes through two kinds of container.
    QTest::newRow("loop through dict") << handMade({bytes({0xA1, 1}), bytes({0xD1, 2, 0}), bytes({0x51, 'k'})});
    QTest::newRow("dict key loop") << handMade({bytes({0xD1, 0, 0})});
    // The count is 2^63 - 1. It has to be checked against the bytes present before any space is
    // reserved for it or it is multiplied by the reference size.
    QTest::newRow("array count too big") << handMade({bytes({0xAF, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})});
    QTest::newRow("data count too big") << handMade({bytes({0x4F, 0x12, 0x10, 0, 0, 0, 1, 2})});
    // 0x45 claims 5 bytes and has 2. The table and the trailer follow, so 5 bytes do exist in the
    // file: an object must end before the table, not just before the end of the file.
    QTest::newRow("data count past end") << handMade({bytes({0x45, 1, 2})});
    QTest::newRow("string count past end") << handMade({bytes({0x65, 0, 'a'})});
    // 0x51 is a string where the integer with the length belongs.
    QTest::newRow("count not an integer") << handMade({bytes({0x4F, 0x51, 'a'})});
    // The length itself is small; it is refused for its width of 16 bytes.
    QTest::newRow("count of 16 bytes") << handMade({bytes({0x4F, 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 'a'})});
    QTest::newRow("count cut") << handMade({bytes({0x4F})});
    QTest::newRow("integer cut") << handMade({bytes({0x13, 1, 2})});
    // The low half of an integer marker is a power of two: 3 means 8 bytes, and 5 means 32.
    QTest::newRow("integer size 32") << handMade({bytes({0x15, 1})});
    // The upper 8 bytes hold 1 and the lower ones 0, which is 2^64, one more than the largest
    // unsigned value.
    QTest::newRow("integer beyond 64 bits") << handMade({bytes({0x14, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0})});
    QTest::newRow("real of 2 bytes") << handMade({bytes({0x21, 1, 2})});
    QTest::newRow("date of 4 bytes") << handMade({bytes({0x32, 0, 0, 0, 0})});
    // D83D has to be followed by a low surrogate but meets 0041, the letter A. The next two rows
    // have a high surrogate with nothing after it and a low one by itself.
    QTest::newRow("unpaired high surrogate") << handMade({bytes({0x62, 0xD8, 0x3D, 0x00, 0x41})});
    QTest::newRow("high surrogate at end") << handMade({bytes({0x61, 0xD8, 0x3D})});
    QTest::newRow("unpaired low surrogate") << handMade({bytes({0x61, 0xDE, 0x00})});
    QTest::newRow("ascii with high byte") << handMade({bytes({0x52, 'a', 0xE9})});
    // C3 begins a two-byte UTF-8 sequence, and 28 is not a continuation byte.
    QTest::newRow("bad utf-8") << handMade({bytes({0x72, 0xC3, 0x28})});
    QTest::newRow("dict key not string") << handMade({bytes({0xD1, 1, 1}), bytes({0x10, 1})});
    QTest::newRow("null") << handMade({bytes({0x00})});
    QTest::newRow("fill") << handMade({bytes({0x0F})});
    QTest::newRow("set") << handMade({bytes({0xC0})});
    QTest::newRow("unknown marker") << handMade({bytes({0xB0})});
    // The low half of a UID marker is the length minus one, so 0x88 means 9 bytes, more than 64
    // bits.
    QTest::newRow("uid of 9 bytes") << handMade({bytes({0x88, 0, 0, 0, 0, 0, 0, 0, 0, 1})});
    {
        // 600 nested arrays: each refers to the next.
        QList<QByteArray> objects;
        // The references take 2 bytes because the indexes go up to 600. The two zeros are
        // placeholders that replace() overwrites with the next index.
        for (int i = 0; i < 600; ++i)
            objects << bytes({0xA1, 0, 0}).replace(1, 2, bytes({(i + 1) >> 8, (i + 1) & 0xFF}));
        objects << bytes({0x09});
        QTest::newRow("nested 600 deep") << handMade(objects, 2);
    }
    {
        // Each array holds the next one twice: 2^40 values from 41 objects.
        QList<QByteArray> objects;
        // The nesting is only about 40 deep, well below the 500 levels that must be accepted, so a
        // depth limit does not stop this file; the reader has to limit the number of values as
        // well.
        for (int i = 0; i < 40; ++i)
            objects << bytes({0xA2, i + 1, i + 1});
        objects << bytes({0x09});
        QTest::newRow("shared references expand") << handMade(objects);
    }
}

void TestPlist::malformedBinary()
{
    QFETCH(QByteArray, file);
    const PlistReadResult r = Plist::readBinary(file);
    QVERIFY(!r.ok());
    // An error must not come with a partly built value.
    QVERIFY(r.value.isNone());
    // Any file that starts like a binary list is answered by the binary reader.
    const PlistReadResult viaRead = Plist::read(file);
    QVERIFY(!viaRead.ok());
}

void TestPlist::malformedXml_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not xml") << QByteArray("hello");
    QTest::newRow("unclosed") << QByteArray("<plist><array><string>a</string>");
    QTest::newRow("mismatched") << QByteArray("<plist><array></dict></plist>");
    QTest::newRow("empty plist") << QByteArray("<plist></plist>");
    QTest::newRow("two values") << QByteArray("<plist><true/><false/></plist>");
    QTest::newRow("two roots") << QByteArray("<plist><true/></plist><plist/>");
    QTest::newRow("text in array") << QByteArray("<plist><array>loose</array></plist>");
    QTest::newRow("unknown element") << QByteArray("<plist><float>1</float></plist>");
    QTest::newRow("key without value") << QByteArray("<plist><dict><key>a</key></dict></plist>");
    QTest::newRow("value without key") << QByteArray("<plist><dict><string>a</string></dict></plist>");
    QTest::newRow("element in string") << QByteArray("<plist><string>a<b/></string></plist>");
    QTest::newRow("text in true") << QByteArray("<plist><true>yes</true></plist>");
    QTest::newRow("integer letters") << QByteArray("<plist><integer>12a</integer></plist>");
    QTest::newRow("integer empty") << QByteArray("<plist><integer/></plist>");
    QTest::newRow("integer two signs") << QByteArray("<plist><integer>--1</integer></plist>");
    // 2^64, one more than the largest integer accepted; the next row is -2^63 - 1, one below the
    // smallest.
    QTest::newRow("integer too big") << QByteArray("<plist><integer>18446744073709551616</integer></plist>");
    QTest::newRow("integer too small") << QByteArray("<plist><integer>-9223372036854775809</integer></plist>");
    QTest::newRow("real letters") << QByteArray("<plist><real>one</real></plist>");
    QTest::newRow("bad base64") << QByteArray("<plist><data>@@@@</data></plist>");
    // Base64 comes in groups of four characters, and this one has three and no padding.
    QTest::newRow("base64 cut") << QByteArray("<plist><data>AAE</data></plist>");
    QTest::newRow("date without Z") << QByteArray("<plist><date>2001-01-01T00:00:00</date></plist>");
    QTest::newRow("date month 13") << QByteArray("<plist><date>2001-13-01T00:00:00Z</date></plist>");
    QTest::newRow("date garbage") << QByteArray("<plist><date>yesterday</date></plist>");
    // Here a is 10 characters, b is 80, c is 640, and the string would have 1920. That is little,
    // so the row does not wait for memory to run out: the expansion itself must be an error.
    QTest::newRow("entity bomb") << QByteArray(
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><plist><string>&c;&c;&c;</string></plist>");
    // This must be an error; it must give neither the content of the file nor an empty string.
    QTest::newRow("external entity") << QByteArray(
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<plist><string>&x;</string></plist>");
    QTest::newRow("undeclared entity") << QByteArray("<plist><string>&nope;</string></plist>");
    // The same depth as the nested row for binary files, so both readers have to refuse it.
    QTest::newRow("nested 600 deep") << QByteArray("<plist>") + QByteArray("<array>").repeated(600)
                                            + QByteArray("</array>").repeated(600) + QByteArray("</plist>");
    QTest::newRow("bplist-like garbage") << QByteArray("bplist");
}

void TestPlist::malformedXml()
{
    QFETCH(QByteArray, file);
    const PlistReadResult r = Plist::read(file);
    QVERIFY(!r.ok());
    QVERIFY(r.value.isNone());
}

void TestPlist::truncatedAtEveryLength()
{
    // Every prefix of a real file fails cleanly (or, for XML, never crashes).
    const QByteArray file = Plist::writeBinary(sample(true));
    // A binary list is read from its trailer, the last 32 bytes. In a cut file other bytes stand
    // in that place, and whatever they happen to say must be refused at each length.
    for (qsizetype n = 0; n < file.size(); ++n)
        QVERIFY2(!Plist::readBinary(file.left(n)).ok(), qPrintable(QString::number(n)));
    const QByteArray xml = readFile(fixtures() + QStringLiteral("/plist/sample-python.xml"));
    QVERIFY(!xml.isEmpty());
    // Steps of 7 keep the run short. The loop stops before size - 1 because plistlib ends its XML
    // with a line break, and a document that lacks only that is still complete.
    for (qsizetype n = 0; n < xml.size() - 1; n += 7)
        QVERIFY2(!Plist::readXml(xml.left(n)).ok(), qPrintable(QString::number(n)));
}

void TestPlist::fuzzCrashInputs()
{
    // Inputs that once crashed the fuzzer: each must now be answered, with
    // a value or an error, and without a crash.
    const QDir dir(fixtures() + QStringLiteral("/fuzz/fuzz_plist"));
    // With no such files in the directory the loop does nothing and the test passes.
    const QStringList crashes = dir.entryList({QStringLiteral("crash-*")}, QDir::Files);
    for (const QString &name : crashes) {
        const PlistReadResult r = Plist::read(readFile(dir.filePath(name)));
        // Exactly one of the two must hold: a value without an error, or an error with no value.
        QVERIFY2(r.ok() != r.value.isNone(), qPrintable(name));
        if (r.ok()) {
            // What we accept we can write, and read back to the same bytes.
            const QByteArray again = Plist::writeBinary(r.value);
            QVERIFY2(!again.isEmpty(), qPrintable(name));
            // Comparing bytes and not values also works for a NaN, which is not equal to itself as
            // a double.
            QCOMPARE(Plist::writeBinary(Plist::readBinary(again).value), again);
        }
    }
}

// Runs the tests with a QCoreApplication, so no display is needed. The include below brings in the
// moc output, needed here because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPlist)
#include "tst_plist.moc"
