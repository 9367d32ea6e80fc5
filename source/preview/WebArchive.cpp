/*
 * Reads the main page out of a web archive's property list and offers its text and a short name
 * for its source. Only an unreadable list or a missing main resource makes reading fail.
 */
#include "WebArchive.h"

#include "PlistCodec.h"

#include <QStringDecoder>

std::optional<WebArchive> WebArchive::fromData(const QByteArray &bytes)
{
    const PlistReadResult read = Plist::read(bytes);
    if (!read.ok())
        return std::nullopt;
    const PlistDictRef main = plistLookup(read.value.dict(), QStringLiteral("WebMainResource")).dict();
    if (!main)
        return std::nullopt;
    WebArchive archive;
    archive.data = plistLookup(main, QStringLiteral("WebResourceData")).data();
    archive.mimeType = plistLookup(main, QStringLiteral("WebResourceMIMEType")).string();
    archive.textEncodingName = plistLookup(main, QStringLiteral("WebResourceTextEncodingName")).string();
    archive.url = QUrl(plistLookup(main, QStringLiteral("WebResourceURL")).string());
    return archive;
}

QString WebArchive::mainText(qsizetype maxBytes) const
{
    // first() must not be asked for more bytes than there are, hence the minimum.
    const QByteArray prefix = data.first(qMin(data.size(), maxBytes));
    std::optional<QStringConverter::Encoding> encoding;
    if (!textEncodingName.isEmpty())
        encoding = QStringConverter::encodingForName(textEncodingName.toLatin1().constData());
    // Also reached when the archive names an encoding that Qt does not recognise, not just when it
    // names none.
    if (!encoding)
        encoding = QStringConverter::encodingForHtml(prefix);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder.decode(prefix);
}

QString WebArchive::sourceName() const
{
    if (!url.host().isEmpty())
        return url.host();
    const QString path = url.path();
    // For a path "/a/page.html" this gives "page.html".
    return path.section(QLatin1Char('/'), -1);
}
