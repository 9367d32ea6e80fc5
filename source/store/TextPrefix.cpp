#include "TextPrefix.h"

QByteArray TextPrefix::utf8(const QByteArray &bytes, qsizetype maxBytes, qsizetype from)
{
    from = qBound<qsizetype>(0, from, bytes.size());
    maxBytes = qMax<qsizetype>(0, maxBytes);
    if (from == 0 && bytes.size() <= maxBytes)
        return bytes;
    qsizetype end = from + qMin(maxBytes, bytes.size() - from);
    // bytes[end] is the first byte left out; while it continues a character
    // (10xxxxxx), that character began inside the prefix and goes too.
    for (int step = 0; step < 3 && end > from && end < bytes.size()
                       && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80;
         ++step)
        --end;
    return bytes.sliced(from, end - from);
}

qsizetype TextPrefix::leadingBlanks(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype skipped = 0;
    while (skipped < n && static_cast<unsigned char>(data[skipped]) <= 0x20)
        ++skipped;
    return skipped;
}
