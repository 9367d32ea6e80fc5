/*
 * Builds the text that describes a clip: its copy time, then a detail from its types, which is a
 * PDF page size, a picture size or a web archive's source. currentMetaData walks the types in the
 * clip's own order, fetches their data through the controller and stops at the first size found or
 * at the archive. Page sizes are remembered per thread, while the paste menu list is made from the
 * type names alone.
 */
#include "ClipInfoLine.h"

#include "ClipControl.h"
#include "PlistCodec.h"
#include "PasteboardTypes.h"
#include "PictureData.h"

#include <QUrl>

#include <clocale>
#include <ctime>
#include <locale.h>

namespace ClipInfoLine {

namespace {

const QString webArchiveType = QStringLiteral("Apple Web Archive pasteboard type");

// The first page's size of a PDF document. The line is made at every display
// pass and reading a document costs its parse, so the last answer is kept
// for the same data (data blocks are shared and never change).
std::optional<QSizeF> pdfPageSize(const QByteArray &data)
{
    static thread_local QByteArray lastData;
    static thread_local std::optional<QSizeF> lastSize;
    // Comparing the address is enough because lastData keeps its block alive, so no other data can
    // come to lie there. A failed read is remembered too, as an empty lastSize.
    if (lastData.isEmpty() || lastData.constData() != data.constData() || lastData.size() != data.size()) {
        lastSize = PictureData::sizeOf(data);
        lastData = data;
    }
    return lastSize;
}

} // namespace

QString formatDate(const QDateTime &time, const QString &format)
{
    const QDateTime local = time.toLocalTime();
    std::tm fields{};
    fields.tm_year = local.date().year() - 1900;
    fields.tm_mon = local.date().month() - 1;
    fields.tm_mday = local.date().day();
    fields.tm_hour = local.time().hour();
    fields.tm_min = local.time().minute();
    fields.tm_sec = local.time().second();
    // Qt counts Monday as 1 to Sunday as 7, struct tm Sunday as 0 to Saturday as 6, so only Sunday
    // changes: 7 % 7 = 0.
    fields.tm_wday = local.date().dayOfWeek() % 7;
    fields.tm_yday = local.date().dayOfYear() - 1;
    fields.tm_isdst = -1;
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    char text[256];
    const QByteArray pattern = format.toUtf8();
    // A result that does not fit in the buffer gives length 0 and so an empty string.
    const size_t length = cLocale ? strftime_l(text, sizeof text, pattern.constData(), &fields, cLocale)
                                  : strftime(text, sizeof text, pattern.constData(), &fields);
    return QString::fromUtf8(text, qsizetype(length));
}

QString webArchiveSource(const QByteArray &archive)
{
    const PlistReadResult read = Plist::read(archive);
    if (!read.ok() || !read.value.isDict())
        return {};
    const PlistDictRef main = plistLookup(read.value.dict(), QStringLiteral("WebMainResource")).dict();
    const PlistValue address = plistLookup(main, QStringLiteral("WebResourceURL"));
    if (!address.isString())
        return {};
    const QUrl url(address.string());
    if (!url.host().isEmpty())
        return url.host();
    QString path = url.path();
    // For /tmp/page/ the last slash is chopped and the last section is "page"; without the chop it
    // would be empty. The size test leaves a bare / standing.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path == QLatin1String("/") ? path : path.section(QLatin1Char('/'), -1);
}

QString currentMetaData(int clipCount, const PreviewController *clip, const QString &timeDateFormat)
{
    if (clipCount == 0 || !clip)
        return {};
    QString text;
    if (const std::optional<PlistDate> date = clip->currentDate())
        text += QStringLiteral("Copied: ") + formatDate(date->toDateTime(), timeDateFormat);
    for (const QString &type : clip->types()) {
        if (type == NSPDFPboardType) {
            const std::optional<QByteArray> data = clip->currentDataForType(type);
            if (const std::optional<QSizeF> size = data ? pdfPageSize(*data) : std::nullopt) {
                if (!text.isEmpty())
                    text += QLatin1Char('\n');
                text += QStringLiteral("Page %1 x %2 pt").arg(qRound(size->width())).arg(qRound(size->height()));
                return text;
            }
            continue;
        }
        // The stored preview picture is skipped, since its size would be reported in place of the
        // clip's own. The other types are tried by their bytes, not by their names.
        if (type != ZedoVorozOzevezoZuzurevUdizOvod) {
            const std::optional<QByteArray> data = clip->currentDataForType(type);
            if (const std::optional<QSize> size = data ? PictureData::headerSizeOf(*data) : std::nullopt) {
                if (!text.isEmpty())
                    text += QLatin1Char('\n');
                text += QStringLiteral("Image %1 x %2").arg(size->width()).arg(size->height());
                return text;
            }
        }
        if (type == webArchiveType) {
            const std::optional<QByteArray> data = clip->currentDataForType(type);
            const QString source = data ? webArchiveSource(*data) : QString();
            if (!source.isEmpty())
                text += QStringLiteral("\nFrom: ") + source;
            return text;
        }
    }
    return text;
}

QList<MenuItem> pasteTypeMenuItems(const QStringList &types)
{
    QList<MenuItem> items;
    for (int i = 0; i < types.size(); ++i) {
        // The tag counts all types, not the menu entries: if the second of three has no name, the
        // two items carry tags 0 and 2.
        if (const std::optional<QString> name = ClipControl::stringFromType(types.at(i)))
            items.append({*name, i});
    }
    return items;
}

} // namespace ClipInfoLine
