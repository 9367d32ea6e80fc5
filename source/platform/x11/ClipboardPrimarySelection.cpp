/*
 * Offers text as the X11 selection by handing QClipboard a mime object that calls back when its
 * data is fetched, which the offering object turns into its dataServed() signal.
 */
#include "ClipboardPrimarySelection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

#include <functional>

namespace {

// Plain text that tells us when Qt reads it to answer a request.
class ServedText : public QMimeData
{
public:
    std::function<void()> onServed;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        const QVariant data = QMimeData::retrieveData(mimeType, type);
        // A format the object does not hold gives an invalid QVariant, so a request for image/png
        // emits nothing.
        if (data.isValid() && onServed)
            onServed();
        return data;
    }
};

} // namespace

ClipboardPrimarySelection::ClipboardPrimarySelection(QObject *parent)
    : ClipboardPrimarySelection(QGuiApplication::clipboard(), parent)
{
}

ClipboardPrimarySelection::ClipboardPrimarySelection(QClipboard *clipboard, QObject *parent)
    : PrimarySelection(parent), m_clipboard(clipboard)
{
}

void ClipboardPrimarySelection::offerText(const QString &text)
{
    // Returning before the allocation leaves no mime object without an owner.
    if (!m_clipboard || !m_clipboard->supportsSelection())
        return;
    auto *mime = new ServedText;
    mime->setText(text);
    // The clipboard may keep the mime object after this one is destroyed; the QPointer is null by
    // then, so a late read emits nothing.
    mime->onServed = [self = QPointer<ClipboardPrimarySelection>(this)] {
        if (self)
            emit self->dataServed();
    };
    m_clipboard->setMimeData(mime, QClipboard::Selection); // Qt owns it from here
}
