#include "ClipMimeData.h"

#include <QBuffer>
#include <QColor>
#include <QColorSpace>
#include <QImageWriter>
#include <QPainter>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// JPEG has no alpha channel, and Qt writes BMP without one: transparent
// parts would come out in whatever colour their pixels hold (mostly black).
// They are laid on white, as a picture shows on a page.
bool keepsAlpha(const QByteArray &format)
{
    return format != "jpeg" && format != "jpg" && format != "bmp";
}

QImage flattenedOnWhite(const QImage &image)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.setColorSpace(image.colorSpace());
    flat.setDotsPerMeterX(image.dotsPerMeterX());
    flat.setDotsPerMeterY(image.dotsPerMeterY());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

} // namespace

QStringList ClipMimeData::writableImageTypes()
{
    static const QStringList types = [] {
        QStringList list;
        for (const QByteArray &mimeType : QImageWriter::supportedMimeTypes())
            list << QString::fromLatin1(mimeType);
        return list;
    }();
    return types;
}

void ClipMimeData::announce(const QString &target)
{
    if (!m_targets.contains(target))
        m_targets.append(target);
}

void ClipMimeData::announceType(const QString &type)
{
    if (m_types.contains(type))
        return;
    m_types.append(type);
    for (const QString &target : X11TypeMapping::targetsForType(type))
        announce(target);
    for (const X11TypeMapping::DerivedTarget &derived :
         X11TypeMapping::derivedTargetsForType(type, writableImageTypes())) {
        if (m_targets.contains(derived.target))
            continue;
        m_derivedFrom.insert(derived.target, derived.source);
        announce(derived.target);
    }
}

void ClipMimeData::setTypeData(const QString &type, const QByteArray &data)
{
    if (!m_types.contains(type))
        return;
    for (const X11TypeMapping::TargetData &target :
         X11TypeMapping::targetDataForType(type, data)) {
        bool claimedEarlier = false;
        for (const QString &earlier : std::as_const(m_types)) {
            if (earlier == type)
                break;
            if (X11TypeMapping::targetsForType(earlier).contains(target.target)) {
                claimedEarlier = true;
                break;
            }
        }
        if (!claimedEarlier)
            m_bytes.insert(target.target, target.bytes);
    }
    // New bytes of the picture, should they come: the conversions made from
    // the old ones are stale.
    m_derivedBytes.clear();
    m_picture = QImage();
    m_pictureDecoded = false;
}

QVariant ClipMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (onServed && m_targets.contains(mimeType))
        onServed(mimeType);
    // Stored bytes come first, also for a target that is made from the
    // picture otherwise (an old clip that holds image/bmp of its own).
    const auto found = m_bytes.constFind(mimeType);
    if (found != m_bytes.constEnd()) {
        // Qt's xcb backend does not send application/x-color as stored: it
        // asks for a QColor and writes its four 16-bit channels itself.
        if (mimeType == u"application/x-color"_s && type.id() == QMetaType::QColor) {
            if (found->size() < 8)
                return {};
            quint16 channels[4];
            std::memcpy(channels, found->constData(), sizeof channels);
            return QColor::fromRgba64(channels[0], channels[1], channels[2], channels[3]);
        }
        return *found;
    }
    const auto source = m_derivedFrom.constFind(mimeType);
    if (source == m_derivedFrom.constEnd())
        return {};
    const QByteArray bytes = derivedBytes(mimeType, *source);
    if (bytes.isEmpty())
        return {};
    return bytes;
}

QByteArray ClipMimeData::derivedBytes(const QString &target, const QString &source) const
{
    const auto cached = m_derivedBytes.constFind(target);
    if (cached != m_derivedBytes.constEnd())
        return *cached;
    if (!m_pictureDecoded) {
        m_pictureDecoded = true;
        // The format is told by the bytes themselves.
        m_picture = QImage::fromData(m_bytes.value(source));
        if (m_picture.isNull()) {
            std::fprintf(stderr, "[-] clipboard: the stored %s picture cannot be read\n",
                         qPrintable(source));
        }
    }
    QByteArray bytes;
    const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(target.toLatin1());
    if (!m_picture.isNull() && !formats.isEmpty()) {
        const QByteArray &format = formats.first();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        const bool written =
            writer.write(m_picture.hasAlphaChannel() && !keepsAlpha(format)
                             ? flattenedOnWhite(m_picture)
                             : m_picture);
        if (!written) {
            std::fprintf(stderr, "[-] clipboard: cannot convert the picture to %s: %s\n",
                         qPrintable(target), qPrintable(writer.errorString()));
            bytes.clear();
        }
    }
    // An empty result is kept too: a failed conversion is not tried again.
    m_derivedBytes.insert(target, bytes);
    return bytes;
}
