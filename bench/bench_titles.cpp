// The clip window with a huge clip in the history, on Qt's offscreen
// platform: showing it (the twelve clip buttons draw their titles) and
// moving the selection (the paints that follow). The huge clip is a 50 MB
// text or HTML nested 10,000 elements deep; the other eleven clips are
// short texts.
//
// Showing counts the first paint of a clip that no paint has seen yet: the
// huge clip is given a fresh record before every show. Moving counts the
// paints of a key press that moves the selection between the huge clip and
// its neighbour.
#include "ClipControl.h"
#include "ClipMainView.h"
#include "ClipWindow.h"
#include "MemoryAlerts.h"
#include "MemoryFocus.h"
#include "MemoryPasteboard.h"
#include "PasteboardTypes.h"
#include "StoreCommands.h"
#include "StoreSettings.h"

#include <QApplication>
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

QByteArray hugeText()
{
    QByteArray text;
    text.reserve(50 * 1024 * 1024 + 64);
    for (int line = 0; text.size() < 50 * 1024 * 1024; ++line)
        text += "line " + QByteArray::number(line) + " of a very long text\n";
    return text;
}

QByteArray deepHtml()
{
    return "<p>top</p>" + QByteArray("<div>").repeated(10000) + "deep" + QByteArray("</div>").repeated(10000);
}

// A store with eleven short clips and the huge one newest, and the clip
// window over it.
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
    QString hugeType;
    QByteArray hugeData;

    Window(const QString &type, const QByteArray &data) : hugeType(type), hugeData(data)
    {
        qputenv("HOME", QFile::encodeName(home.path()));
        store = std::make_unique<ClipControl>(ClipControlServices{&pasteboard, &alerts, &settings, &selection});
        selection.setStore(store.get());
        commands = std::make_unique<StoreCommands>(store.get());
        for (int i = 0; i < 11; ++i)
            store->clips().append(makeClipRecord({NSStringPboardType}, {"clip " + QByteArray::number(i)}));
        store->clips().append(makeClipRecord({hugeType}, {hugeData}));
        store->saveClips();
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
        view->selectClipAt(11);
    }

    ~Window()
    {
        store->setWindow(nullptr);
        delete view->myWindow();
    }

    // The huge clip as a record no paint has seen.
    void freshRecord() { store->clips().last() = makeClipRecord({hugeType}, {hugeData}); }

    void show()
    {
        view->showWindow();
        view->myWindow()->repaint();
        QCoreApplication::processEvents();
    }

    void hide()
    {
        view->myWindow()->hide();
        QCoreApplication::processEvents();
    }
};

void showWindow(benchmark::State &state, const QString &type, const QByteArray &data)
{
    Window window(type, data);
    for (auto _ : state) {
        state.PauseTiming();
        window.hide();
        window.freshRecord();
        state.ResumeTiming();
        window.show();
    }
}

void moveSelection(benchmark::State &state, const QString &type, const QByteArray &data)
{
    Window window(type, data);
    window.show();
    int position = 11;
    for (auto _ : state) {
        position = position == 11 ? 10 : 11;
        window.view->selectClipAt(position);
        QCoreApplication::processEvents();
    }
}

void showWith50MBText(benchmark::State &state) { showWindow(state, NSStringPboardType, hugeText()); }
void moveWith50MBText(benchmark::State &state) { moveSelection(state, NSStringPboardType, hugeText()); }
void showWithDeepHtml(benchmark::State &state) { showWindow(state, NSHTMLPboardType, deepHtml()); }
void moveWithDeepHtml(benchmark::State &state) { moveSelection(state, NSHTMLPboardType, deepHtml()); }

} // namespace

BENCHMARK(showWith50MBText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(moveWith50MBText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(showWithDeepHtml)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(moveWithDeepHtml)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
