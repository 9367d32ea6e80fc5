// Pasting a picture back, on a real X server: a 4K PNG is put on our own
// clipboard and a reader on an X connection and thread of its own (another
// program, as far as the X server knows) asks at once for image/bmp, which
// is made from the PNG. Measured: the main thread's longest stall meanwhile
// (the largest gap between the ticks of a 1 ms timer, which is what the hot
// key and the window would wait), and the time until the reader has every
// byte.
// Run under Xvfb:
//
//   tests/desktop/run-desktop-test bench/pasteback.sh build/bench/bench_pasteback

#include "ClipboardPasteboard.h"
#include "X11TypeMapping.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <limits>
#include <vector>

namespace {

// A screen-like 4K picture: a gradient, flat blocks and a band of noise.
QByteArray screenshotPng()
{
    const QSize size(3840, 2160);
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x * 255 / size.width(), y * 255 / size.height(), 160);
    }
    QRandomGenerator random(42);
    for (int i = 0; i < 120; ++i) {
        const int w = random.bounded(size.width() / 8, size.width() / 2);
        const int h = random.bounded(size.height() / 8, size.height() / 2);
        const int left = random.bounded(size.width() - w);
        const int top = random.bounded(size.height() - h);
        const QRgb colour = qRgb(random.bounded(256), random.bounded(256), random.bounded(256));
        for (int y = top; y < top + h; ++y)
            std::fill_n(reinterpret_cast<QRgb *>(image.scanLine(y)) + left, w, colour);
    }
    for (int y = size.height() / 3; y < size.height() / 3 + size.height() / 10; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

xcb_atom_t intern(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_NONE);
    std::free(reply);
    return atom;
}

// Reads and deletes a property of the window.
QByteArray take(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t *type)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, true, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         std::numeric_limits<uint32_t>::max() / 4),
        nullptr);
    QByteArray bytes;
    if (reply) {
        bytes = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
        if (type)
            *type = reply->type;
    }
    std::free(reply);
    xcb_flush(connection);
    return bytes;
}

// A paste of one target, as another program makes it (INCR included); run
// on a thread of its own. Empty when refused.
QByteArray paste(const char *targetName)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, 0, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t target = intern(connection, targetName);
    const xcb_atom_t property = intern(connection, "BENCH_PASTE");
    const xcb_atom_t incr = intern(connection, "INCR");
    xcb_convert_selection(connection, window, intern(connection, "CLIPBOARD"), target, property,
                          XCB_CURRENT_TIME);
    xcb_flush(connection);
    QByteArray bytes;
    bool incremental = false;
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        const uint8_t type = event->response_type & 0x7f;
        bool done = false;
        if (type == XCB_SELECTION_NOTIFY && !incremental) {
            const auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(event);
            xcb_atom_t kind = XCB_NONE;
            if (notify->property == XCB_NONE)
                done = true;
            else
                bytes = take(connection, window, property, &kind);
            incremental = kind == incr;
            done = done || !incremental;
            if (incremental)
                bytes.clear();
        } else if (type == XCB_PROPERTY_NOTIFY && incremental) {
            const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (notify->atom == property && notify->state == XCB_PROPERTY_NEW_VALUE) {
                const QByteArray piece = take(connection, window, property, nullptr);
                bytes += piece;
                done = piece.isEmpty();
            }
        }
        std::free(event);
        if (done)
            break;
    }
    xcb_disconnect(connection);
    return bytes;
}

void BM_FirstBmpOf4kPicture(benchmark::State &state)
{
    const QByteArray png = screenshotPng();
    ClipboardPasteboard pasteboard;
    std::vector<qint64> stalls;
    qint64 bmpBytes = 0;
    for (auto _ : state) {
        // New content each round: its BMP is not made yet.
        pasteboard.declareTypes({X11TypeMapping::PngType}, nullptr);
        pasteboard.setData(png, X11TypeMapping::PngType);

        QElapsedTimer timer;
        timer.start();
        QEventLoop loop;
        QByteArray bmp;
        std::thread reader([&] {
            bmp = paste("image/bmp");
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        QElapsedTimer sinceTick;
        sinceTick.start();
        qint64 stall = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            stall = std::max(stall, sinceTick.restart());
        });
        tick.start();
        loop.exec();
        reader.join();
        stall = std::max(stall, sinceTick.elapsed());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        stalls.push_back(stall);
        bmpBytes = bmp.size();
        if (!bmp.startsWith("BM") || bmp.size() < 3840 * 2160 * 3)
            state.SkipWithError("the reader got no BMP of the picture");
    }
    std::sort(stalls.begin(), stalls.end());
    if (!stalls.empty()) {
        state.counters["longest_stall_ms"] = double(stalls.back());
        state.counters["median_stall_ms"] = double(stalls[stalls.size() / 2]);
    }
    state.counters["bmp_MB"] = double(bmpBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_FirstBmpOf4kPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
