// What a save and a start cost with appending saves and a mapped clip file,
// with an empty history and with ten pictures of 10 MB.
//
// - BM_TextCapture/<pictures>: one text captured into the history (the
//   oldest text dropped, as trimming does), saved as the writer thread saves
//   it: an append with fdatasync, or a full write (new file, fsync, rename)
//   when the encoder asks for one. Counters: bytes written per save, full
//   writes.
// - BM_TextCaptureFullRewrite/<pictures>: the same save as a full rewrite
//   every time, for comparison.
// - BM_Load/<pictures>/<cold>: start to ready for the clip file: open, map,
//   find the valid end, read the structure, index it. Cold drops the file's
//   pages from the page cache first (posix_fadvise), as after a reboot.
// - BM_MemoryAfterLoad/<pictures>: a fresh process loads the file and reports
//   its RssAnon and RssFile (kB) from /proc/self/status, before and after
//   touching every data block once (a paste of each clip).

#include "PlistAppend.h"
#include "PlistCodec.h"
#include "PlistMappedFile.h"
#include "PrivateFiles.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr qsizetype PictureSize = 10 * 1024 * 1024;

QByteArray pattern(qsizetype size, int seed)
{
    QByteArray b(size, Qt::Uninitialized);
    quint64 x = quint64(seed) * 0x9E3779B97F4A7C15ull + 1;
    auto *p = reinterpret_cast<quint64 *>(b.data());
    for (qsizetype i = 0; i < size / 8; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        p[i] = x;
    }
    return b;
}

PlistDictRef record(const QString &type, const QByteArray &data, int i)
{
    auto r = std::make_shared<PlistDict>();
    auto types = std::make_shared<PlistArray>();
    types->append(PlistValue(type));
    auto dates = std::make_shared<PlistArray>();
    dates->append(PlistValue(data));
    r->insert(QStringLiteral("types"), PlistValue(types));
    r->insert(QStringLiteral("dates"), PlistValue(dates));
    r->insert(QStringLiteral("preview"), PlistValue(QByteArray("")));
    r->insert(QStringLiteral("date"), PlistValue(PlistDate{780000000.0 + i}));
    r->insert(QStringLiteral("sticky"), PlistValue(-1));
    return r;
}

PlistDictRef textClip(int i)
{
    return record(QStringLiteral("NSStringPboardType"), QStringLiteral("A short text clip number %1").arg(i).toUtf8(), i);
}

QList<PlistDictRef> history(int pictures)
{
    QList<PlistDictRef> clips;
    for (int i = 0; i < pictures; ++i)
        clips.append(record(QStringLiteral("Apple PNG pasteboard type"), pattern(PictureSize, i), i));
    return clips;
}

PlistValue listOf(const QList<PlistDictRef> &clips)
{
    auto a = std::make_shared<PlistArray>();
    for (const PlistDictRef &c : clips)
        a->append(PlistValue(c));
    return PlistValue(a);
}

QTemporaryDir &dir()
{
    // In the build tree: /tmp may be a RAM disk elsewhere, where fsync
    // costs nothing.
    static QTemporaryDir d(QDir::currentPath() + QStringLiteral("/bench-append-XXXXXX"));
    return d;
}

// Saved as the clip file's writer thread saves: an append when the encoder
// allows one (fdatasync), else a full write through the atomic writer (new
// file, fsync, rename, folder fsync).
bool save(const QString &path, const PlistValue &value, Plist::FileIndex &index, quint64 &written, bool &full)
{
    const Plist::EncodedWrite w = Plist::encodeForFile(value, index);
    written = w.size;
    full = w.kind == Plist::EncodedWrite::Kind::Full;
    const auto pieces = [&w](ByteSink &sink) { return Plist::writePieces(w.pieces, sink); };
    const PrivateFiles::WriteResult r =
        w.kind == Plist::EncodedWrite::Kind::Append
            ? PrivateFiles::appendDurably(path, pieces, PrivateFiles::FileCalls::system(), qint64(index.end))
            : PrivateFiles::writeAtomically(path, pieces);
    if (!r.ok())
        return false;
    index = w.next;
    return true;
}

void BM_TextCapture(benchmark::State &state)
{
    const int pictures = int(state.range(0));
    const QString path = dir().filePath(QStringLiteral("capture-%1.plist").arg(pictures));
    QList<PlistDictRef> clips = history(pictures);
    Plist::FileIndex index;
    quint64 written = 0;
    bool full = false;
    if (!save(path, listOf(clips), index, written, full)) {
        state.SkipWithError("first save failed");
        return;
    }
    int next = 1000;
    quint64 total = 0, fulls = 0;
    for (auto _ : state) {
        clips.append(textClip(next++));
        if (clips.size() > 12)
            clips.removeAt(pictures); // the oldest text
        if (!save(path, listOf(clips), index, written, full)) {
            state.SkipWithError("save failed");
            break;
        }
        total += written;
        fulls += full ? 1 : 0;
    }
    state.counters["bytes_per_save"] = benchmark::Counter(double(total), benchmark::Counter::kAvgIterations);
    state.counters["full_writes"] = double(fulls);
    state.counters["file_bytes"] = double(QFileInfo(path).size());
}

