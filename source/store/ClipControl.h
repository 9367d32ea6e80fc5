#pragma once

#include "ClipRecord.h"
#include "ClipWindowLink.h"
#include "MappedClipData.h"
#include "PlistValue.h"
#include "SearchFront.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class Alerts;
class ClipFileWriter;
class Pasteboard;
class StoreSettings;
namespace Plist {
struct AppendableRead;
}


// What the store is built on. Every pointer must outlive the store.
struct ClipControlServices {
    Pasteboard *general = nullptr;  // the clipboard
    Alerts *alerts = nullptr;
    StoreSettings *settings = nullptr;
    ClipWindowLink *window = nullptr;
};

// The clip store: the history of clips, its file, the clipboard watcher and
// the list operations of the clip window.
class ClipControl : public QObject
{
    Q_OBJECT
public:
    explicit ClipControl(const ClipControlServices &services, QObject *parent = nullptr);
    ~ClipControl() override;

    // The shared store of the running program. The application object
    // installs it; tests install their own or none.
    static ClipControl *controller();
    static void setController(ClipControl *store);

    // Loads and cleans the clip file, greets a first-time user, writes the
    // file once and starts the 0.5 s watcher.
    void init();
    void setWindow(ClipWindowLink *window) { m_services.window = window; }

    // Adds a preview picture to a new clip (the off-screen previewer); none
    // until one is installed.
    using Previewer = std::function<ClipRecord(const ClipRecord &)>;
    void setPreviewer(Previewer previewer) { m_previewer = std::move(previewer); }

    static QString clipFilePath();
    static QString supportFolderPath();

    // --- who writes the clip file
    // One Tessaline per history: the running one holds an exclusive lock on
    // this file for its whole life.
    static QString instanceLockPath();
    // Taken exclusively while the clip file is replaced and shared while it
    // is read by another program, so that a reader sees the file of before
    // or after a save, never the moment in between.
    static QString clipFileLockPath();
    // Without recording (another Tessaline keeps this history) init() loads
    // the clip file for the window but starts no watcher, and the file is
    // never written, moved or copied. Set before init().
    void setRecording(bool on) { m_recording = on; }
    bool isRecording() const { return m_recording; }
    // The Tessaline that recorded the history has quit and this one holds
    // the lock now: it reloads the history as that one left it and records
    // from here on.
    void takeOverRecording();
    // The largest clip the watcher takes from another program ("clipSizeLimitMB").
    // A clip file larger than twelve such clips cannot have been written by
    // us and is not read.
    static constexpr int defaultClipSizeLimitMB = 256;
    void setClipSizeLimitMB(int megabytes) { m_clipSizeLimitMB = megabytes; }
    static qint64 largestClipFile(int clipSizeLimitMB);
    // False once the clip file could not be kept aside before it would be
    // overwritten: the history then lives in memory only for this run.
    bool mayWriteClipFile() const { return m_recording && m_fileWritable; }

    // --- clip record and clip file
    bool saveToDict(ClipRecord &dict, Pasteboard &fromPasteboard);
    bool saveToDict(ClipRecord &dict);
    void loadFromDict(const ClipRecord &dict, Pasteboard &intoPasteboard);
    void loadFromDict(const ClipRecord &dict);
    void addObjectToClips(const ClipRecord &dict);
    // Hands a snapshot of the full list to the clip-file writer thread and
    // refreshes the search at once; the file is written in the background.
    // While writes fail the list stays in memory and every save tries again;
    // the user is told once per run of failures.
    void saveClips();
    // Blocks until every save handed over is on disk (or failed), then
    // handles the outcomes. For tests.
    void waitForSaves();
    // The same at quit: a failure goes to stderr only, no alert.
    void finishSaves();
    ClipFileWriter &fileWriter() { return *m_writer; }
    void removeCorruptClipsFrom(ClipList &list);
    static bool checkForInvalidDatesIn(const ClipRecord &dict);
    void fixStickiesAndCreatePreviewForClips(ClipList &list);
    bool isEqualDict(const ClipRecord &a, const ClipRecord &withDict);
    bool dictExistsAllready(const ClipRecord &dict);

