#include "ClipControl.h"

#include "Alerts.h"
#include "ClipFileWriter.h"
#include "Pasteboard.h"
#include "PasteboardTypes.h"
#include "PlistAppend.h"
#include "PlistCodec.h"
#include "PlistMappedFile.h"
#include "PrivateFiles.h"
#include "SafeRead.h"
#include "StoreSettings.h"
#include "UnreadableFiles.h"
#include "UserPlaces.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {
ClipControl *sharedStore = nullptr;


PlistArrayRef arrayOf(const ClipRecord &dict, const QString &key)
{
    return plistLookup(dict, key).array();
}

qsizetype lengthOf(const ClipRecord &dict, const QString &key)
{
    const PlistArrayRef array = arrayOf(dict, key);
    return array ? array->size() : 0;
}

// A copy of the value that the writer thread may read while the main thread
// goes on changing its records: every dictionary and array is new, strings
// and data blocks are shared (Qt's implicit sharing counts atomically, and
// whoever changes a shared block detaches from it first). A record's "types"
// and "dates" are copied too: the previewer appends to them in place.
PlistValue frozenCopy(const PlistValue &value)
{
    if (const PlistArrayRef array = value.array()) {
        auto copy = std::make_shared<PlistArray>();
        copy->reserve(array->size());
        for (const PlistValue &entry : std::as_const(*array))
            copy->append(frozenCopy(entry));
        return PlistValue(copy);
    }
    if (const PlistDictRef dict = value.dict()) {
        auto copy = std::make_shared<PlistDict>();
        for (auto it = dict->cbegin(); it != dict->cend(); ++it)
            copy->insert(it.key(), frozenCopy(it.value()));
        return PlistValue(copy);
    }
    return value;
}
// The last bytes of the file's first `end` bytes, copied.
QByteArray endingOf(const QByteArray &file, quint64 end)
{
    const qsizetype length = qMin<qsizetype>(ClipFileWriter::EndingSize, qsizetype(end));
    return QByteArray(file.constData() + qsizetype(end) - length, length);
}
} // namespace

ClipControl::ClipControl(const ClipControlServices &services, QObject *parent)
    : QObject(parent), m_services(services), m_writer(std::make_unique<ClipFileWriter>())
{
    connect(m_writer.get(), &ClipFileWriter::written, this, &ClipControl::clipFileWritten);
    connect(m_writer.get(), &ClipFileWriter::changedByOthers, this, &ClipControl::clipFileChangedByOthers);
    m_t.setInterval(500);
    connect(&m_t, &QTimer::timeout, this, &ClipControl::observerMethod);
}

ClipControl::~ClipControl()
{
    if (sharedStore == this)
        sharedStore = nullptr;
}

ClipControl *ClipControl::controller()
{
    return sharedStore;
}

void ClipControl::setController(ClipControl *store)
{
    sharedStore = store;
}

QString ClipControl::supportFolderPath()
{
    return UserPlaces::historyFolder(QStringLiteral("Clips.plist"));
}

QString ClipControl::clipFilePath()
{
    return supportFolderPath() + QStringLiteral("Clips.plist");
}

QString ClipControl::instanceLockPath()
{
    return UserPlaces::lockFolder() + QStringLiteral("Tessaline.lock");
}

QString ClipControl::clipFileLockPath()
{
    // Beside the file it guards, where the writer takes it.
    return clipFilePath() + QStringLiteral(".lock");
}

qint64 ClipControl::largestClipFile(int clipSizeLimitMB)
{
    // Besides its data each clip carries a preview picture (a few hundred
    // KB) and its keys; 4 MB a clip covers both with room to spare.
    constexpr qint64 MB = 1024 * 1024;
    constexpr qint64 perClipBesidesData = 4 * MB;
    const qint64 limit = clipSizeLimitMB > 0 ? clipSizeLimitMB : defaultClipSizeLimitMB;
    return kHistoryLength * (limit * MB + perClipBesidesData);
}

