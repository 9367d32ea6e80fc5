#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <variant>

class PlistValue;

// Containers are reference types: a clip record kept in the full list, the
// filtered list and the search hits is one object, and a change made through
// one list is seen through the others. Use PlistValue::copy() for a new
// container with the same entries.
using PlistArray = QList<PlistValue>;
using PlistDict = QMap<QString, PlistValue>;
using PlistArrayRef = std::shared_ptr<PlistArray>;
using PlistDictRef = std::shared_ptr<PlistDict>;

// A property-list date: seconds since 2001-01-01 00:00:00 UTC, kept as the
// double that the binary format stores so that reading and writing is exact.
struct PlistDate {
    double secondsSince2001 = 0;

    static PlistDate now();
    static PlistDate fromDateTime(const QDateTime &dateTime);
    QDateTime toDateTime() const;
    bool operator==(const PlistDate &other) const = default;
};

// The reference of a keyed archive ("CF$UID").
struct PlistUid {
    quint64 value = 0;
    bool operator==(const PlistUid &other) const = default;
};

class PlistValue
{
public:
    enum class Type { None, Dict, Array, String, Integer, Real, Boolean, Date, Data, Uid };

    PlistValue() = default;
    PlistValue(PlistDictRef dict);
    PlistValue(PlistArrayRef array);
    PlistValue(const QString &string);
    PlistValue(const char *) = delete; // say QStringLiteral(...) or QString::fromUtf8(...)
    PlistValue(int integer);
    PlistValue(qint64 integer);
    // Integers above INT64_MAX; the binary format keeps them as 128-bit.
    static PlistValue fromUnsigned(quint64 integer);
    PlistValue(double real);
    PlistValue(bool boolean);
    PlistValue(PlistDate date);
    PlistValue(const QByteArray &data);
    PlistValue(PlistUid uid);

    static PlistValue newDict();
    static PlistValue newArray();

    Type type() const;
    bool isNone() const { return type() == Type::None; }
    bool isDict() const { return type() == Type::Dict; }
    bool isArray() const { return type() == Type::Array; }
    bool isString() const { return type() == Type::String; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isData() const { return type() == Type::Data; }

    // Typed access; a value of another type answers null / zero / empty.
    PlistDictRef dict() const;
    PlistArrayRef array() const;
    QString string() const;
    qint64 integer() const;           // also answers reals and booleans as numbers
    bool integerIsUnsigned() const;   // true for values above INT64_MAX
    quint64 unsignedInteger() const;
    double real() const;              // integers answered as reals
    bool boolean() const;             // numbers answer != 0
    PlistDate date() const;
    QByteArray data() const;
    PlistUid uid() const;

    // A new container holding the same entries (one level deep); other values
    // are answered as they are.
    PlistValue copy() const;

    // Deep equality by content.
    bool operator==(const PlistValue &other) const;
    bool operator!=(const PlistValue &other) const { return !(*this == other); }

private:
    struct Unsigned {
        quint64 value;
        bool operator==(const Unsigned &) const = default;
    };
    std::variant<std::monostate, PlistDictRef, PlistArrayRef, QString, qint64, Unsigned, double,
                 bool, PlistDate, QByteArray, PlistUid>
        m_value;
};

// Convenience lookups on dictionaries.
PlistValue plistLookup(const PlistDictRef &dict, const QString &key);
