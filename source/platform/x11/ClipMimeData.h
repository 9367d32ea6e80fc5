#pragma once

#include "PictureConversions.h"
#include "X11TypeMapping.h"

#include <QHash>
#include <QMimeData>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// What we put on the clipboard for one clip: the targets of the declared
// types in the declared order, each with the bytes given so far. QMimeData's
// own list would follow the order of setData() calls instead of the
// declaration.
//
// A stored picture is offered in its stored encoding and, right after it, in
// the common encodings that programs ask for (image/png, image/bmp,
// image/jpeg, image/tiff, as far as QImageWriter writes them). Those are made
// as soon as the picture's bytes are given, on the conversion thread, and
// kept for as long as we own the clipboard.
//
// Qt's xcb backend answers other programs' requests on the main thread,
// with what retrieveData() gives back. The requests for the encodings made
// here never get there: X11LateAnswers takes them and answers them on a
// thread of its own once they are made, so that no answer waits on the main
// thread. Only a read that comes another way (MULTIPLE, or from within this
// process, where none of ours reads pictures) waits in retrieveData() for
// the rest of its conversion.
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

    // The targets that may be made from the picture on the conversion thread.
    QStringList madeTargets() const { return m_derivedFrom.keys(); }
    // The encodings that the target is made among, for a target made from
    // the picture whose conversion has started; nothing for any other.
    std::optional<PictureConversions::Made> madeFor(const QString &target) const;
    // Told on this object's thread each time one of those encodings is made.
    std::function<void()> onMade;

    // The MIME types that QImageWriter can write here.
    static QStringList writableImageTypes() { return PictureConversions::writableImageTypes(); }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    void announce(const QString &target);
    void startConversions(const QStringList &given);

    QStringList m_types;
    QStringList m_targets;
    QHash<QString, QByteArray> m_bytes;

    // Encodings made from the picture: target -> the target that holds it.
    QHash<QString, QString> m_derivedFrom;
    // One conversion per source target whose bytes are given.
    QHash<QString, std::shared_ptr<PictureConversions>> m_conversions;
};
