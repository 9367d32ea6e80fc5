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

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};
