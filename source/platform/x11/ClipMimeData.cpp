#include "ClipMimeData.h"

#include <QColor>

#include <cstring>

using namespace Qt::StringLiterals;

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
    QStringList given;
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
        if (!claimedEarlier) {
            m_bytes.insert(target.target, target.bytes);
            given << target.target;
        }
    }
    startConversions(given);
}

void ClipMimeData::startConversions(const QStringList &given)
{
    // Grouped by the target they are made from, for the pictures whose
    // bytes were just given; new bytes of a picture, should they come, make
    // the conversions from the old ones stale.
    QHash<QString, QStringList> targetsOf;
    for (const QString &target : std::as_const(m_targets)) {
        const auto source = m_derivedFrom.constFind(target);
        if (source != m_derivedFrom.constEnd() && given.contains(*source) && !m_bytes.contains(target))
            targetsOf[*source].append(target);
    }
    for (auto it = targetsOf.cbegin(); it != targetsOf.cend(); ++it) {
        auto conversions = std::make_shared<PictureConversions>(m_bytes.value(it.key()), it.value());
        QObject::connect(conversions.get(), &PictureConversions::converted, this, [this] {
            if (onMade)
                onMade();
        });
        m_conversions.insert(it.key(), std::move(conversions));
    }
}

std::optional<PictureConversions::Made> ClipMimeData::madeFor(const QString &target) const
{
    if (m_bytes.contains(target))
        return std::nullopt;
    const auto source = m_derivedFrom.constFind(target);
    if (source == m_derivedFrom.constEnd())
        return std::nullopt;
    const std::shared_ptr<PictureConversions> conversions = m_conversions.value(*source);
    if (!conversions)
        return std::nullopt;
    return conversions->made();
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
    const std::shared_ptr<PictureConversions> conversions = m_conversions.value(*source);
    const QByteArray bytes = conversions ? conversions->bytesFor(mimeType) : QByteArray();
    if (bytes.isEmpty())
        return {};
    return bytes;
}