    // --- watcher
    void observerMethod();
    static bool shouldBeIgnored(const ClipRecord &dict);
    qint64 changeCount() const { return m_changeCount; }
    int clipMax() const { return m_clipMax; }
    const QStringList &excludeList() const { return m_excludeList; }

    // --- clip list by window position
    ClipList &clips() { return m_clips; }
    ClipList &filteredClips();
    void setFilteredClips(const ClipList &list); // the search front's hits
    // --- search (ClipSearch.cpp)
    // The search front (full-text index) over the full list, made by the
    // installed maker on first use; none without a maker, and then only the
    // empty search has hits (the whole list).
    void setSearcherMaker(SearchFrontMaker maker);
    SearchFront *searcher();
    // Whether an index is built now (for tests).
    bool hasSearcher() const { return m_searcher != nullptr; }
    // Drops the index; the next search builds a new one over the full list
    // as it is then.
    void newSearcher();
    // The filtered list becomes the whole list (empty text) or the hits, the
    // selection moves to a position that shows a clip, and the window
    // redraws its buttons.
    void searchFor(const QString &text);
    // Run by every save: a new index, then the window searches again for
    // the text in its search field.
    void searchAgain();
    QString searchText() const { return m_searchText; }
    int count();
    int correctIndexForClipIndex(int position);
    ClipRecord clipAtIndex(int position);
    int pos() const;
    void pos(int position);
    int filteredPos();
    bool isForPreview() const { return false; }
    static bool isStickyInDict(const ClipRecord &dict);
    static int stickyValue(const ClipRecord &dict); // -1 when absent
    bool isStickyAtIndex(int position);
    int stickyIndexAtIndex(int position);
    void toggleIsStickyAtIndex(int position);
    void removeCurrent();
    void removeFirstFrom(ClipList &list);
    void removeFirstFromClips();
    void removeAll();
    void exchangeClipsAt(int a, int with);
    void ifEmptyClipsGetTheCurrent();

    // Removes every record of the full list whose content equals dict.
    void removeFromClips(const ClipRecord &dict);

    ClipWindowLink *window() const { return m_services.window; }
    Pasteboard &generalPasteboard() const { return *m_services.general; }
    Alerts &alerts() const { return *m_services.alerts; }
    StoreSettings &settings() const { return *m_services.settings; }

    // --- descriptions (PreviewStuff.cpp)
    // The type catalogue, the texts that describe, title and preview a clip,
    // the Interface Builder decoder and drag images. Texts and images are new
    // objects owned by the caller. They are for the main thread: the ones
    // that take a position or read the current clip walk the live lists,
    // which the main thread changes, and loadTrellion() loads a library. The
    // texts themselves are made by ClipDescriptions, which works on a record
    // alone; a thread of its own calls that with a record copied for it on
    // the main thread.
    static std::optional<QString> stringFromType(const QString &type);
    QStringList types();
    static std::optional<QString> stringForDict(const ClipRecord &dict);
    QString stringForDict(const ClipRecord &dict, int length);
    std::unique_ptr<class QTextDocument> getPreviewStringForDict(const ClipRecord &dict);
    // With plainText the document holds only the characters, no attributes.
    std::unique_ptr<class QTextDocument> previewStringAtIndex(int position, bool plainText);
    std::unique_ptr<class QTextDocument> previewString();
    std::optional<QString> currentString();
    std::optional<QString> stringForIndex(int position);
    void setPreviewString(const QString &title, int forIndex);
    static std::optional<QByteArray> dataForDict(const ClipRecord &dict, const QString &type);
    ClipRecord currentDict();
    std::optional<PlistDate> currentDate();
    std::optional<QByteArray> currentDataForType(const QString &type);
    bool loadTrellion();
    QString shortFromTrellionForType(const QString &type, const ClipRecord &fromDict);
    QString fromTrellionForType(const QString &type);
    class QImage dragImageAt(int position);
    // The characters of a preview text, line ends as '\n'.
    static QString charactersOf(const class QTextDocument &text);
    // Short texts of interface-designer clips through the Trellion plug-in
    // (main thread: it loads the plug-in).
    std::function<QString(const QString &, const ClipRecord &)> trellionShortText();
    std::shared_ptr<class TrellionInterface> trellion() const { return m_trellion; }
    // Set by the first loadTrellion(); the host goes with the plug-in's object.
    std::shared_ptr<class TrellionHost> m_trellionHost;
    std::shared_ptr<class TrellionInterface> m_trellion;
    bool m_trellionTried = false;

