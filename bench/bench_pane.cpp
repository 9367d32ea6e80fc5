// The preview pane of the clip window on Qt's offscreen platform: the time
// from selecting a clip to its finished render (the snapshot taken on the
// main thread, the render thread drawing background, content and mask) and
// the display pass that shows it. The history holds twelve clips of every
// kind, three of them 4K pictures (3840 x 2160 PNG, TIFF and JPEG of noise,
// so that they do not compress away); each iteration selects each of the
// twelve in turn (the time per clip is a twelfth of it).
#include "ClipControl.h"
#include "ClipMainView.h"
#include "ClipPreview.h"
#include "ClipWindow.h"
#include "MemoryAlerts.h"
#include "MemoryFocus.h"
#include "MemoryPasteboard.h"
#include "PasteboardTypes.h"
#include "PlistCodec.h"
#include "StoreCommands.h"
#include "StoreSettings.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QImageWriter>
#include <QRandomGenerator>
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

QByteArray picture4K(const char *format)
{
    QImage image(3840, 2160, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0x00ffffffu);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

QByteArray plistOf(const QStringList &strings)
{
    auto array = std::make_shared<PlistArray>();
    for (const QString &s : strings)
        array->append(PlistValue(s));
    return Plist::writeBinary(PlistValue(array));
}

ClipList twelveClips()
{
    const QByteArray text = QByteArray("A paragraph of plain text that wraps over several lines. ").repeated(40);
    return {
        makeClipRecord({NSStringPboardType}, {"a short text"}),
        makeClipRecord({NSStringPboardType}, {text}),
        makeClipRecord({NSRTFPboardType, NSStringPboardType},
                       {"{\\rtf1 {\\b Bold} and {\\i italic} text}", "Bold and italic text"}),
        makeClipRecord({NSHTMLPboardType, NSStringPboardType}, {"<h1>Title</h1><p>Body</p>", "Title Body"}),
        makeClipRecord({QStringLiteral("Apple PNG pasteboard type")}, {picture4K("png")}),
        makeClipRecord({NSTIFFPboardType}, {picture4K("tiff")}),
        makeClipRecord({QStringLiteral("public.jpeg")}, {picture4K("jpeg")}),
        makeClipRecord({NSFilenamesPboardType}, {plistOf({QStringLiteral("/etc/hostname")})}),
        makeClipRecord({NSFilenamesPboardType}, {plistOf({QStringLiteral("/etc/hostname"), QStringLiteral("/etc/passwd")})}),
        makeClipRecord({NSURLPboardType}, {plistOf({QStringLiteral("https://example.org/"), QString()})}),
        makeClipRecord({NSColorPboardType}, {"#ff8800"}),
        makeClipRecord({QStringLiteral("application/x-unknown")}, {"\x01\x02\x03"}),
    };
}

struct Window {
    QTemporaryDir home;
    MemoryPasteboard pasteboard;
    MemoryAlerts alerts;
    BenchSettings settings;
    PlainSelection selection;
    std::unique_ptr<ClipControl> store;
    MemoryFocus focus;
    std::unique_ptr<StoreCommands> commands;
    ClipMainView *view = nullptr;

    Window()
    {
        qputenv("HOME", QFile::encodeName(home.path()));
        store = std::make_unique<ClipControl>(ClipControlServices{&pasteboard, &alerts, &settings, &selection});
        selection.setStore(store.get());
        commands = std::make_unique<StoreCommands>(store.get());
        store->clips() = twelveClips();
        ClipWindowServices services;
        services.store = store.get();
        services.commands = commands.get();
        services.focus = &focus;
        services.alerts = &alerts;
        services.bgColor = [] { return QColor(0, 0, 0, 200); };
        services.autoHide = [] { return false; };
        services.setAutoHide = [](bool) {};
        services.terminate = [] {};
        view = ClipMainView::create(services);
        store->setWindow(view);
        view->showWindow();
        QCoreApplication::processEvents();
    }

    ~Window()
    {
        view->preView()->pipeline().waitUntilIdle();
        store->setWindow(nullptr);
        delete view->myWindow();
    }

    // Selects a position and waits until its render is drawn and shown.
    void selectAndRender(int position)
    {
        ClipPreview *pane = view->preView();
        const int shown = pane->compositeCount();
        view->selectClipAt(position, true);
        pane->pipeline().waitUntilIdle();
        QDeadlineTimer deadline(5000);
        while (pane->compositeCount() == shown && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
};

void selectEachOfTwelveClips(benchmark::State &state)
{
    Window window;
    for (auto _ : state) {
        for (int position = 0; position < 12; ++position)
            window.selectAndRender(position);
    }
}

void selectA4KPicture(benchmark::State &state)
{
    Window window;
    // The PNG is at position 4; its neighbour is a short HTML clip.
    for (auto _ : state) {
        window.selectAndRender(4);
        state.PauseTiming();
        window.selectAndRender(3);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(selectEachOfTwelveClips)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(selectA4KPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
