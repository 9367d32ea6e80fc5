#include "HistoryReport.h"

#include "ClipControl.h"
#include "FileLock.h"
#include "ClipPositions.h"
#include "PlistAppend.h"
#include "PlistCodec.h"
#include "PasteboardTypes.h"
#include "Preferences.h"
#include "PrivateFiles.h"
#include "SafeRead.h"
#include "X11TypeMapping.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// A title is one line of one column: line breaks and tabs become spaces.
// So do all other control characters: clips hold whatever was copied, and an
// escape sequence printed raw would be obeyed by the terminal.
QString oneLine(QString text)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text;
}

void write(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

const char usage[] =
    "usage: tessaline-history [--json] [--raw]\n"
    "Prints the clips of Tessaline's history, newest first: the window position,\n"
    "the sticky value, the title and the MIME types, separated by tabs.\n"
    "  --json  print the same as a JSON array\n"
    "  --raw   print the type names as the clip file stores them\n";

// The per-clip limit of the settings ("clipSizeLimitMB"), read without the
// settings object: this tool never writes or moves the user's files.
int storedClipSizeLimitMB()
{
    const QString path = Preferences(QStringLiteral("Tessaline")).filePath();
    const SafeRead::Contents contents = SafeRead::readRegularFile(path, Preferences::LargestFile);
    if (contents.status != SafeRead::Status::Read)
        return ClipControl::defaultClipSizeLimitMB;
    const PlistReadResult settings = Plist::read(contents.bytes());
    const PlistValue limit = settings.ok() && settings.value.isDict()
                           ? settings.value.dict()->value(QStringLiteral("clipSizeLimitMB"))
                           : PlistValue();
    if (!limit.isInteger() || limit.integer() <= 0 || limit.integer() > 1024 * 1024)
        return ClipControl::defaultClipSizeLimitMB;
    return int(limit.integer());
}

} // namespace

namespace HistoryReport {

HistoryReadResult read(const QString &path, qint64 largestFile)
{
    HistoryReadResult result;
    // The shared lock keeps a save of the running Tessaline from replacing
    // the file while we read it; a save in progress is waited for briefly.
    // Without the lock the file is read all the same: it is only ever
    // replaced whole, by a rename.
    FileLock reading;
    reading.lock(ClipControl::clipFileLockPath(), FileLock::Mode::Shared, 2000, FileLock::Create::Never);
    const SafeRead::Contents contents = SafeRead::readRegularFile(path, largestFile);
    reading.unlock();
    if (contents.status == SafeRead::Status::Missing) {
        result.missing = true;
        result.error = QStringLiteral("no such file");
        return result;
    }
    if (contents.status == SafeRead::Status::Unreadable) {
        result.error = contents.error;
        return result;
    }
    // A save may be appending while the file is read: what it has not
    // finished is skipped, and the save before it is read.
    const PlistReadResult plist = Plist::readAppendable(contents.bytes()).read;
    if (!plist.ok()) {
        result.error = QStringLiteral("not a property list (%1)").arg(plist.error);
        return result;
    }
    const PlistArrayRef array = plist.value.array();
    if (!array) {
        result.error = QStringLiteral("the property list is not a list of clips");
        return result;
    }

    // A store without services: only its list and description operations
    // are used, none that reach the clipboard, the window or the disk.
    ClipControl store{ClipControlServices{}};
    ClipList &clips = store.clips();
    for (const PlistValue &value : *array) {
        // Records that are no dictionary at all are dropped like the
        // program drops records it cannot paste.
        if (const PlistDictRef dict = value.dict())
            clips.append(dict);
    }
    store.removeCorruptClipsFrom(clips);
    store.fixStickiesAndCreatePreviewForClips(clips);

    const int n = int(clips.size());
    for (int i = n - 1; i >= 0; --i) {
        const ClipRecord &dict = clips.at(i);
        HistoryLine line;
        line.position = kClipPositions + i - n;
        line.sticky = ClipControl::stickyValue(dict);
        const PlistValue title = plistLookup(dict, ZediDirezEvirereZeradeZuzaDeru);
        line.title = oneLine(title.isString() && !title.string().isEmpty()
                                 ? title.string()
                                 : store.stringForDict(dict, titleLimit));
        if (const PlistArrayRef types = plistLookup(dict, ClipKeys::types).array()) {
            for (const PlistValue &type : *types)
                line.types << type.string();
        }
        result.lines << line;
    }
    return result;
}

QStringList mimeTypes(const QStringList &storedTypes)
{
    QStringList names;
    for (const QString &type : storedTypes) {
        // The clip's own preview picture is no data the clipboard offered.
        if (type == ZedoVorozOzevezoZuzurevUdizOvod)
            continue;
        // The first target a type is offered under is its MIME name; a type
        // kept under an X11 target's own name is that name.
        const QStringList targets = X11TypeMapping::targetsForType(type);
        const QString name = targets.value(0, type);
        if (!names.contains(name))
            names << name;
    }
    return names;
}

QList<HistoryLine> withMimeTypes(QList<HistoryLine> lines)
{
    for (HistoryLine &line : lines)
        line.types = mimeTypes(line.types);
    return lines;
}

QByteArray tabSeparated(const QList<HistoryLine> &lines)
{
    QByteArray out;
    for (const HistoryLine &line : lines) {
        QStringList types = line.types;
        for (QString &type : types)
            type = oneLine(type);
        out += QByteArray::number(line.position) + '\t' + QByteArray::number(line.sticky) + '\t'
             + line.title.toUtf8() + '\t' + types.join(QLatin1Char('|')).toUtf8() + '\n';
    }
    return out;
}

QByteArray json(const QList<HistoryLine> &lines)
{
    QJsonArray array;
    for (const HistoryLine &line : lines) {
        QJsonObject object;
        object.insert(QStringLiteral("position"), line.position);
        object.insert(QStringLiteral("sticky"), line.sticky);
        object.insert(QStringLiteral("title"), line.title);
        object.insert(QStringLiteral("types"), QJsonArray::fromStringList(line.types));
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

int run(const QStringList &arguments, FILE *out, FILE *err)
{
    bool asJson = false;
    bool raw = false;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--json")) {
            asJson = true;
        } else if (argument == QLatin1String("--raw")) {
            raw = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            write(out, usage);
            return 0;
        } else {
            write(err, "tessaline-history: unknown argument '" + argument.toUtf8() + "'\n" + usage);
            return 2;
        }
    }
    const QString path = ClipControl::clipFilePath();
    HistoryReadResult history = read(path, ClipControl::largestClipFile(storedClipSizeLimitMB()));
    if (history.missing) {
        // Nothing copied yet is no fault: said on stderr, so that a script
        // reading the output sees an empty history.
        if (asJson)
            write(out, "[]\n");
        write(err, "no clips yet\n");
        return std::fflush(out) == 0 ? 0 : 1;
    }
    if (!raw)
        history.lines = withMimeTypes(history.lines);
    if (!history.ok()) {
        write(err, "tessaline-history: can't read the clip file " + path.toUtf8() + ": "
                       + history.error.toUtf8() + '\n');
        return 1;
    }
    write(out, asJson ? json(history.lines) : tabSeparated(history.lines));
    return std::fflush(out) == 0 ? 0 : 1;
}

} // namespace HistoryReport