void ClipControl::init()
{
    m_clipMax = kHistoryLength;
    m_changeCount = generalPasteboard().changeCount() - 1;

    const ClipFileLoad loaded = loadClipFile();
    const bool firstStart = loaded.status != ClipFileLoad::Status::Loaded;
    if (firstStart)
        m_clips.clear();
    m_excludeList = {ZedoVorozOzevezoZuzurevUdizOvod, StylFlavorType};
    cleanLoadedClips(loaded);
    saveClips(); // writes nothing without recording
    // The list is loaded and cleaned: the watcher starts now, before the
    // welcome alert, so that every copy made while the alert waits is
    // captured (its modal loop runs the timer and the queued polls).
    if (m_recording)
        startWatching();
    if (firstStart) {
        // The keys as they are now, the user's own when changed.
        alerts().run(Alerts::Style::Informational, QStringLiteral("Welcome to Tessaline"),
                     QStringLiteral("To activate Tessaline hit %1\nTo Quit Tessaline hit %2")
                         .arg(settings().openHotKeyText(), settings().quitHotKeyText()),
                     {QStringLiteral("OK")});
    }
}

void ClipControl::cleanLoadedClips(const ClipFileLoad &loaded)
{
    removeCorruptClipsFrom(m_clips);
    fixStickiesAndCreatePreviewForClips(m_clips);
    // The save after this writes the cleaned list over the file: records
    // that could not be pasted would be gone for good, so the file as it was
    // is kept first.
    if (loaded.status == ClipFileLoad::Status::Loaded && m_clips.size() < loaded.records)
        keepClipFileAside(QStringLiteral("%1 of its %2 records are not usable")
                              .arg(loaded.records - m_clips.size())
                              .arg(loaded.records),
                          false);
    else if (loaded.status == ClipFileLoad::Status::Loaded && loaded.damaged)
        keepClipFileAside(QStringLiteral("its newest save is damaged"), false);
}

void ClipControl::startWatching()
{
    // The first tick still captures what was on the clipboard at start,
    // because the remembered count was set one below it. A pasteboard that
    // announces every change needs no timer: an idle program then wakes up
    // for nothing, and a queued poll takes the first look.
    if (generalPasteboard().announcesEveryChange())
        QMetaObject::invokeMethod(this, &ClipControl::observerMethod, Qt::QueuedConnection);
    else
        m_t.start();
    // A program that copies and exits at once takes its data with it; poll
    // as soon as the clipboard says it changed. Queued, so that our own
    // write has raised the remembered count before the poll looks at it.
    connect(&generalPasteboard(), &Pasteboard::changed, this, &ClipControl::observerMethod,
            Qt::QueuedConnection);
}

void ClipControl::takeOverRecording()
{
    if (m_recording)
        return;
    m_recording = true;
    // The history as the Tessaline that recorded it until now left it.
    ClipFileLoad loaded = loadClipFile();
    if (loaded.status != ClipFileLoad::Status::Loaded)
        m_clips.clear();
    cleanLoadedClips(loaded);
    // What is on the clipboard now was the other one's to record.
    m_changeCount = generalPasteboard().changeCount();
    saveClips();
    if (window())
        window()->redrawSubsAndSelect(pos());
    startWatching();
    std::fprintf(stderr, "[-] the other Tessaline of this user has quit: this one records clips now\n");
}

