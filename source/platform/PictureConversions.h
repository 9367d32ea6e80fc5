#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class QImage;

// The other encodings of a stored picture that a clipboard owner offers
// (image/bmp, image/jpeg, image/tiff made from the stored PNG), made ahead
// of any request on the one conversion thread, never on the main thread
// inside an answer: decoding and encoding a 4K picture takes about a
// second. Any backend uses it: the owner makes one per picture it offers,
// answers at once with what is ready, and for the rest either waits
// (bytesFor) or answers when converted() comes (where the protocol lets an
// owner answer late).
//
// The thread decodes the picture once and writes the encodings in the order
// given. An object that goes before its encodings are made costs nothing
// more than the encoding under way: the rest are never made, and nobody
// waits for it. The thread lives until the program ends and is joined then.
class PictureConversions : public QObject
{
    Q_OBJECT
public:
    // Starts converting the stored picture (any format Qt reads) into each
    // of the MIME types (those QImageWriter writes).
    PictureConversions(const QByteArray &stored, const QStringList &mimeTypes, QObject *parent = nullptr);
    ~PictureConversions() override;

    // The encoding if it is made already; never waits.
    std::optional<QByteArray> readyBytesFor(const QString &mimeType) const;
    // The encoding, waiting for it if it is still being made (empty when it
    // cannot be made or is not among the types asked for).
    QByteArray bytesFor(const QString &mimeType) const;

    struct State;

    // What another thread may keep of the encodings and read without
    // waiting, also after this object has gone (nothing more is made then).
    class Made
    {
    public:
        Made() = default;
        std::optional<QByteArray> readyBytesFor(const QString &mimeType) const;

    private:
        friend class PictureConversions;
        std::shared_ptr<State> m_state;
    };
    Made made() const;

    // The MIME types that QImageWriter can write here.
    static QStringList writableImageTypes();
    // One conversion, on the calling thread.
    static QByteArray convert(const QImage &picture, const QString &mimeType);

signals:
    // An encoding is made (empty when it could not be); emitted on this
    // object's thread.
    void converted(const QString &mimeType);

private:
    std::shared_ptr<State> m_state;
};
