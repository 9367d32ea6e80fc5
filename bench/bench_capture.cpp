// One capture of a large picture: from the clipboard to the clip file on
// disk, the whole path a copy takes through the watcher.
#include "ClipControl.h"
#include "MemoryAlerts.h"
#include "MemoryPasteboard.h"
#include "PasteboardTypes.h"
#include "StoreSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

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

void captureOfAPicture(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    MemoryPasteboard pasteboard;
    MemoryAlerts alerts;
    BenchSettings settings;
    PlainSelection selection;
    ClipControl store({&pasteboard, &alerts, &settings, &selection});
    selection.setStore(&store);
    store.init();
    // A history that already holds ten texts, as a user's would.
    for (int i = 0; i < 10; ++i) {
        pasteboard.copyFromOtherApplication({{NSStringPboardType, QByteArray("text ") + QByteArray::number(i)}});
        store.observerMethod();
    }
    const qsizetype size = state.range(0);
    quint32 seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray data = picture(size, seed++);
        pasteboard.copyFromOtherApplication({{PNGPboardType, data}});
        state.ResumeTiming();
        store.observerMethod();
        store.waitForSaves(); // the writer thread has put it on disk
        state.PauseTiming();
        // Back to the ten texts, so every capture writes a file of the same size.
        store.clips().removeLast();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["clips"] = double(store.clips().size());
}
} // namespace

BENCHMARK(captureOfAPicture)->Arg(20 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
