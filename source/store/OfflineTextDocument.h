#pragma once

#include <QTextDocument>

// A text document that never fetches what its HTML refers to. Clipboard HTML
// comes from any web page; an <img> or a style sheet link must not make the
// clip history read local files (file:///dev/zero would never end) or reach
// the network. Only data: URLs, which carry their bytes with them, are read.
class OfflineTextDocument : public QTextDocument
{
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;

    // setHtml() of the html cut before any element nested deeper than Qt's
    // reader can take in reasonable time (HtmlDepthLimit), then every
    // picture that is not a data: URL loses its source. Blocking loadResource() alone is not enough: when a document
    // answers no picture, Qt's image handler loads the name as a file path
    // by itself, at every paint.
    void setOfflineHtml(const QString &html);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};
