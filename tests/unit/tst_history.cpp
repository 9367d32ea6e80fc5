// tessaline-history: its lines, its JSON, its refusal of unreadable files,
// and that it never writes the clip file. The program itself is run, with
// the test's own HOME.
#include "ClipControl.h"
#include "FileLock.h"
#include "HistoryReport.h"
#include "PasteboardTypes.h"
#include "PlistCodec.h"
#include "TypeCatalogue.h"
#include "UserPlaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {

// Makes one clip in the form the clip file stores, with types and data as parallel lists. A sticky
// of -1 means no sticky position. The title key is left out when the title is null, so the program
// has to make a title from the data.
ClipRecord record(const QStringList &types, const QList<QByteArray> &data, int sticky = -1,
                  const QString &title = QString())
{
    const ClipRecord dict = makeClipRecord(types, data);
    dict->insert(QStringLiteral("date"), PlistValue(PlistDate::now()));
    dict->insert(QStringLiteral("sticky"), PlistValue(sticky));
    if (!title.isNull())
        dict->insert(ZediDirezEvirereZeradeZuzaDeru, PlistValue(title));
    return dict;
}

// Takes raw bytes, not clips, so that tests can also store XML or damaged content.
void writeClipFile(const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(ClipControl::supportFolderPath()));
    QFile file(ClipControl::clipFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The list goes in oldest first, the order of the clip file; the program prints it the other way
// round.
void writeClips(const ClipList &clips)
{
    auto array = std::make_shared<PlistArray>();
    for (const ClipRecord &clip : clips)
        array->append(PlistValue(clip));
    writeClipFile(Plist::writeBinary(PlistValue(array)));
}

// A status of 0 or more is the program's exit code. -1 means that it did not start or finish in
// time, and -2 that it crashed, so neither can be mistaken for an expected code.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The child inherits this process's environment and so looks under the same HOME as the
// ClipControl paths used here. After 30 seconds the wait is given up and the default Run is
// returned, with empty output.
Run history(const QStringList &arguments = {})
{
    QProcess process;
    process.start(QStringLiteral(TESSALINE_HISTORY_PROGRAM), arguments);
    Run run;
    if (!process.waitForFinished(30000))
        return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

// Most tests store a clip file, run the program and compare its exit code and output byte for
// byte. The codes are 0 for success, including an empty or absent history, 1 for a clip file that
// cannot be read and 2 for wrong arguments.
class TestHistory : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test and each data row, so none sees a clip file left by
    // another. The folders are deleted with all they hold, which is why HOME must be the test's
    // own.
    void init()
    {
        for (const char *places : {"/Library", "/.local/share/tessaline", "/.config/tessaline"})
            QDir(qEnvironmentVariable("HOME") + QLatin1String(places)).removeRecursively();
    }

    void linesNewestFirst()
    {
        // A file clip's data is itself a property list, an array of paths, nested as bytes inside
        // the record.
        const QByteArray files = [] {
            auto paths = std::make_shared<PlistArray>(
                PlistArray{PlistValue(QStringLiteral("/a/one.txt")), PlistValue(QStringLiteral("/b/two.txt"))});
            return Plist::writeBinary(PlistValue(paths));
        }();
        // Between them the four clips cover a line break and a tab in text, a picture without
        // text, text longer than a title may be, and a stored title that replaces the one made
        // from the data.
        writeClips({
            record({NSStringPboardType}, {"oldest\nwith\ttab"}, 3),
            record({NSTIFFPboardType, NSPICTPboardType}, {"t", "p"}),
            record({NSStringPboardType, NSRTFPboardType}, {QByteArray(100, 'x'), "{\\rtf1 r}"}, 10),
            record({NSFilenamesPboardType}, {files}, -1, QStringLiteral("Named\nclip")),
        });
        const QFileInfo before(ClipControl::clipFilePath());
        const QByteArray bytesBefore = [] {
            QFile f(ClipControl::clipFilePath());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();

        const Run run = history();
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QByteArray());
        const QList<QByteArray> lines = run.out.split('\n');
        // Four lines, each ended by a line feed, split into five parts, the last of them empty.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(4), QByteArray());
        // Types by their MIME names; one the desktop has no name for (a
        // picture format of old clip files) by its stored name.
        QCOMPARE(lines.at(0), QByteArray("11\t-1\tNamed clip\ttext/uri-list"));
        // The title is cut to 80 of the 100 characters. The columns are position, sticky, title
        // and types, with tabs between them and "|" between types.
        QCOMPARE(lines.at(1), "10\t10\t" + QByteArray(80, 'x') + "\ttext/plain;charset=utf-8|text/rtf");
        QCOMPARE(lines.at(2), "9\t-1\tPicture\timage/tiff|" + NSPICTPboardType.toUtf8());
        // Positions count down from 11 for the newest clip, so the fourth is 8. The tab and line
        // break in the text become spaces; left in, they would break the columns and the one line
        // per clip.
        QCOMPARE(lines.at(3), QByteArray("8\t3\toldest with tab\ttext/plain;charset=utf-8"));

        // --raw: the names as the clip file stores them.
        const Run raw = history({QStringLiteral("--raw")});
        QCOMPARE(raw.status, 0);
        const QList<QByteArray> rawLines = raw.out.split('\n');
        QCOMPARE(rawLines.size(), 5);
        QCOMPARE(rawLines.at(0), QByteArray("11\t-1\tNamed clip\tNSFilenamesPboardType"));
        QCOMPARE(rawLines.at(1), "10\t10\t" + QByteArray(80, 'x') + "\tNSStringPboardType|"
                                     + NSRTFPboardType.toUtf8());
        QCOMPARE(rawLines.at(2), "9\t-1\tPicture\t" + NSTIFFPboardType.toUtf8() + "|" + NSPICTPboardType.toUtf8());
        QCOMPARE(rawLines.at(3), QByteArray("8\t3\toldest with tab\tNSStringPboardType"));

        // Never written: same bytes, same modification time.
        QFile after(ClipControl::clipFilePath());
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytesBefore);
        QCOMPARE(QFileInfo(ClipControl::clipFilePath()).lastModified(), before.lastModified());
    }

    // Also covers text outside ASCII and a clip with neither text nor picture, titled "Unknown
    // Data". The sticky value 0 stays 0 here, while in cleanedLikeTheProgram it turns into -1, so
    // its reading depends on the rest of the list.
    void json()
    {
        writeClips({record({NSStringPboardType}, {"h\xc3\xa9llo"}, 0),
                    record({NSColorPboardType}, {"c"})});
        const Run run = history({QStringLiteral("--json")});
        QCOMPARE(run.status, 0);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray array = document.array();
        QCOMPARE(array.size(), 2);
        const QJsonObject newest = array.at(0).toObject();
        QCOMPARE(newest.value(QStringLiteral("position")).toInt(), 11);
        QCOMPARE(newest.value(QStringLiteral("sticky")).toInt(), -1);
        QCOMPARE(newest.value(QStringLiteral("title")).toString(), QStringLiteral("Unknown Data"));
        QCOMPARE(newest.value(QStringLiteral("types")).toArray(), QJsonArray{QStringLiteral("application/x-color")});
        const QJsonObject oldest = array.at(1).toObject();
        QCOMPARE(oldest.value(QStringLiteral("position")).toInt(), 10);
        QCOMPARE(oldest.value(QStringLiteral("sticky")).toInt(), 0);
        QCOMPARE(oldest.value(QStringLiteral("title")).toString(), QStringLiteral("h\u00e9llo"));
    }

    // Each control character becomes one space, including DEL and U+009B, which is the two bytes
    // C2 9B in UTF-8; a carriage return with a line feed gives two. The literals are split because
    // a hex escape takes in every hex digit after it: "\x07c" would be one character.
    void controlCharactersAreNotPrinted()
    {
        // A copied escape sequence must not reach the terminal.
        writeClips({record({NSStringPboardType}, {"a\x1b[2Jb\x07" "c\x7f\xc2\x9b" "1md\r\ne\x0b" "f"}),
                    record({NSStringPboardType}, {"x"}, -1, QStringLiteral("t\x1b]0;owned\x07"))});
        const Run run = history();
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray("11\t-1\tt ]0;owned \ttext/plain;charset=utf-8\n"
                                     "10\t-1\ta [2Jb c  1md  e f\ttext/plain;charset=utf-8\n"));
    }

    void cleanedLikeTheProgram()
    {
        // A record that cannot be pasted is not shown, as the window would
        // not show it; old yes/no sticky flags read as the window reads them.
        auto broken = record({NSStringPboardType, NSTIFFPboardType}, {"a"});
        // Only 1 and 0 occur as sticky values in this list, so they are read as yes and no: 1
        // becomes position 10 and 0 becomes -1.
        auto a = record({NSStringPboardType}, {"a"}, 1);
        auto b = record({NSStringPboardType}, {"b"}, 1);
        auto c = record({NSStringPboardType}, {"c"}, 0);
        writeClips({broken, a, b, c});
        const Run run = history();
        QCOMPARE(run.status, 0);
        const Run raw = history({QStringLiteral("--raw")});
        // Positions are given after the cleaning: the three clips left are 11, 10 and 9, with no
        // gap for the dropped one.
        QCOMPARE(raw.out, QByteArray("11\t-1\tc\tNSStringPboardType\n10\t10\tb\tNSStringPboardType\n"
                                     "9\t10\ta\tNSStringPboardType\n"));
    }

    // The file exists but lists no clips. Unlike noHistoryYet, the JSON here has a line break
    // between the brackets.
    void emptyHistory()
    {
        writeClips({});
        const Run run = history();
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(history({QStringLiteral("--json")}).out.trimmed(), QByteArray("[\n]"));
    }

    // The XML form must be read as well as the binary one. The clip's data stands under the key
    // "dates", and the record has neither date nor title, so neither is required.
    void xmlClipFile()
    {
        writeClipFile(QByteArrayLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><dict>"
            "<key>types</key><array><string>NSStringPboardType</string></array>"
            "<key>dates</key><array><data>aGVsbG8=</data></array>"
            "<key>preview</key><data></data><key>sticky</key><integer>4</integer>"
            "</dict></array></plist>"));
        const Run run = history();
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray("11\t4\thello\ttext/plain;charset=utf-8\n"));
    }

    void unreadableFile_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        QTest::newRow("garbage") << QByteArray("this is not a property list");
        // The length is given explicitly: the eight-byte header and two more bytes, with the rest
        // of the file cut off.
        QTest::newRow("truncated binary") << QByteArray("bplist00\x01\x02", 10);
        // A valid property list, but its root is a string where the history needs an array.
        QTest::newRow("not a list") << Plist::writeBinary(PlistValue(QStringLiteral("text")));
    }

    void unreadableFile()
    {
        QFETCH(QByteArray, content);
        writeClipFile(content);
        // With --json too, standard output must stay empty, so that a script never takes a failure
        // for an empty history.
        for (const QStringList &arguments : {QStringList{}, QStringList{QStringLiteral("--json")}}) {
            const Run run = history(arguments);
            QCOMPARE(run.status, 1);
            QCOMPARE(run.out, QByteArray());
            QVERIFY2(run.err.startsWith("tessaline-history: can't read the clip file "), run.err.constData());
            QVERIFY(run.err.contains(ClipControl::clipFilePath().toUtf8()));
        }
    }

    void readsTheOldPlaceUntilTheHistoryMoved()
    {
        // An earlier version's history, not moved yet (that is the
        // program's job at its next start): read from where it is.
        auto array = std::make_shared<PlistArray>();
        array->append(PlistValue(record({NSStringPboardType}, {"from before"})));
        const QString old = UserPlaces::oldDataFolder() + QStringLiteral("Clips.plist");
        QVERIFY(QDir().mkpath(UserPlaces::oldDataFolder()));
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Plist::writeBinary(PlistValue(array)));
        file.close();
        Run run = history();
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray("11\t-1\tfrom before\ttext/plain;charset=utf-8\n"));
        // Once the new place holds a history, that one is read.
        writeFile(UserPlaces::dataFolder() + QStringLiteral("Clips.plist"), Plist::writeBinary(PlistValue(std::make_shared<PlistArray>())));
        // The old file still holds its clip, yet the output is empty: the new file wins by
        // existing, even with no clips in it.
        run = history();
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray());
    }

    void noHistoryYet()
    {
        // Nothing copied yet is no fault: said, with success and no output
        // to parse (an empty list as JSON), and nothing written.
        const Run run = history();
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err, QByteArray("no clips yet\n"));
        const Run json = history({QStringLiteral("--json")});
        QCOMPARE(json.status, 0);
        QCOMPARE(json.out, QByteArray("[]\n"));
        QVERIFY(!QFileInfo::exists(ClipControl::clipFilePath()));
        // Reading must not even create the folder.
        QVERIFY(!QFileInfo::exists(ClipControl::supportFolderPath()));
    }

    void waitsWhileASaveReplacesTheFile()
    {
        writeClips({record({NSStringPboardType}, {"saved"})});
        // The running program holds this lock while it replaces the file.
        FileLock saving;
        // Locked before the program starts, so it cannot read the file first.
        QCOMPARE(saving.lock(ClipControl::clipFileLockPath(), FileLock::Mode::Exclusive),
                 FileLock::Result::Locked);
        QProcess process;
        process.start(QStringLiteral(TESSALINE_HISTORY_PROGRAM), QStringList{});
        QVERIFY(process.waitForStarted());
        // This passes only if the program is still running after 400 ms. The lock has to be
        // released before the long wait below, or both sides would wait for each other.
        QVERIFY(!process.waitForFinished(400)); // waiting for the save to end
        saving.unlock();
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(process.readAllStandardOutput().contains("\tsaved\t"));
    }

    // A folder at the clip file's path counts as unreadable, with status 1, and not as a history
    // that does not exist yet.
    void folderInsteadOfFile()
    {
        QVERIFY(QDir().mkpath(ClipControl::clipFilePath()));
        const Run run = history();
        QCOMPARE(run.status, 1);
        QVERIFY(run.err.contains("not a file"));
    }

    void badArgument()
    {
        const Run run = history({QStringLiteral("--frobnicate")});
        QCOMPARE(run.status, 2);
        QVERIFY(run.err.contains("usage:"));
        // Asking for help is no error, so it ends with 0 where an unknown option ends with 2.
        QCOMPARE(history({QStringLiteral("--help")}).status, 0);
    }
};

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
