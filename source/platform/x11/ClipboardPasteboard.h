#pragma once

#include "Pasteboard.h"
#include "X11TypeMapping.h"

#include <QClipboard>
#include <QHash>
#include <QPointer>

class QMimeData;

// The general pasteboard: the X11 CLIPBOARD selection through QClipboard.
//
// changeCount() counts Qt's change notifications for the CLIPBOARD mode.
// Qt's xcb backend announces our own setMimeData() synchronously, inside the
// call, and ignores the XFixes notice of our own ownership that follows, so a
// declareTypes() raises the count by exactly one before it returns. Should a
// notice of our own write still arrive later (another backend, another Qt),
// it is recognised because we still own the clipboard with the same data, and
// it is not counted again.
//
// Reading another program's clipboard is a round trip to that program for
// every target (Qt waits for the answer, up to a few seconds when the owner is
// slow), so the types and the data read for one change count are kept until
// the count moves on.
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

private:
    void clipboardChanged(QClipboard::Mode mode);
    void countChange();
    void announceServed(const QString &target);
    bool ownsCurrentContent() const;
    void refreshCache() const;
    QByteArray fetchTarget(const QString &target) const;

    QClipboard *m_clipboard = nullptr;
    qint64 m_changeCount = 0;

    // Our own content, as long as Qt keeps it (Qt deletes it when another
    // program takes the clipboard).
    QPointer<QMimeData> m_declared;
    QStringList m_declaredTypes;
    QHash<QString, QByteArray> m_declaredData;
    bool m_writing = false;
    bool m_writeCounted = false;
    bool m_changedPending = false;

    // What was read from another owner for one change count.
    mutable qint64 m_cacheCount = -1;
    mutable QList<X11TypeMapping::TypeSource> m_sources;
    mutable QHash<QString, QByteArray> m_targetBytes;
    mutable qint64 m_cachedBytes = 0;
};
