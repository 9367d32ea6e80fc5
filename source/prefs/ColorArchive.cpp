/*
 * Converts a colour to a binary property list and back. The components carry no names, so both
 * directions must keep the order red, green, blue, alpha.
 */
#include "ColorArchive.h"

#include "PlistCodec.h"

namespace ColorArchive {

QColor defaultBgColor()
{
    return QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.3f);
}

QByteArray archived(const QColor &color)
{
    PlistValue components = PlistValue::newArray();
    const QColor rgb = color.toRgb();
    // Widening float to double is exact, so the same component comes back when read.
    components.array()->append(PlistValue(double(rgb.redF())));
    components.array()->append(PlistValue(double(rgb.greenF())));
    components.array()->append(PlistValue(double(rgb.blueF())));
    components.array()->append(PlistValue(double(rgb.alphaF())));
    return Plist::writeBinary(components);
}

std::optional<QColor> unarchived(const QByteArray &data)
{
    const PlistReadResult read = Plist::read(data);
    const PlistArrayRef components = read.ok() ? read.value.array() : PlistArrayRef();
    // A failed read and a root that is not an array both arrive here as null.
    if (!components || components->size() != 4)
        return std::nullopt;
    float c[4];
    for (int i = 0; i < 4; ++i) {
        const PlistValue &v = components->at(i);
        if (v.type() != PlistValue::Type::Real && v.type() != PlistValue::Type::Integer)
            return std::nullopt;
        // Brings stray numbers into the range of a component: 1.5 becomes 1.0.
        c[i] = float(qBound(0.0, v.real(), 1.0));
    }
    return QColor::fromRgbF(c[0], c[1], c[2], c[3]);
}

} // namespace ColorArchive
