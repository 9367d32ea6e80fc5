#pragma once

#include "Pasteboard.h"

#include <QHash>

class QMimeData;

// The drag pasteboard. A clip dragged out of the window is written here and
// handed to the drag as X11 targets, the same targets the clipboard offers,
// so any application that takes a drop of text, pictures or files takes it.
// A drop from another application is read through it, with the clipboard's
// rules for which target becomes which type.
class DragPasteboard : public Pasteboard
{
    Q_OBJECT
public:
    // Empty, to be written.
    DragPasteboard();
    // Reading a drop; the data must outlive the pasteboard.
    explicit DragPasteboard(const QMimeData *dropped);
    ~DragPasteboard() override;

    qint64 changeCount() const override { return m_changeCount; }
    QStringList types() const override;
    std::optional<QByteArray> dataForType(const QString &type) const override;
    qint64 declareTypes(const QStringList &types, QObject *owner) override;
    bool setData(const QByteArray &data, const QString &type) override;

    // The written content as a drag's data; the caller owns it.
    QMimeData *makeMimeData() const;

private:
    const QMimeData *m_dropped = nullptr;
    qint64 m_changeCount = 0;
    QStringList m_declared;
    QHash<QString, QByteArray> m_data;
};