    // --- paste engine (PasteEngine.cpp)
    // Pasting a clip into the application in front (hide, put the clip on
    // the clipboard, type Ctrl + the key that gives "v", or the program's
    // own paste keystroke from "pasteKeys"), clip shortcuts,
    // the entries of the status menu and the unknown-data report. The
    // keyboard, focus and settings come from setPasteServices().
    void setPasteServices(const struct PasteServices &services);
    void loadFromDictAt(int position);
    void pasteIt();
    void pasteCurrentPlain(bool plain);
    void pasteAllAbove();
    void pasteAllBeond();
    void pasteForHotKey(int digit, bool plain);
    void setHotKeyForCurrentTo(int digit);
    // The clip items of the status menu, newest first: a title and the
    // position that shows the clip (the item's tag). The menu itself is a
    // widget and is built by the shell.
    struct MenuEntry {
        QString title;
        int tag = 0;
    };
    QList<MenuEntry> menuEntries();
    QString dumpCurrent();
    bool reportUnknown();
    // The key code that types "v" now, asking or reporting as needed;
    // -1 when nothing must be posted.
    int keyCodeForV();
    // Escapes what may not stand in a URL; insideValue also escapes the
    // characters that would end a header value of a mailto: link.
    static QByteArray percentEscaped(const QString &text, bool insideValue = false);
    std::shared_ptr<struct PasteServices> m_paste;

signals:
    // The clip file was written (after every change of the list).
    void clipsSaved();

private:
    // What loading the clip file found.
    struct ClipFileLoad {
        enum class Status { Loaded, Missing, Unreadable } status = Status::Missing;
        qsizetype records = 0; // entries of the file's list, usable or not
        bool damaged = false;  // its newest save did not read whole
    };
    ClipFileLoad loadClipFile();
    void cleanLoadedClips(const ClipFileLoad &loaded);
    void startWatching();
    // Cuts a torn save off the end of the clip file; answers whether the file
    // now ends where the loaded state does.
    bool cutTornTail(const Plist::AppendableRead &loaded, const QByteArray &file);
    // Keeps the clip file's bytes beside it before anything replaces them;
    // when that fails the file is left alone for the rest of the run.
    void keepClipFileAside(const QString &why, bool move);
    void pasteRun(int step);
    // Posts the keystroke that pastes in the program receiving it; answers
    // whether it was posted.
    bool postPasteKeystroke();
    struct PasteKeystroke pasteKeystrokeForTarget();
    void capture();
    bool filteredIndexIsShown(int index);
    void clipFileWritten(const QString &path, const QString &error);
    // Another program's change of the clip file (ClipFileRecovery.cpp).
    void checkClipFile();
    void clipFileChangedByOthers(const QString &path, const QString &why);
    void recoverFromOthersChange(const QString &why);

    ClipControlServices m_services;
    qint64 m_changeCount = 0;
    int m_clipMax = kHistoryLength;
    ClipList m_clips;
    ClipList m_filteredClips;
    bool m_filteredMade = false;
    QStringList m_excludeList;
    QTimer m_t;
    Previewer m_previewer;
    bool m_polling = false;
    QString m_searchText;
    SearchFrontMaker m_searcherMaker;
    std::unique_ptr<SearchFront> m_searcher;
    std::unique_ptr<ClipFileWriter> m_writer;
    bool m_saveFailing = false; // the user has been told; quiet until a save succeeds
    bool m_quitting = false;
    bool m_recording = true;
    bool m_fileWritable = true;
    int m_clipSizeLimitMB = defaultClipSizeLimitMB;
    // The computed button titles (PreviewStuff.cpp), made on first use.
    std::shared_ptr<class ClipTitleCache> m_titleCache;
    MappedClipData m_mappedData; // the loaded clips' blocks that still read the mapped file
    bool m_recovering = false;
};
