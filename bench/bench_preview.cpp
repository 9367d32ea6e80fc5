// Preview pictures: what the capture of a large picture costs the main
// thread with createPreview on and off, how long until its picture is
// stored, and what drawing each of twelve clips costs the render thread.
// Run with QT_QPA_PLATFORM=offscreen.
#include "ClipControl.h"
#include "ClipPreviewer.h"
#include "MemoryAlerts.h"
#include "MemoryPasteboard.h"
#include "PasteboardTypes.h"
#include "PlistCodec.h"
#include "RecordController.h"
#include "StoreSettings.h"
#include "TypeRenderers.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
class BenchSettings : public StoreSettings
{
public:
    bool previews = false;
    bool checkForDuplicates() override { return true; }
    bool createPreview() override { return previews; }
    QString openHotKeyText() override { return QStringLiteral("Ctrl+Shift+V"); }
    QString quitHotKeyText() override { return QStringLiteral("Ctrl+Alt+Shift+V"); }
};

// A 3840 x 2160 PNG of about 10 MB: a photograph's worth of noise over part
// of a smooth gradient. `seed` makes each one different, so that the
// duplicate check keeps them all.
QByteArray fourKPng(quint32 seed)
{
    QImage image(3840, 2160, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const bool noisy = y % 5 < 2;
        for (int x = 0; x < image.width(); ++x)
            line[x] = noisy ? random.generate() | 0xff000000u : qRgb(x / 16, y / 9, 128);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 10);
    return buffer.data();
}

const QByteArray &samplePng()
{
    static const QByteArray png = fourKPng(1);
    return png;
}

void captureOf4kPng(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    MemoryPasteboard pasteboard;
    MemoryAlerts alerts;
    BenchSettings settings;
    settings.previews = state.range(0) != 0;
    PlainSelection selection;
    ClipControl store({&pasteboard, &alerts, &settings, &selection});
    selection.setStore(&store);
    ClipControl::setController(&store);
    ClipPreviewer previewer;
    store.setPreviewer([&previewer](const ClipRecord &r) { return previewer.createDictWithPreviewImageFor(r); });
    store.init();
    const QByteArray png = samplePng();
    double untilPicture = 0;
    quint32 seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        // Same picture, one byte changed past its end: another clip.
        QByteArray data = png + QByteArray::number(seed++);
        pasteboard.copyFromOtherApplication({{PNGPboardType, data}});
        QElapsedTimer picture;
        picture.start();
        state.ResumeTiming();
        store.observerMethod(); // what the main thread spends
        state.PauseTiming();
        previewer.waitForPictures();
        QCoreApplication::processEvents();
        untilPicture += double(picture.nsecsElapsed()) / 1e6;
        store.waitForSaves();
        store.clips().removeLast();
        state.ResumeTiming();
    }
    state.counters["until_picture_ms"] = untilPicture / double(state.iterations());
    state.counters["png_MB"] = double(png.size()) / (1 << 20);
    ClipControl::setController(nullptr);
}

// Twelve clips as the clip window holds them: texts, styled text, files, a
// colour, small pictures and 4K pictures with and without their stored
// preview picture. One iteration draws each in turn, as a user stepping
// through the window makes the render thread do.
void drawTwelveClips(benchmark::State &state)
{
    const bool storedPreviews = state.range(0) != 0;
    QImage small(400, 300, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    QBuffer smallPng;
    smallPng.open(QIODevice::WriteOnly);
    small.save(&smallPng, "PNG");
    auto paths = std::make_shared<PlistArray>();
    paths->append(PlistValue(QStringLiteral("/etc/hostname")));
    paths->append(PlistValue(QStringLiteral("/etc/passwd")));
    const QByteArray rtf("{\\rtf1\\ansi\\f0\\fs24 Styled \\b text\\b0 .\\par}");
    ClipList clips;
    for (int i = 0; i < 3; ++i)
        clips << makeClipRecord({PNGPboardType}, {fourKPng(quint32(10 + i))});
    clips << makeClipRecord({PNGPboardType}, {smallPng.data()})
          << makeClipRecord({NSStringPboardType}, {QByteArray("Some text copied from a terminal.")})
          << makeClipRecord({NSStringPboardType}, {QByteArray(4000, 'x')})
          << makeClipRecord({NSRTFPboardType, NSStringPboardType}, {rtf, QByteArray("Styled text.")})
          << makeClipRecord({NSFilenamesPboardType}, {Plist::writeBinary(PlistValue(paths))})
          << makeClipRecord({NSColorPboardType}, {QByteArray("#ff0000")})
          << makeClipRecord({NSURLPboardType}, {QByteArray("https://example.org/")})
          << makeClipRecord({NSHTMLPboardType}, {QByteArray("<b>bold</b>")})
          << makeClipRecord({QStringLiteral("com.example.private")}, {QByteArray("?")});
    if (storedPreviews) {
        for (const ClipRecord &clip : std::as_const(clips))
            ClipPreviewer::addPreview(ClipPreviewer::previewImageOf(clip), clip);
    }
    QImage target(178, 280, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (const ClipRecord &clip : std::as_const(clips)) {
            target.fill(Qt::transparent);
            QPainter painter(&target);
            const RecordController controller(RecordController::snapshotOf(clip), false);
            TypeRenderers(controller).drawPreviewIntoRect(painter, QRectF(target.rect()));
        }
    }
    state.counters["clips"] = double(clips.size());
}
} // namespace

BENCHMARK(captureOf4kPng)->Arg(0)->Arg(1)->ArgName("createPreview")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(drawTwelveClips)->Arg(0)->Arg(1)->ArgName("storedPreviews")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
