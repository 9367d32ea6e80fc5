#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// A pasteboard offers data under type names. Two are used: the general one
// (copy and paste, the X11 CLIPBOARD selection) and the drag pasteboard.
// Type names are the ones stored in the clip file ("NSStringPboardType",
// "Apple PNG pasteboard type", ...); the desktop implementation maps them to
// and from X11 targets.
class Pasteboard : public QObject
{
    Q_OBJECT
public:
    explicit Pasteboard(QObject *parent = nullptr) : QObject(parent) {}
    ~Pasteboard() override;

    // Grows by at least one with every change of the content, ours included;
    // exactly one per declareTypes().
    virtual qint64 changeCount() const = 0;

    // The type names offered now, in the offering application's order.
    virtual QStringList types() const = 0;

    // The bytes stored under a type; nullopt when the type has none.
    virtual std::optional<QByteArray> dataForType(const QString &type) const = 0;

    // Clears the pasteboard and announces exactly these types in this order;
    // raises changeCount() by exactly one. Answers the new change count.
    virtual qint64 declareTypes(const QStringList &types, QObject *owner) = 0;

    // Stores the bytes for a declared type at once.
    virtual bool setData(const QByteArray &data, const QString &type) = 0;

    // Whether changed() comes for every change, so that nobody needs to
    // poll changeCount() (a desktop backend that watches the clipboard on
    // its own thread).
    virtual bool announcesEveryChange() const { return false; }

signals:
    // The content changed (another application copied, or we wrote).
    void changed();
    // Another program fetched the data of one of our declared types: a
    // paste we asked for has reached the receiver (the paste engine waits
    // for it before it offers the next clip of a run).
    void dataServed(const QString &type);
};
