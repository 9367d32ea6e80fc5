#pragma once

#include "PrimarySelection.h"

class QClipboard;

// PRIMARY through QClipboard's Selection mode; Qt answers the requests of
// other programs from the event loop.
class ClipboardPrimarySelection : public PrimarySelection
{
    Q_OBJECT
public:
    // Uses QGuiApplication::clipboard() unless another one is given.
    explicit ClipboardPrimarySelection(QObject *parent = nullptr);
    explicit ClipboardPrimarySelection(QClipboard *clipboard, QObject *parent = nullptr);

    void offerText(const QString &text) override;

private:
    QClipboard *m_clipboard;
};