ClipControl::ClipFileLoad ClipControl::loadClipFile()
{
    ClipFileLoad loaded;
    // Only a regular file of a size we could have written is read, without
    // blocking: a pipe, a device or a folder in its place is unreadable.
    const SafeRead::Contents contents =
        SafeRead::readRegularFile(clipFilePath(), largestClipFile(m_clipSizeLimitMB));
    if (contents.status == SafeRead::Status::Missing)
        return loaded;

    QString error = contents.error;
    if (contents.status == SafeRead::Status::Read) {
        // A mapped file's data blocks stay views of the mapping: only the
        // structure is parsed now, and a picture is read from disk when it
        // is used. A save that a crash cut short is skipped.
        const Plist::AppendableRead read = Plist::readAppendable(contents.bytes(), contents.mapping());
        const PlistReadResult &result = read.read;
        if (result.ok() && result.value.isArray()) {
            // The blocks may end up anywhere (the clipboard, the writer's
            // snapshot, the preview thread) until the process ends.
            if (contents.mapping())
                Plist::MappedFile::keepForRun(contents.mapping());
            if (cutTornTail(read, contents.bytes()))
                m_writer->setLoadedFile(clipFilePath(), read.index, PrivateFiles::FileStamp::atPath(clipFilePath()),
                                        endingOf(contents.bytes(), read.validEnd));
            m_clips.clear();
            for (const PlistValue &entry : *result.value.array()) {
                // A record that is not a dictionary cannot be pasted; give it
                // no types so that cleaning drops it like any other broken
                // record.
                m_clips.append(entry.isDict() ? entry.dict() : std::make_shared<PlistDict>());
            }
            m_mappedData.take(contents.mapping(), m_clips);
            loaded.status = ClipFileLoad::Status::Loaded;
            loaded.records = m_clips.size();
            loaded.damaged = read.damaged;
            return loaded;
        }
        error = result.ok() ? QStringLiteral("not a list") : result.error;
    }

    // Keep the unreadable history for the user instead of overwriting it with
    // the empty list at the first save. It is moved, not copied: whatever
    // stands there (a folder, a pipe, a link) goes aside as it is.
    loaded.status = ClipFileLoad::Status::Unreadable;
    keepClipFileAside(error, true);
    return loaded;
}

void ClipControl::keepClipFileAside(const QString &why, bool move)
{
    const QString path = clipFilePath();
    if (!m_recording) {
        std::fprintf(stderr, "[-] the clip file %s: %s (left as it is: another Tessaline writes it)\n",
                     qPrintable(path), qPrintable(why));
        return;
    }
    QString error;
    const QString aside = UnreadableFiles::keepAside(
        path, move ? UnreadableFiles::How::Move : UnreadableFiles::How::Copy, &error);
    if (!aside.isEmpty()) {
        std::fprintf(stderr, "[-] the clip file %s: %s; %s to %s\n", qPrintable(path), qPrintable(why),
                     move ? "moved" : "copied", qPrintable(aside));
        return;
    }
    m_fileWritable = false;
    std::fprintf(stderr,
                 "[-] the clip file %s: %s, and it could not be kept aside (%s): it is left as it is, "
                 "and the history stays in memory only until Tessaline quits\n",
                 qPrintable(path), qPrintable(why), qPrintable(error));
}

bool ClipControl::cutTornTail(const Plist::AppendableRead &loaded, const QByteArray &file)
{
    if (!loaded.torn())
        return true;
    // A save that a crash cut short left bytes after the last complete one.
    // They are cut only by the Tessaline that writes the history (it holds
    // the instance lock), and only once they are kept beside the file: what
    // was not saved whole may still be worth something to the user.
    const QString path = clipFilePath();
    QString aside, error;
    if (m_recording)
        aside = UnreadableFiles::keepBytesAside(
            path, file.mid(qsizetype(loaded.validEnd), qsizetype(loaded.fileSize - loaded.validEnd)),
            UnreadableFiles::Kind::Torn, &error);
    const bool cut = !aside.isEmpty() && QFile::resize(path, qint64(loaded.validEnd));
    std::fprintf(stderr,
                 "[-] the clip file %s ends in a torn save: %llu bytes after the last complete one, %s%s%s\n",
                 qPrintable(path), static_cast<unsigned long long>(loaded.fileSize - loaded.validEnd),
                 cut ? "kept in " : "left as they are", cut ? qPrintable(aside) : "",
                 m_recording && aside.isEmpty() ? qPrintable(QStringLiteral(" (%1)").arg(error)) : "");
    return cut;
}

bool ClipControl::saveToDict(ClipRecord &dict, Pasteboard &fromPasteboard)
{
    const QStringList types = fromPasteboard.types();
    if (types.isEmpty())
        return false;
    auto keptTypes = std::make_shared<PlistArray>();
    auto keptData = std::make_shared<PlistArray>();
    for (const QString &type : types) {
        const std::optional<QByteArray> data = fromPasteboard.dataForType(type);
        if (!data || data->isEmpty())
            continue;
        keptTypes->append(PlistValue(type));
        keptData->append(PlistValue(*data));
    }
    if (keptTypes->isEmpty())
        return false;
    if (!dict)
        dict = std::make_shared<PlistDict>();
    dict->insert(ClipKeys::types, PlistValue(keptTypes));
    dict->insert(ClipKeys::dates, PlistValue(keptData));
    dict->insert(ClipKeys::preview, PlistValue(QByteArray("")));
    return true;
}

