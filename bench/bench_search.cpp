// The search field's costs over a full history of twelve text clips of
// 1000 characters each: one keystroke's search (the store's searchFor with
// the plug-in's query and the new filtered list) and the index rebuilt at
// every save (newSearcher: a fresh plug-in object indexing the list), both
// for a save that changed nothing and for the save after a capture (the
// oldest clip trimmed, a new one appended, so every clip changes place).
// A keystroke over the longest text a field holds and over thousands of
// short words shows what the bound on the searched text keeps it at.
#include "AppKitVersion.h"
#include "ClipControl.h"
#include "MemoryAlerts.h"
#include "MemoryPasteboard.h"
#include "PasteboardTypes.h"
#include "Searcher.h"
#include "StoreSettings.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class BenchSettings : public StoreSettings
{
public:
    bool checkForDuplicates() override { return false; }
    bool createPreview() override { return false; }
    QString openHotKeyText() override { return QStringLiteral("Ctrl+Shift+V"); }
    QString quitHotKeyText() override { return QStringLiteral("Ctrl+Alt+Shift+V"); }
};

// 1000 characters of words, different for every clip.
QByteArray clipText(int clip)
{
    static const char *const words[] = {"clipboard", "history", "paste", "window", "search", "button",
                                        "preview", "sticky", "index", "keyboard", "Café", "naïve",
                                        "terminal", "selection", "picture", "desktop"};
    QByteArray text = "clip " + QByteArray::number(clip);
    unsigned state = 2166136261u + unsigned(clip);
    while (QString::fromUtf8(text).size() < 1000) {
        state = state * 1103515245u + 12345u;
        text += ' ';
        text += words[(state >> 16) % (sizeof words / sizeof *words)];
    }
    return QString::fromUtf8(text).left(1000).toUtf8();
}

struct History {
    QTemporaryDir home;
    MemoryPasteboard pasteboard;
    MemoryAlerts alerts;
    BenchSettings settings;
    PlainSelection selection;
    std::unique_ptr<ClipControl> store;

    explicit History(double frameworkVersion)
    {
        qputenv("HOME", QFile::encodeName(home.path()));
        AppKitVersion::setNumber(frameworkVersion);
        store = std::make_unique<ClipControl>(ClipControlServices{&pasteboard, &alerts, &settings, &selection});
        selection.setStore(store.get());
        store->setSearcherMaker(Searcher::maker());
        for (int i = 0; i < 12; ++i)
            store->clips().append(makeClipRecord({NSStringPboardType}, {clipText(i)}));
        store->newSearcher();
        if (!static_cast<Searcher *>(store->searcher())->searcher())
            qFatal("no search plug-in in %s", qPrintable(QCoreApplication::applicationDirPath()));
    }
};

void keystroke(benchmark::State &state, double version, const QString &text)
{
    History history(version);
    for (auto _ : state) {
        history.store->searchFor(text);
        benchmark::DoNotOptimize(history.store->count());
    }
    state.counters["hits"] = history.store->count();
}

void rebuildAtSave(benchmark::State &state, double version)
{
    History history(version);
    for (auto _ : state) {
        history.store->newSearcher();
        benchmark::DoNotOptimize(history.store->searcher());
    }
}

// Clips that captures bring, made before the clock runs; more than the list
// holds, so that each appended clip is new to the index.
ClipList capturedClips()
{
    ClipList clips;
    for (int i = 0; i < 64; ++i)
        clips.append(makeClipRecord({NSStringPboardType}, {clipText(100 + i)}));
    return clips;
}

void captureAndSave(History &history, const ClipList &captured, int &next)
{
    ClipList &list = history.store->clips();
    list.removeFirst();
    list.append(captured.at(next++ % captured.size()));
    history.store->newSearcher();
    history.store->searcher(); // the next search's index
}

void rebuildAfterCapture(benchmark::State &state, double version)
{
    History history(version);
    const ClipList captured = capturedClips();
    int next = 0;
    for (auto _ : state)
        captureAndSave(history, captured, next);
}

// A keystroke after a long session of captures, each rebuilding the index.
void keystrokeAfterCaptures(benchmark::State &state, double version, const QString &text)
{
    History history(version);
    const ClipList captured = capturedClips();
    int next = 0;
    for (int i = 0; i < 1000; ++i)
        captureAndSave(history, captured, next);
    for (auto _ : state) {
        history.store->searchFor(text);
        benchmark::DoNotOptimize(history.store->count());
    }
    state.counters["hits"] = history.store->count();
}

void quarry4Word(benchmark::State &state) { keystroke(state, 824.0, QStringLiteral("keyboar")); }
void quarry4TwoWords(benchmark::State &state) { keystroke(state, 824.0, QStringLiteral("cafe selec")); }
void quarry4OneLetter(benchmark::State &state) { keystroke(state, 824.0, QStringLiteral("k")); }
void quarry3Word(benchmark::State &state) { keystroke(state, 799.9, QStringLiteral("keyboar")); }
// Whatever is pasted into the field: the longest text a field takes, and
// thousands of one- and two-letter words.
void quarry4LongestText(benchmark::State &state)
{
    QString text;
    while (text.size() < 32767)
        text += QStringLiteral("keyboard history ");
    keystroke(state, 824.0, text.left(32767));
}
void quarry4ThousandsOfShortWords(benchmark::State &state)
{
    keystroke(state, 824.0, QStringLiteral("ke y ").repeated(1000));
}
void quarry3LongestText(benchmark::State &state)
{
    QString text;
    while (text.size() < 32767)
        text += QStringLiteral("keyboard history ");
    keystroke(state, 799.9, text.left(32767));
}
void quarry4Rebuild(benchmark::State &state) { rebuildAtSave(state, 824.0); }
void quarry3Rebuild(benchmark::State &state) { rebuildAtSave(state, 799.9); }
void quarry4RebuildAfterCapture(benchmark::State &state) { rebuildAfterCapture(state, 824.0); }
void quarry3RebuildAfterCapture(benchmark::State &state) { rebuildAfterCapture(state, 799.9); }
void quarry4WordAfterCaptures(benchmark::State &state) { keystrokeAfterCaptures(state, 824.0, QStringLiteral("keyboar")); }
void quarry4TwoWordsAfterCaptures(benchmark::State &state)
{
    keystrokeAfterCaptures(state, 824.0, QStringLiteral("cafe selec"));
}

} // namespace

BENCHMARK(quarry4Word)->Unit(benchmark::kMicrosecond);
BENCHMARK(quarry4TwoWords)->Unit(benchmark::kMicrosecond);
BENCHMARK(quarry4OneLetter)->Unit(benchmark::kMicrosecond);
BENCHMARK(quarry3Word)->Unit(benchmark::kMicrosecond);
BENCHMARK(quarry4LongestText)->Unit(benchmark::kMicrosecond);
BENCHMARK(quarry4ThousandsOfShortWords)->Unit(benchmark::kMicrosecond);
BENCHMARK(quarry3LongestText)->Unit(benchmark::kMicrosecond);
BENCHMARK(quarry4Rebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(quarry3Rebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(quarry4RebuildAfterCapture)->Unit(benchmark::kMicrosecond);
BENCHMARK(quarry3RebuildAfterCapture)->Unit(benchmark::kMicrosecond);
BENCHMARK(quarry4WordAfterCaptures)->Unit(benchmark::kMicrosecond);
BENCHMARK(quarry4TwoWordsAfterCaptures)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