void BM_TextCaptureFullRewrite(benchmark::State &state)
{
    const int pictures = int(state.range(0));
    const QString path = dir().filePath(QStringLiteral("rewrite-%1.plist").arg(pictures));
    QList<PlistDictRef> clips = history(pictures);
    int next = 1000;
    quint64 total = 0;
    for (auto _ : state) {
        clips.append(textClip(next++));
        if (clips.size() > 12)
            clips.removeAt(pictures);
        const Plist::EncodedWrite w = Plist::encodeFull(listOf(clips));
        if (!PrivateFiles::writeAtomically(path, [&w](ByteSink &sink) { return Plist::writePieces(w.pieces, sink); })) {
            state.SkipWithError("save failed");
            break;
        }
        total += w.size;
    }
    state.counters["bytes_per_save"] = benchmark::Counter(double(total), benchmark::Counter::kAvgIterations);
}

// A clip file with the given pictures and texts up to 12 clips, written
// once, appended to a few times as a running program leaves it.
QString loadFixture(int pictures)
{
    const QString path = dir().filePath(QStringLiteral("load-%1.plist").arg(pictures));
    if (QFile::exists(path))
        return path;
    QList<PlistDictRef> clips = history(pictures);
    Plist::FileIndex index;
    quint64 written = 0;
    bool full = false;
    save(path, listOf(clips), index, written, full);
    for (int i = 0; i < 12 - pictures; ++i) {
        clips.append(textClip(i));
        save(path, listOf(clips), index, written, full);
    }
    return path;
}

void dropFromPageCache(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

struct Loaded {
    std::shared_ptr<const Plist::MappedFile> mapping;
    Plist::AppendableRead read;
};

Loaded load(const QString &path)
{
    Loaded l;
    QString error;
    l.mapping = Plist::MappedFile::open(path, &error);
    if (l.mapping)
        l.read = Plist::readAppendable(l.mapping->bytes(), l.mapping);
    return l;
}

void BM_Load(benchmark::State &state)
{
    const int pictures = int(state.range(0));
    const bool cold = state.range(1) != 0;
    const QString path = loadFixture(pictures);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            dropFromPageCache(path);
            state.ResumeTiming();
        }
        const Loaded l = load(path);
        if (!l.read.read.ok() || l.read.index.isEmpty()) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(l.read.read.value.array().get());
    }
    state.counters["file_bytes"] = double(QFileInfo(path).size());
}

// kB of a line of /proc/self/status.
long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Run in a fresh process by BM_MemoryAfterLoad: load, report, touch every
// block, report again.
int measureLoadMemory(const char *path)
{
    const Loaded l = load(QString::fromLocal8Bit(path));
    if (!l.read.read.ok())
        return 1;
    std::printf("%ld %ld\n", statusKb("RssAnon"), statusKb("RssFile"));
    quint64 sum = 0;
    for (const PlistValue &clip : *l.read.read.value.array())
        for (const PlistValue &block : *clip.dict()->value(QStringLiteral("dates")).array()) {
            const QByteArray bytes = block.data();
            for (qsizetype i = 0; i < bytes.size(); i += 4096)
                sum += quint8(bytes[i]);
        }
    std::printf("%ld %ld %llu\n", statusKb("RssAnon"), statusKb("RssFile"), static_cast<unsigned long long>(sum));
    return 0;
}

QString self;

void BM_MemoryAfterLoad(benchmark::State &state)
{
    const QString path = loadFixture(int(state.range(0)));
    QList<QByteArray> lines;
    for (auto _ : state) {
        QProcess p;
        p.start(self, {QStringLiteral("--measure-load-memory"), path});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            state.SkipWithError("measuring process failed");
            return;
        }
        lines = p.readAllStandardOutput().trimmed().split('\n');
    }
    if (lines.size() < 2)
        return;
    const QList<QByteArray> loaded = lines[0].split(' '), touched = lines[1].split(' ');
    state.counters["anon_kB_loaded"] = loaded.value(0).toDouble();
    state.counters["file_kB_loaded"] = loaded.value(1).toDouble();
    state.counters["anon_kB_touched"] = touched.value(0).toDouble();
    state.counters["file_kB_touched"] = touched.value(1).toDouble();
}

} // namespace

BENCHMARK(BM_TextCapture)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);
BENCHMARK(BM_TextCaptureFullRewrite)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Load)->ArgsProduct({{0, 10}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemoryAfterLoad)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--measure-load-memory") == 0)
        return measureLoadMemory(argv[2]);
    QCoreApplication app(argc, argv);
    self = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
