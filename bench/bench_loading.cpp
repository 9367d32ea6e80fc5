// Loading the clip file as the program does at start: the safe reader
// (fstat, then a mapping) and the decoder. A sound 40 MB history, and a
// 1 GB file of zeros (sparse) that must be refused without reading it. The
// counter "rss_growth_MB" is how much the process's peak resident memory
// grew during the benchmark; the refusal runs first, so that the sound
// file's making does not hide it.

#include "PlistCodec.h"
#include "SafeRead.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr qint64 MB = 1024 * 1024;

QTemporaryDir &dir()
{
    static QTemporaryDir d;
    return d;
}

double peakRssMB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // KB on Linux
}

QString soundFile()
{
    static const QString path = [] {
        auto clips = std::make_shared<PlistArray>();
        for (int i = 0; i < 12; ++i) {
            auto record = std::make_shared<PlistDict>();
            auto types = std::make_shared<PlistArray>();
            auto dates = std::make_shared<PlistArray>();
            types->append(PlistValue(QStringLiteral("Apple PNG pasteboard type")));
            QByteArray data(i % 6 == 0 ? 20 * MB : 1024, Qt::Uninitialized);
            for (qsizetype j = 0; j < data.size(); ++j)
                data[j] = char((j * 2654435761u) >> 13);
            dates->append(PlistValue(data));
            record->insert(QStringLiteral("types"), PlistValue(types));
            record->insert(QStringLiteral("dates"), PlistValue(dates));
            clips->append(PlistValue(record));
        }
        const QString p = dir().filePath(QStringLiteral("Clips.plist"));
        QFile file(p);
        if (file.open(QIODevice::WriteOnly))
            file.write(Plist::writeBinary(PlistValue(clips)));
        return p;
    }();
    return path;
}

QString zeroFile()
{
    static const QString path = [] {
        const QString p = dir().filePath(QStringLiteral("zeros.plist"));
        QFile file(p);
        if (file.open(QIODevice::WriteOnly))
            file.resize(1024 * MB);
        return p;
    }();
    return path;
}

void load(benchmark::State &state, const QString &path, bool expectOk)
{
    const double before = peakRssMB();
    for (auto _ : state) {
        const SafeRead::Contents contents = SafeRead::readRegularFile(path, 3 * 1024 * MB);
        const PlistReadResult result = Plist::read(contents.bytes());
        if (result.ok() != expectOk)
            state.SkipWithError("unexpected result");
        benchmark::DoNotOptimize(result);
    }
    if (!expectOk) // the sound file's making set the peak already
        state.counters["rss_growth_MB"] = peakRssMB() - before;
}

void BM_RefuseZeros1GB(benchmark::State &state)
{
    load(state, zeroFile(), false);
}
BENCHMARK(BM_RefuseZeros1GB)->Unit(benchmark::kMicrosecond);

void BM_LoadSound40MB(benchmark::State &state)
{
    load(state, soundFile(), true);
}
BENCHMARK(BM_LoadSound40MB)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
