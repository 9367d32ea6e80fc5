/*
 * Reads a colour from clip bytes, binary or text, and writes it back as the name shown to the
 * user; descriptionOf() builds on valueOf().
 */
#include "ColourData.h"

#include <QtEndian>

namespace ColourData {

std::optional<QColor> colourOf(const QByteArray &data)
{
    if (data.size() == 8) {
        const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
        // The bytes may start at an odd address, so each channel is read unaligned from offset 2 *
        // i; alpha is at byte 6.
        auto channel = [bytes](int i) { return int(qFromUnaligned<quint16>(bytes + 2 * i)); };
        QColor colour;
        colour.setRgba64(QRgba64::fromRgba64(quint16(channel(0)), quint16(channel(1)), quint16(channel(2)),
                                             quint16(channel(3))));
        return colour;
    }
    // A name such as "#ff8800" (at most "#rrrrggggbbbb"), never a long text.
    if (data.size() > 13 || !data.startsWith('#'))
        return std::nullopt;
    const QColor colour = QColor::fromString(QLatin1StringView(data.trimmed()));
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

QString valueOf(const QColor &colour)
{
    const QString rgb = colour.name(QColor::HexRgb).toUpper();
    if (colour.alpha() == 255)
        return rgb;
    // Two padded digits: alpha 128 adds "80", 5 adds "05".
    return rgb + QStringLiteral("%1").arg(colour.alpha(), 2, 16, QLatin1Char('0')).toUpper();
}

QString descriptionOf(const QColor &colour)
{
    return QStringLiteral("Colour ") + valueOf(colour);
}

} // namespace ColourData
