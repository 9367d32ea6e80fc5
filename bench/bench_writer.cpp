// Saving the clip file off the main thread.
//
// - A burst of 200 copies: how many writes reach the disk, how long the main
//   thread spends in the 200 captures, and whether the last state is the one
//   on disk. "each save waits" is the old behaviour (every save written
//   before the capture returns); "burst" hands the saves to the writer
//   thread; "paced" spreads the 200 copies over 5 s.
// - The peak memory of one save of ten 10 MB pictures: the whole file built
//   in one buffer (the old way) against the streaming encoder, and the
//   store's own save (snapshot + writer thread).
#include "ClipControl.h"
#include "ClipFileWriter.h"
#include "MemoryAlerts.h"
#include "MemoryPasteboard.h"
#include "PasteboardTypes.h"
#include "PlistCodec.h"
#include "PrivateFiles.h"
#include "StoreSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

class BenchSettings : public StoreSettings
{
public:
    bool checkForDuplicates() override { return true; }
    bool createPreview() override { return false; }
};

QByteArray picture(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// kB of a line of /proc/self/status ("VmHWM", "VmRSS").
qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Sets the peak resident size back to the current one (Linux 4.0 and later).
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct Store {
    QTemporaryDir home;
    MemoryPasteboard pasteboard;
    MemoryAlerts alerts;
    BenchSettings settings;
    PlainSelection selection;
    std::unique_ptr<ClipControl> store;

    Store()
    {
        qputenv("HOME", QFile::encodeName(home.path()));
        store = std::make_unique<ClipControl>(ClipControlServices{&pasteboard, &alerts, &settings, &selection});
        selection.setStore(store.get());
        store->init();
    }
    void copy(const QByteArray &type, const QByteArray &data)
    {
        pasteboard.copyFromOtherApplication({{QString::fromLatin1(type), data}});
        store->observerMethod();
    }
    // The file's newest `count` clips are the copies up to `last`, in order.
    bool lastCopiesOnDisk(int count, int last)
    {
        QFile file(ClipControl::clipFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const PlistValue list = Plist::read(file.readAll()).value;
        if (!list.isArray() || list.array()->size() != 12)
            return false;
        for (int i = 0; i < count; ++i) {
            const PlistValue record = list.array()->at(12 - count + i);
            const QByteArray text = record.dict()->value(ClipKeys::dates).array()->at(0).data();
            if (text != "copy " + QByteArray::number(last - count + 1 + i))
                return false;
        }
        return true;
    }
};

enum class Burst { EachSaveWaits, Burst, Paced };

void burstOf200Copies(benchmark::State &state, Burst kind)
{
    const qsizetype pictureBytes = state.range(0) * 1024 * 1024;
    double writes = 0, mainMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Store s;
        // The history holds a sticky picture (when asked), which every save
        // writes again, and ten texts.
        if (pictureBytes > 0) {
            s.copy(PNGPboardType.toLatin1(), picture(pictureBytes, 7));
            s.store->clips().last()->insert(ClipKeys::sticky, PlistValue(10));
        }
        for (int i = 0; i < 10; ++i)
            s.copy(NSStringPboardType.toLatin1(), "text " + QByteArray::number(i));
        s.store->waitForSaves();
        const int before = s.store->fileWriter().writesStarted();
        state.ResumeTiming();

        QElapsedTimer inCaptures;
        qint64 captureNs = 0;
        for (int i = 0; i < 200; ++i) {
            inCaptures.start();
            s.copy(NSStringPboardType.toLatin1(), "copy " + QByteArray::number(i));
            if (kind == Burst::EachSaveWaits)
                s.store->waitForSaves();
            captureNs += inCaptures.nsecsElapsed();
            if (kind == Burst::Paced)
                QThread::usleep(25000);
        }
        s.store->waitForSaves();

        state.PauseTiming();
        writes = s.store->fileWriter().writesStarted() - before;
        mainMs = double(captureNs) / 1e6;
        if (!s.lastCopiesOnDisk(pictureBytes > 0 ? 11 : 12, 199))
            state.SkipWithError("the last copies are not the clip file's newest clips");
        state.ResumeTiming();
    }
    state.counters["writes"] = writes;
    state.counters["main_thread_ms"] = mainMs;
}

void BM_200Copies_EachSaveWaits(benchmark::State &state) { burstOf200Copies(state, Burst::EachSaveWaits); }
void BM_200Copies_Burst(benchmark::State &state) { burstOf200Copies(state, Burst::Burst); }
void BM_200Copies_PacedOver5s(benchmark::State &state) { burstOf200Copies(state, Burst::Paced); }

// Ten clips of one 10 MB picture each.
PlistValue tenPictures()
{
    auto list = std::make_shared<PlistArray>();
    for (int i = 0; i < 10; ++i)
        list->append(PlistValue(makeClipRecord({PNGPboardType}, {picture(10 * 1024 * 1024, quint32(i + 1))})));
    return PlistValue(list);
}

enum class Save { WholeBuffer, Streamed, Store };

void peakOfASave(benchmark::State &state, Save kind)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Clips.plist"));
    std::unique_ptr<Store> store;
    PlistValue value;
    if (kind == Save::Store) {
        store = std::make_unique<Store>();
        for (int i = 0; i < 10; ++i)
            store->copy(PNGPboardType.toLatin1(), picture(10 * 1024 * 1024, quint32(i + 1)));
        store->store->waitForSaves();
    } else {
        value = tenPictures();
    }
    double peakMb = 0;
    for (auto _ : state) {
        const qint64 rss = statusKb("VmRSS");
        resetPeak();
        bool ok = true;
        switch (kind) {
        case Save::WholeBuffer:
            ok = PrivateFiles::writeAtomically(path, Plist::writeBinary(value)).ok();
            break;
        case Save::Streamed:
            ok = PrivateFiles::writeAtomically(path, [&](ByteSink &sink) {
                     return Plist::writeBinary(value, sink);
                 }).ok();
            break;
        case Save::Store: {
            const qsizetype alerts = store->alerts.shown.size(); // the welcome of a first start
            store->store->saveClips();
            store->store->waitForSaves();
            ok = store->alerts.shown.size() == alerts;
            break;
        }
        }
        if (!ok)
            state.SkipWithError("the save failed");
        peakMb = double(statusKb("VmHWM") - rss) / 1024.0;
    }
    state.counters["peak_extra_MB"] = peakMb;
    state.counters["clips_MB"] = 100;
}

void BM_SaveTenPictures_WholeBuffer(benchmark::State &state) { peakOfASave(state, Save::WholeBuffer); }
void BM_SaveTenPictures_Streamed(benchmark::State &state) { peakOfASave(state, Save::Streamed); }
void BM_SaveTenPictures_StoreSave(benchmark::State &state) { peakOfASave(state, Save::Store); }

} // namespace

// The history holds no picture, or a sticky one of 10 MB.
BENCHMARK(BM_200Copies_EachSaveWaits)->Arg(0)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_200Copies_Burst)->Arg(0)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_200Copies_PacedOver5s)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Peak memory first measured with the least already allocated.
BENCHMARK(BM_SaveTenPictures_Streamed)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveTenPictures_WholeBuffer)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveTenPictures_StoreSave)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // the writer's outcomes come back as queued calls
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
