/*
 * Stores a property-list value as one alternative of a std::variant and answers questions about
 * it. type() translates the alternative's index into the public type, while the accessors test for
 * the alternative they want and otherwise convert or answer null, zero or empty. Containers are
 * held by shared pointer, so a change made through dict() or array() is seen by each value that
 * shares the container, until copy() makes a separate one.
 */
#include "PlistValue.h"

#include <QTimeZone>

#include <cmath>
#include <limits>

namespace {
const QDateTime &referenceDate()
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return reference;
}
} // namespace

PlistDate PlistDate::now()
{
    return fromDateTime(QDateTime::currentDateTimeUtc());
}

PlistDate PlistDate::fromDateTime(const QDateTime &dateTime)
{
    // Counted in whole milliseconds: 1.5 s after the reference gives 1500 and so 1.5, and earlier
    // dates are negative. An invalid QDateTime counts as 0, the reference date itself.
    return PlistDate{double(referenceDate().msecsTo(dateTime)) / 1000.0};
}

QDateTime PlistDate::toDateTime() const
{
    // Beyond a few hundred million years the milliseconds no longer fit the
    // 64-bit count that QDateTime keeps; such a date has no useful meaning.
    if (!std::isfinite(secondsSince2001) || std::fabs(secondsSince2001) > 1e13)
        return {};
    // The bound above keeps the product within 1e16, far inside qint64. Rounding avoids losing a
    // millisecond when the product lands just below a whole number.
    return referenceDate().addMSecs(qint64(std::llround(secondsSince2001 * 1000.0)));
}

PlistValue::PlistValue(PlistDictRef dict) : m_value(std::move(dict)) {}
PlistValue::PlistValue(PlistArrayRef array) : m_value(std::move(array)) {}
PlistValue::PlistValue(const QString &string) : m_value(string) {}
PlistValue::PlistValue(int integer) : m_value(qint64(integer)) {}
PlistValue::PlistValue(qint64 integer) : m_value(integer) {}
PlistValue::PlistValue(double real) : m_value(real) {}
PlistValue::PlistValue(bool boolean) : m_value(boolean) {}
PlistValue::PlistValue(PlistDate date) : m_value(date) {}
PlistValue::PlistValue(const QByteArray &data) : m_value(data) {}
PlistValue::PlistValue(PlistUid uid) : m_value(uid) {}

// Gives each number one representation: 2^63 - 1 is stored as qint64, 2^63 as Unsigned. operator==
// relies on this, since the variant never equates different alternatives.
PlistValue PlistValue::fromUnsigned(quint64 integer)
{
    PlistValue value;
    if (integer <= quint64(std::numeric_limits<qint64>::max()))
        value.m_value = qint64(integer);
    else
        value.m_value = Unsigned{integer};
    return value;
}

PlistValue PlistValue::newDict()
{
    return PlistValue(std::make_shared<PlistDict>());
}

PlistValue PlistValue::newArray()
{
    return PlistValue(std::make_shared<PlistArray>());
}

PlistValue::Type PlistValue::type() const
{
    // The case numbers follow the order of the alternatives in m_value's declaration and must
    // change with it. A null container pointer counts as None, so a Dict or Array type guarantees
    // a pointer that can be dereferenced.
    switch (m_value.index()) {
    case 0: return Type::None;
    case 1: return std::get<PlistDictRef>(m_value) ? Type::Dict : Type::None;
    case 2: return std::get<PlistArrayRef>(m_value) ? Type::Array : Type::None;
    case 3: return Type::String;
    case 4:
    case 5: return Type::Integer;
    case 6: return Type::Real;
    case 7: return Type::Boolean;
    case 8: return Type::Date;
    case 9: return Type::Data;
    case 10: return Type::Uid;
    }
    return Type::None;
}

PlistDictRef PlistValue::dict() const
{
    if (auto p = std::get_if<PlistDictRef>(&m_value))
        return *p;
    return {};
}

PlistArrayRef PlistValue::array() const
{
    if (auto p = std::get_if<PlistArrayRef>(&m_value))
        return *p;
    return {};
}

QString PlistValue::string() const
{
    if (auto p = std::get_if<QString>(&m_value))
        return *p;
    return {};
}

qint64 PlistValue::integer() const
{
    if (auto p = std::get_if<qint64>(&m_value))
        return *p;
    // Wraps to a negative number, 2^63 to INT64_MIN; integerIsUnsigned() tells such values apart.
    if (auto p = std::get_if<Unsigned>(&m_value))
        return qint64(p->value);
    if (auto p = std::get_if<double>(&m_value))
        return std::isfinite(*p) ? qint64(*p) : 0;
    if (auto p = std::get_if<bool>(&m_value))
        return *p ? 1 : 0;
    return 0;
}

bool PlistValue::integerIsUnsigned() const
{
    return std::holds_alternative<Unsigned>(m_value);
}

quint64 PlistValue::unsignedInteger() const
{
    if (auto p = std::get_if<Unsigned>(&m_value))
        return p->value;
    return quint64(integer());
}

double PlistValue::real() const
{
    if (auto p = std::get_if<double>(&m_value))
        return *p;
    // Must come before the fallback, because integer() would answer these values as negative.
    if (auto p = std::get_if<Unsigned>(&m_value))
        return double(p->value);
    return double(integer());
}

bool PlistValue::boolean() const
{
    if (auto p = std::get_if<bool>(&m_value))
        return *p;
    // Tested as a real, because integer() would cut 0.5 to 0 and make it false.
    if (auto p = std::get_if<double>(&m_value))
        return *p != 0.0;
    return integer() != 0;
}

PlistDate PlistValue::date() const
{
    if (auto p = std::get_if<PlistDate>(&m_value))
        return *p;
    return {};
}

QByteArray PlistValue::data() const
{
    if (auto p = std::get_if<QByteArray>(&m_value))
        return *p;
    return {};
}

PlistUid PlistValue::uid() const
{
    if (auto p = std::get_if<PlistUid>(&m_value))
        return *p;
    return {};
}

PlistValue PlistValue::copy() const
{
    // Nested containers stay shared between the copy and the original.
    if (auto d = dict())
        return PlistValue(std::make_shared<PlistDict>(*d));
    if (auto a = array())
        return PlistValue(std::make_shared<PlistArray>(*a));
    return *this;
}

bool PlistValue::operator==(const PlistValue &other) const
{
    if (type() != other.type())
        return false;
    switch (type()) {
    case Type::None: return true;
    case Type::Dict: {
        const auto a = dict(), b = other.dict();
        // The pointer test spares a deep comparison of a container with itself.
        return a == b || *a == *b;
    }
    case Type::Array: {
        const auto a = array(), b = other.array();
        return a == b || *a == *b;
    }
    default: return m_value == other.m_value;
    }
}

PlistValue plistLookup(const PlistDictRef &dict, const QString &key)
{
    // A null dictionary and a missing key both answer None, so lookups can be chained through
    // dict() without checks between them.
    if (!dict)
        return {};
    return dict->value(key);
}
