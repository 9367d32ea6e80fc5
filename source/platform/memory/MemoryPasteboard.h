#pragma once

#include "Pasteboard.h"

#include <QList>
#include <QPair>

// A pasteboard held in memory, for tests. copyFromOtherApplication() plays
// the part of another program that copies.
class MemoryPasteboard : public Pasteboard
{
    Q_OBJECT
public:
    using Entry = QPair<QString, QByteArray>;
    using Pasteboard::Pasteboard;

    qint64 changeCount() const override { return m_changeCount; }
    QStringList types() const override;
    std::optional<QByteArray> dataForType(const QString &type) const override;
    qint64 declareTypes(const QStringList &types, QObject *owner) override;
    bool setData(const QByteArray &data, const QString &type) override;

    // Replaces the content as another application's copy would; a type with
    // a null QByteArray is offered without data.
    void copyFromOtherApplication(const QList<Entry> &entries);

    int declareCount() const { return m_declareCount; }

    // Plays the program that pastes: fetches the data of a type as a paste
    // would, and announces it (dataServed) when the type is on offer.
    std::optional<QByteArray> serve(const QString &type);

private:
    QList<Entry> m_entries;
    qint64 m_changeCount = 0;
    int m_declareCount = 0;
};