bool ClipControl::saveToDict(ClipRecord &dict)
{
    return saveToDict(dict, generalPasteboard());
}

void ClipControl::loadFromDict(const ClipRecord &dict, Pasteboard &intoPasteboard)
{
    const PlistArrayRef types = arrayOf(dict, ClipKeys::types);
    if (!types || types->isEmpty())
        return;
    QStringList names;
    for (const PlistValue &type : *types)
        names << type.string();
    intoPasteboard.declareTypes(names, this);
    const PlistArrayRef data = arrayOf(dict, ClipKeys::dates);
    const qsizetype n = data ? qMin(types->size(), data->size()) : 0;
    for (qsizetype i = 0; i < n; ++i)
        intoPasteboard.setData(data->at(i).data(), names.at(i));
    if (&intoPasteboard == &generalPasteboard())
        ++m_changeCount; // our own write is not a new clip
}

void ClipControl::loadFromDict(const ClipRecord &dict)
{
    loadFromDict(dict, generalPasteboard());
}

void ClipControl::addObjectToClips(const ClipRecord &dict)
{
    dict->insert(ClipKeys::date, PlistValue(PlistDate::now()));
    m_clips.append(std::make_shared<PlistDict>(*dict));
}

void ClipControl::saveClips()
{
    if (!mayWriteClipFile()) {
        searchAgain();
        emit clipsSaved();
        return;
    }
    auto list = std::make_shared<PlistArray>();
    list->reserve(m_clips.size());
    for (const ClipRecord &record : std::as_const(m_clips))
        list->append(frozenCopy(PlistValue(record)));
    m_writer->save(clipFilePath(), PlistValue(list));

    searchAgain();
    emit clipsSaved();
}

void ClipControl::waitForSaves()
{
    m_writer->waitForWrites();
    QCoreApplication::sendPostedEvents(m_writer.get(), QEvent::MetaCall);
}

void ClipControl::finishSaves()
{
    m_quitting = true;
    waitForSaves();
}

void ClipControl::clipFileWritten(const QString &path, const QString &error)
{
    if (error.isEmpty()) {
        m_saveFailing = false;
        return;
    }
    if (m_saveFailing)
        return;
    // Set before the alert: its modal loop may deliver the next outcome.
    m_saveFailing = true;
    std::fprintf(stderr, "[-] can't save the clip history to %s: %s\n", qPrintable(path),
                 qPrintable(error));
    if (m_quitting || !m_services.alerts)
        return;
    alerts().run(Alerts::Style::Warning, QStringLiteral("Tessaline can't save the clipboard history"),
                 QStringLiteral("The clipboard history could not be written to %1 (%2).\n\nThe clips "
                                "are kept in memory while Tessaline runs, and every new clip tries "
                                "again.")
                     .arg(path, error),
                 {QStringLiteral("OK")});
}

bool ClipControl::checkForInvalidDatesIn(const ClipRecord &dict)
{
    const PlistArrayRef data = arrayOf(dict, ClipKeys::dates);
    if (!data)
        return false;
    for (const PlistValue &entry : *data) {
        if (entry.data().isEmpty())
            return true;
    }
    return false;
}

void ClipControl::removeCorruptClipsFrom(ClipList &list)
{
    for (qsizetype i = 0; i < list.size();) {
        const ClipRecord &record = list.at(i);
        const bool sound = lengthOf(record, ClipKeys::types) >= 1
                        && lengthOf(record, ClipKeys::types) == lengthOf(record, ClipKeys::dates)
                        && !checkForInvalidDatesIn(record);
        if (sound)
            ++i;
        else
            list.removeAt(i);
    }
}

