/*
 * Orders version texts and tells them from other text. compare walks both texts in step, handing
 * digit runs to compareNumbers, which advances both positions.
 */
#include "VersionNumbers.h"

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Compares the digit runs a[from..) and b[from..) as numbers of any length
// and moves both positions past them.
int compareNumbers(const QString &a, qsizetype &i, const QString &b, qsizetype &j)
{
    // Skips leading zeros but keeps the last digit: "007" becomes "7" and "000" becomes "0".
    while (i < a.size() && a.at(i) == QLatin1Char('0') && i + 1 < a.size() && isDigit(a.at(i + 1)))
        ++i;
    while (j < b.size() && b.at(j) == QLatin1Char('0') && j + 1 < b.size() && isDigit(b.at(j + 1)))
        ++j;
    const qsizetype startA = i, startB = j;
    while (i < a.size() && isDigit(a.at(i)))
        ++i;
    while (j < b.size() && isDigit(b.at(j)))
        ++j;
    const qsizetype lengthA = i - startA, lengthB = j - startB;
    // With leading zeros gone, the longer run is the larger number, as 10 over 9; nothing is
    // converted, so nothing overflows.
    if (lengthA != lengthB)
        return lengthA < lengthB ? -1 : 1;
    return QStringView(a).mid(startA, lengthA).compare(QStringView(b).mid(startB, lengthB));
}

} // namespace

namespace VersionNumbers {

int compare(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a.at(i)) && isDigit(b.at(j))) {
            if (const int order = compareNumbers(a, i, b, j))
                return order < 0 ? -1 : 1;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    // Any remainder makes a text greater, so "1.2-beta" ranks above "1.2".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

bool isVersion(const QString &text)
{
    if (text.isEmpty() || !isDigit(text.at(0)))
        return false;
    for (const QChar c : text) {
        // The bound of 128 keeps out letters and digits of other scripts, which isLetterOrNumber
        // accepts.
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.')
            && c != QLatin1Char('-') && c != QLatin1Char('+'))
            return false;
    }
    return true;
}

} // namespace VersionNumbers
