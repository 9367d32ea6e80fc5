// The clip file at its usual worst: 12 clips, two of them pictures of 20 MB,
// ten short texts. Measures the codec in memory and the whole save (encode,
// QSaveFile, fsync) and load (read, decode), for comparison with a plain copy
// of a file of the same size.

#include "PlistCodec.h"
#include "PlistMemory.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

// Two pictures of 20,971,520 bytes each make up nearly the whole encoded file, about 42 MB, so the
// throughput figures mostly show how fast picture data moves.
constexpr qsizetype PictureSize = 20 * 1024 * 1024;

// Builds one record whose types and dates arrays run in parallel: entry 0 of dates holds the data
// for entry 0 of types.
PlistValue clipRecord(const QString &type, const QByteArray &data, int i)
{
    auto record = std::make_shared<PlistDict>();
    auto types = std::make_shared<PlistArray>();
    types->append(PlistValue(type));
    auto dates = std::make_shared<PlistArray>();
    dates->append(PlistValue(data));
    record->insert(QStringLiteral("types"), PlistValue(types));
    record->insert(QStringLiteral("dates"), PlistValue(dates));
    record->insert(QStringLiteral("preview"), PlistValue(QByteArray()));
    record->insert(QStringLiteral("date"), PlistValue(PlistDate{780000000.0 + i}));
    record->insert(QStringLiteral("sticky"), PlistValue(-1));
    return PlistValue(record);
}

// The list is built once, on the first call, and shared by all the benchmarks, so they must not
// change it.
const PlistValue &clipList()
{
    static const PlistValue list = [] {
        auto clips = std::make_shared<PlistArray>();
        for (int i = 0; i < 12; ++i) {
            // Positions 4 and 9 become the pictures and the other ten positions short texts.
            if (i == 4 || i == 9) {
                QByteArray picture(PictureSize, Qt::Uninitialized);
                // Fills every byte, since the array starts uninitialized. With a 64-bit qsizetype,
                // each byte is bits 13 to 20 of the product: j = 1 gives 2654435761 >> 13 =
                // 324027, whose low byte is 187. The pattern repeats every 2,097,152 bytes, and
                // both pictures hold the same bytes.
                for (qsizetype j = 0; j < picture.size(); ++j)
                    picture[j] = char((j * 2654435761u) >> 13);
                clips->append(clipRecord(QStringLiteral("NeXT TIFF v4.0 pasteboard type"), picture, i));
            } else {
                clips->append(clipRecord(QStringLiteral("NSStringPboardType"),
                                         QStringLiteral("A short text clip number %1").arg(i).toUtf8(), i));
            }
        }
        return PlistValue(clips);
    }();
    return list;
}

// One folder for the whole run, removed at exit. Each benchmark uses a file name of its own in it,
// so none reads or replaces another's file.
QTemporaryDir &dir()
{
    static QTemporaryDir d;
    return d;
}

void setBytes(benchmark::State &state, qsizetype perIteration)
{
    // Called after the loop, when the iteration count is final. The product is 64-bit because 100
    // rounds of 42 MB already exceed 32 bits.
    state.SetBytesProcessed(int64_t(state.iterations()) * perIteration);
}

void BM_Encode(benchmark::State &state)
{
    // Fetched before the loop, so that building the pictures is not timed.
    const PlistValue &list = clipList();
    qsizetype size = 0;
    for (auto _ : state) {
        QByteArray file = Plist::writeBinary(list);
        size = file.size();
        benchmark::DoNotOptimize(file.constData());
    }
    setBytes(state, size);
}

void BM_Decode(benchmark::State &state)
{
    const QByteArray file = Plist::writeBinary(clipList());
    for (auto _ : state) {
        PlistReadResult r = Plist::readBinary(file);
        if (!r.ok())
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(r.value.array().get());
    }
    setBytes(state, file.size());
}

bool save(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    // The flush hands Qt's buffer to the kernel; fsync below covers only what the kernel already
    // has. On any early return QSaveFile drops its temporary file and leaves the earlier file at
    // path as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
        return false;
    // QSaveFile renames without syncing; a clip file that survives a crash
    // must be on the disk before the rename.
    if (::fsync(f.handle()) != 0)
        return false;
    return f.commit();
}

void BM_SaveClipFile(benchmark::State &state)
{
    // Every round saves to the same path, so each save after the first replaces an existing file.
    const QString path = dir().filePath(QStringLiteral("Clips.plist"));
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray file = Plist::writeBinary(clipList());
        size = file.size();
        if (!save(path, file))
            state.SkipWithError("save failed");
    }
    setBytes(state, size);
}

void BM_LoadClipFile(benchmark::State &state)
{
    const QString path = dir().filePath(QStringLiteral("Clips-load.plist"));
    const QByteArray bytes = Plist::writeBinary(clipList());
    // Written once, outside the timing. Nothing drops it from the page cache afterwards, so the
    // loop normally measures a load from memory, not from the disk.
    if (!save(path, bytes)) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("open failed");
            break;
        }
        const QByteArray file = f.readAll();
        PlistReadResult r = Plist::read(file);
        if (!r.ok())
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(r.value.array().get());
    }
    setBytes(state, bytes.size());
}

// The same load with the file read into a buffer that asks for huge pages
// before it is touched, instead of QFile::readAll's fresh buffer.
void BM_LoadClipFileHugePages(benchmark::State &state)
{
    const QString path = dir().filePath(QStringLiteral("Clips-load2.plist"));
    const QByteArray bytes = Plist::writeBinary(clipList());
    if (!save(path, bytes)) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("open failed");
            break;
        }
        QByteArray file = PlistMemory::uninitialized(f.size());
        // A short read counts as a failure, because the rest of the buffer would hold undefined
        // bytes.
        if (f.read(file.data(), file.size()) != file.size())
            state.SkipWithError("read failed");
        PlistReadResult r = Plist::read(file);
        if (!r.ok())
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(r.value.array().get());
    }
    setBytes(state, bytes.size());
}

// The floor for the save: the same number of bytes written and synced with
// no encoding at all.
void BM_RawWriteSameSize(benchmark::State &state)
{
    const QString path = dir().filePath(QStringLiteral("raw.bin"));
    // Encoded before the loop, so the gap to BM_SaveClipFile is roughly the cost of encoding.
    const QByteArray bytes = Plist::writeBinary(clipList());
    for (auto _ : state) {
        if (!save(path, bytes))
            state.SkipWithError("save failed");
    }
    setBytes(state, bytes.size());
}

} // namespace

BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);
// Wall-clock time is used from here on, because waiting for the disk uses no CPU time and would
// otherwise be missing from the rates.
BENCHMARK(BM_SaveClipFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadClipFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadClipFileHugePages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawWriteSameSize)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