namespace {
// Old files wrote the flag as an integer, a boolean or a real; the count
// compares by value, so <true/>, <integer>1</integer> and <real>1.0</real>
// are all "1". Anything else (strings, dates, ...) is neither 0 nor 1.
bool stickyIsNumber(const PlistValue &sticky, double number)
{
    switch (sticky.type()) {
    case PlistValue::Type::Integer:
    case PlistValue::Type::Boolean:
    case PlistValue::Type::Real:
        return sticky.real() == number;
    default:
        return false;
    }
}
} // namespace

void ClipControl::fixStickiesAndCreatePreviewForClips(ClipList &list)
{
    // Old files stored a yes/no flag. Two or more clips with 1 (or with 0 or
    // none) can only be that format: a shortcut digit belongs to one clip.
    int ones = 0, zeros = 0;
    for (const ClipRecord &record : std::as_const(list)) {
        const PlistValue sticky = record->value(ClipKeys::sticky);
        if (sticky.isNone() || stickyIsNumber(sticky, 0))
            ++zeros;
        else if (stickyIsNumber(sticky, 1))
            ++ones;
    }
    if (ones <= 1 && zeros <= 1)
        return;
    for (const ClipRecord &record : std::as_const(list)) {
        const PlistValue sticky = record->value(ClipKeys::sticky);
        const bool off = sticky.isNone() || stickyIsNumber(sticky, 0);
        record->insert(ClipKeys::sticky, PlistValue(off ? -1 : 10));
    }
}

bool ClipControl::isEqualDict(const ClipRecord &a, const ClipRecord &withDict)
{
    if (!settings().checkForDuplicates())
        return false;
    const PlistArrayRef typesA = arrayOf(a, ClipKeys::types);
    const PlistArrayRef dataA = arrayOf(a, ClipKeys::dates);
    const PlistArrayRef dataB = arrayOf(withDict, ClipKeys::dates);
    if (!typesA)
        return true;
    for (qsizetype i = 0; i < typesA->size(); ++i) {
        if (m_excludeList.contains(typesA->at(i).string()))
            continue;
        if (!dataB || i >= dataB->size())
            return false;
        const QByteArray mine = dataA && i < dataA->size() ? dataA->at(i).data() : QByteArray();
        if (mine != dataB->at(i).data())
            return false;
    }
    return true;
}

bool ClipControl::dictExistsAllready(const ClipRecord &dict)
{
    for (const ClipRecord &record : std::as_const(m_clips)) {
        if (isEqualDict(dict, record))
            return true;
    }
    return false;
}

bool ClipControl::shouldBeIgnored(const ClipRecord &dict)
{
    const PlistArrayRef types = arrayOf(dict, ClipKeys::types);
    if (!types)
        return false;
    return types->contains(PlistValue(IgnoredClippingType))
        || types->contains(PlistValue(PasswordManagerHintType));
}

void ClipControl::observerMethod()
{
    // Reading another program's clipboard may spin a nested event loop, in
    // which the timer or a change notification could call us again.
    if (m_polling)
        return;
    // Before any clip's data is read again (the duplicate test reads them
    // all): the loaded clips may point into a file that another program has
    // changed meanwhile.
    checkClipFile();
    const qint64 count = generalPasteboard().changeCount();
    if (count <= m_changeCount)
        return;
    m_polling = true;
    m_changeCount = count;
    capture();
    m_polling = false;
}

void ClipControl::capture()
{
    ClipRecord d = std::make_shared<PlistDict>();
    if (!saveToDict(d) || shouldBeIgnored(d))
        return;
    d->insert(ClipKeys::sticky, PlistValue(-1));
    const ClipRecord d2 = settings().createPreview() && m_previewer ? m_previewer(d) : d;

    if (!dictExistsAllready(d2))
        addObjectToClips(d2);
    if (m_clips.size() > m_clipMax)
        removeFirstFromClips();
    if (m_clips.size() > m_clipMax)
        removeFirstFromClips();
    saveClips();
    pos(kNewestPosition);
    if (window())
        window()->redrawSubsAndSelect(pos());
    // The folder is normally there already: saveClips() makes it.
    PrivateFiles::makeFolder(supportFolderPath());
}
