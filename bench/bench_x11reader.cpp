// The clipboard reader alone, on a real X server: from the moment another
// program (xclip) owns the CLIPBOARD to the snapshot handed to the
// pasteboard (its change count rising), for a short text and a 4K PNG.
// Run under Xvfb:
//
//   tests/desktop/run-desktop-test bench/x11reader.sh build/bench/bench_x11reader

#include "ClipboardPasteboard.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir *workDir;

QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = workDir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A PNG-sized block of a 4K screenshot: mostly flat, a quarter noise.
QByteArray pictureBytes()
{
    QByteArray bytes(6 * 1024 * 1024, '\x40');
    QRandomGenerator generator(11);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 16);
    bytes.replace(0, 8, QByteArray("\x89PNG\r\n\x1a\n", 8));
    return bytes;
}

// Starts xclip on the file and answers once it owns the selection.
QProcess *offer(const QString &target, const QString &file)
{
    auto *process = new QProcess;
    process->setReadChannel(QProcess::StandardError);
    process->start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                             QStringLiteral("-quiet"), QStringLiteral("-verbose"),
                                             QStringLiteral("-t"), target, QStringLiteral("-i"), file});
    QByteArray said;
    while (!said.contains("Waiting for selection requests")) {
        if (!process->waitForReadyRead(10000))
            qFatal("xclip did not take the clipboard");
        said += process->readAllStandardError();
    }
    return process;
}

void readCopy(benchmark::State &state, const QString &target, const QByteArray &bytes)
{
    ClipboardPasteboard pasteboard;
    const QString file = writeFile(QStringLiteral("copy"), bytes);
    QList<QProcess *> owners;
    for (auto _ : state) {
        const qint64 before = pasteboard.changeCount();
        // The copy: from here, the time until the snapshot is there.
        QElapsedTimer timer;
        timer.start();
        owners << offer(target, file);
        while (pasteboard.changeCount() == before && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (pasteboard.dataForType(pasteboard.types().value(0)).value_or(QByteArray()).size()
            != bytes.size())
            state.SkipWithError("the snapshot does not hold the copy");
    }
    for (QProcess *owner : owners) {
        owner->kill();
        owner->waitForFinished();
        delete owner;
    }
}

void BM_ReadText(benchmark::State &state)
{
    readCopy(state, QStringLiteral("UTF8_STRING"), "a short text copied in another program");
}
BENCHMARK(BM_ReadText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Read4kPng(benchmark::State &state)
{
    readCopy(state, QStringLiteral("image/png"), pictureBytes());
}
BENCHMARK(BM_Read4kPng)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    workDir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
