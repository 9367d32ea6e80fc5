// libFuzzer target for the RTF reader: any bytes must read without a crash,
// a hang or a sanitizer report, and the plain and document readers must
// agree on the characters.
#include "RtfReader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdlib>

namespace {

QGuiApplication *application()
{
    // QTextDocument needs a GUI application for its fonts; the offscreen
    // platform keeps the fuzzer away from any display.
    static int argc = 1;
    static char name[] = "fuzz_rtf";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    application();
    // Most inputs would otherwise stop at the "{\rtf" check.
    QByteArray bytes = QByteArrayLiteral("{\\rtf1 ");
    bytes.append(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto plain = RtfReader::readPlainText(bytes);
    const auto document = RtfReader::readDocument(bytes);
    if (!plain || !document)
        std::abort();
    QString characters = document->toRawText();
    characters.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    characters.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    if (characters != *plain)
        std::abort();
    // The raw bytes as given, too: the header check itself.
    RtfReader::readPlainText(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
