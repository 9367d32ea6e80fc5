// libFuzzer target for the descriptions of clips made of any bytes: HTML
// goes through the depth limit to Qt's reader, RTF through the bounded
// reader, text through the UTF-8 prefix. Nothing may crash, hang or trip a
// sanitizer, and the results keep their bounds: a description holds at most
// its limit, a preview text at most 500 characters (HTML tables aside), a
// cut HTML is a prefix that needs no further cut.
#include "ClipControl.h"
#include "HtmlDepthLimit.h"
#include "MemoryAlerts.h"
#include "MemoryPasteboard.h"
#include "PasteboardTypes.h"
#include "StoreSettings.h"
#include "TextPrefix.h"

#include <QGuiApplication>
#include <QStringDecoder>
#include <QTextDocument>

#include <cstdlib>

namespace {

class NoSettings : public StoreSettings
{
public:
    bool checkForDuplicates() override { return false; }
    bool createPreview() override { return false; }
    QString openHotKeyText() override { return QStringLiteral("Ctrl+Shift+V"); }
    QString quitHotKeyText() override { return QStringLiteral("Ctrl+Alt+Shift+V"); }
};

struct Store {
    MemoryPasteboard pasteboard;
    MemoryAlerts alerts;
    NoSettings settings;
    PlainSelection selection;
    ClipControl store{ClipControlServices{&pasteboard, &alerts, &settings, &selection}};
};

ClipControl &store()
{
    // QTextDocument needs a GUI application for its fonts; the offscreen
    // platform keeps the fuzzer away from any display.
    static int argc = 1;
    static char name[] = "fuzz_bounded";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(app);
    static Store *shared = new Store;
    return shared->store;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void describe(ClipControl &store, const QString &type, const QByteArray &data)
{
    const ClipRecord record = makeClipRecord({type}, {data});
    // Text is cut to the limit; a label ("Unknown Data") stays whole.
    for (int limit : {0, 25, 500})
        check(store.stringForDict(record, limit).size() <= qMax(limit, 12));
    const auto preview = store.getPreviewStringForDict(record);
    check(preview != nullptr);
    // 500 characters at most; a cut inside an HTML table keeps whole cells
    // (a document's selections do), but never more than the bytes read.
    const qsizetype characters = ClipControl::charactersOf(*preview).size();
    check(characters <= 500 || (type == NSHTMLPboardType && characters <= qMin<qsizetype>(data.size(), 256 * 1024)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ClipControl &clips = store();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // The depth limit on its own, with a small limit so that short inputs
    // reach it: the cut is a prefix, and cutting it again changes nothing.
    const QString html = QString::fromUtf8(bytes);
    for (int depth : {0, 3, 256}) {
        const qsizetype end = HtmlDepthLimit::cutPosition(html, depth);
        check(end >= 0 && end <= html.size());
        check(HtmlDepthLimit::cutPosition(QStringView(html).first(end), depth) == end);
    }

    // The UTF-8 prefix: a prefix of the window asked for, at most three
    // bytes short of it, and never a character cut in two: when the text
    // from the window's start is UTF-8, so is the prefix.
    if (size >= 2) {
        const qsizetype maxBytes = data[0] % 16;
        const qsizetype from = data[1] % 8;
        const QByteArray prefix = TextPrefix::utf8(bytes, maxBytes, from);
        const QByteArray window = bytes.mid(from, maxBytes);
        check(window.startsWith(prefix) && window.size() - prefix.size() <= 3);
        QStringDecoder rest(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        rest.decode(bytes.mid(from));
        QStringDecoder cut(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        cut.decode(prefix);
        check(rest.hasError() || !cut.hasError());
    }

    describe(clips, NSHTMLPboardType, bytes);
    describe(clips, NSStringPboardType, bytes);
    // Most inputs would otherwise stop at the "{\rtf" check.
    describe(clips, NSRTFPboardType, QByteArrayLiteral("{\\rtf1 ") + bytes);
    return 0;
}
