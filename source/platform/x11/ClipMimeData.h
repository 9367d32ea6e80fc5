#pragma once

#include "X11TypeMapping.h"

#include <QHash>
#include <QImage>
#include <QMimeData>
#include <QStringList>

#include <functional>

// What we put on the clipboard for one clip: the targets of the declared
// types in the declared order, each with the bytes given so far. QMimeData's
// own list would follow the order of setData() calls instead of the
// declaration.
//
// A stored picture is offered in its stored encoding and, right after it, in
// the common encodings that programs ask for (image/png, image/bmp,
// image/jpeg, image/tiff, as far as QImageWriter writes them). Those are made
// only when a reader asks for one: the picture is decoded once, and each
// encoding is kept once made, for as long as we own the clipboard.
//
// Qt's xcb backend asks retrieveData() on the main thread, inside its answer
// to a reader's request; converting a large picture makes that answer wait.
class ClipMimeData : public QMimeData
{
public:
    // The targets of one declared type (and the encodings made from it, for a
    // picture), after those of the types declared before. A target that an
    // earlier type offers already stays with that type.
    void announceType(const QString &type);

    // The data of a declared type, to be served under its targets. A target
    // shared by two declared types (text/uri-list of a file list and of a
    // URL) carries the data of the first of them.
    void setTypeData(const QString &type, const QByteArray &data);

    QStringList formats() const override { return m_targets; }
    bool hasFormat(const QString &mimeType) const override
    {
        return m_targets.contains(mimeType);
    }

    // Told about every request served for one of our targets.
    std::function<void(const QString &target)> onServed;

    // The MIME types that QImageWriter can write here.
    static QStringList writableImageTypes();

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    void announce(const QString &target);
    QByteArray derivedBytes(const QString &target, const QString &source) const;

    QStringList m_types;
    QStringList m_targets;
    QHash<QString, QByteArray> m_bytes;

    // Encodings made on demand: target -> the target that holds the picture.
    QHash<QString, QString> m_derivedFrom;
    mutable QHash<QString, QByteArray> m_derivedBytes;
    mutable QImage m_picture;
    mutable bool m_pictureDecoded = false;
};
