#pragma once

#include "Pasteboard.h"
#include "X11ClipboardReader.h"
#include "X11TypeMapping.h"

#include <QClipboard>
#include <QHash>
#include <QPointer>

#include <memory>

class QMimeData;
class X11ClipboardReader;
class X11LateAnswers;
struct xcb_connection_t;

// The general pasteboard: the X11 CLIPBOARD selection.
//
// Other programs' content is read by an X11ClipboardReader on a thread of
// its own; each complete read arrives here as a snapshot, raises
// changeCount() by one, and from then on types() and dataForType() answer
// from it, in memory, without asking the owner anything.
//
// Our own content is put on the clipboard and served through QClipboard on
// this thread (Qt answers other programs' requests from its event loop),
// apart from the encodings made from a picture (image/bmp of a stored PNG,
// ...), which X11LateAnswers answers on a thread of its own once they are
// made, so that this thread never waits for a conversion. A
// declareTypes() raises the count by exactly one before it returns, and our
// ownership is never read back as a snapshot: the reader leaves alone every
// owner window of this program's Qt connection, and a snapshot that was read
// before our write but arrives after it is dropped.
//
// On request, PRIMARY too (the selection a terminal user makes with the
// mouse): a second reader hands over each selection once it has settled,
// and it is shown like another program's copy. A selection whose text is
// the text shown now (a selection just copied, or the clip we just pasted)
// is no change; one of our own is never read.
//
// Without X11 (Qt's offscreen platform of the tests) there is no reader: the
// clipboard lives in this process and a change is read from it at once.
class ClipboardPasteboard : public Pasteboard
{
    Q_OBJECT
public:
    // Watches QGuiApplication::clipboard() unless another one is given.
    explicit ClipboardPasteboard(QObject *parent = nullptr);
    explicit ClipboardPasteboard(QClipboard *clipboard, QObject *parent = nullptr);
    ~ClipboardPasteboard() override;

    qint64 changeCount() const override { return m_changeCount; }
    QStringList types() const override;
    std::optional<QByteArray> dataForType(const QString &type) const override;
    qint64 declareTypes(const QStringList &types, QObject *owner) override;
    bool setData(const QByteArray &data, const QString &type) override;
    // Every change is counted and announced: the reader thread hears of it
    // (XFixes, or its own poll where the server has none), and so does our
    // own write.
    bool announcesEveryChange() const override { return true; }

    // The largest clip read from another program; a target that would take
    // a clip past it is skipped. Non-positive values mean the default.
    void setClipSizeLimitMB(int megabytes);

    // Starts or stops reading PRIMARY as well; off at first. Nothing
    // without X11.
    void setRecordsPrimary(bool on);
    bool recordsPrimary() const { return m_primaryReader != nullptr; }

private:
    void takeSnapshot(const ClipboardSnapshot &snapshot);
    void takePrimarySnapshot(const ClipboardSnapshot &snapshot);
    bool snapshotIsCurrent(const ClipboardSnapshot &snapshot) const;
    ClipboardSnapshot inProcessSnapshot() const;
    void countChange();
    void announceServed(const QString &target);
    bool ownsCurrentContent() const;

    QClipboard *m_clipboard = nullptr;
    qint64 m_changeCount = 0;
    bool m_changedPending = false;

    // Our own content, as long as Qt keeps it (Qt deletes it when another
    // program takes the clipboard).
    QPointer<QMimeData> m_declared;
    QStringList m_declaredTypes;
    QHash<QString, QByteArray> m_declaredData;
    // Since our last write, no snapshot of another program has come: the
    // types and data are ours.
    bool m_showingOwn = false;
    bool m_writing = false;

    // Qt's own X connection, to tell our windows from other programs'.
    xcb_connection_t *m_qtConnection = nullptr;
    X11ClientIds m_ourIds;
    std::unique_ptr<X11ClipboardReader> m_reader;
    std::unique_ptr<X11ClipboardReader> m_primaryReader;
    qint64 m_sizeLimit = X11ClipboardReader::DefaultSizeLimit;
    std::unique_ptr<X11LateAnswers> m_lateAnswers;
    ClipboardSnapshot m_snapshot;
};
