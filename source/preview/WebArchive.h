#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// A web archive as browsers put it on the clipboard: a property list whose
// "WebMainResource" holds the page's bytes, its MIME type, text encoding and
// URL (its pictures and frames ride along as sub-resources, unused here).
struct WebArchive {
    inline static const QString pasteboardType = QStringLiteral("Apple Web Archive pasteboard type");

    QByteArray data;
    QString mimeType;
    QString textEncodingName;
    QUrl url;

    // Nothing when the data is no property list with a main resource.
    static std::optional<WebArchive> fromData(const QByteArray &bytes);

    // The page's text decoded by its declared encoding (else the charset of
    // its own <meta>, else UTF-8), at most `maxBytes` of it.
    QString mainText(qsizetype maxBytes) const;

    // Where the page came from: the URL's host, or for a URL without a host
    // (a local file) the last component of its path.
    QString sourceName() const;
};
