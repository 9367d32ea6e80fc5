/*
 * Loads HTML into a text document with no resources but those in data: URLs. setOfflineHtml()
 * first cuts nesting that is too deep, then lets setHtml() build the document while loadResource()
 * refuses other addresses, and last walks frames, blocks and fragments to strip picture references
 * that point outside.
 */
#include "OfflineTextDocument.h"

#include "HtmlDepthLimit.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QUrl>

namespace {

bool isDataUrl(const QString &name)
{
    return name.startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

// Removes a background picture that is not carried inside the document.
template <typename Format>
bool dropBackgroundImage(Format &format)
{
    // Answers whether the format changed, so that callers write back only those that did.
    if (!format.hasProperty(QTextFormat::BackgroundImageUrl)
        || isDataUrl(format.stringProperty(QTextFormat::BackgroundImageUrl)))
        return false;
    format.clearProperty(QTextFormat::BackgroundImageUrl);
    return true;
}

void cleanFrames(QTextFrame *frame)
{
    QTextFrameFormat format = frame->frameFormat();
    if (dropBackgroundImage(format))
        frame->setFrameFormat(format);
    // Frames nest, and the block loop in setOfflineHtml() does not look at their formats.
    for (QTextFrame *child : frame->childFrames())
        cleanFrames(child);
}

} // namespace

QVariant OfflineTextDocument::loadResource(int type, const QUrl &name)
{
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
        return QTextDocument::loadResource(type, name);
    // An invalid QVariant tells Qt that there is no such resource.
    return {};
}

void OfflineTextDocument::setOfflineHtml(const QString &html)
{
    setHtml(HtmlDepthLimit::cut(html));
    cleanFrames(rootFrame());
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat blockFormat = block.blockFormat();
        if (dropBackgroundImage(blockFormat))
            QTextCursor(block).setBlockFormat(blockFormat);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            bool changed = dropBackgroundImage(format);
            if (format.isImageFormat() && !isDataUrl(format.toImageFormat().name())) {
                // An empty name draws Qt's own "missing picture" icon and
                // reads nothing.
                QTextImageFormat image = format.toImageFormat();
                image.setName(QString());
                format = image;
                changed = true;
            }
            if (changed) {
                // The selection covers exactly the fragment: position 12 with length 5 selects
                // from 12 up to 17. setCharFormat() replaces the whole format; merging would leave
                // the cleared property in place.
                QTextCursor cursor(this);
                cursor.setPosition(fragment.position());
                cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                cursor.setCharFormat(format);
            }
        }
    }
}
