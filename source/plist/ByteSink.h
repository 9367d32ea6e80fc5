#pragma once

#include <QByteArray>

// Where an encoder's output goes, piece by piece: a file being written, a
// byte array, a test's failing device. Encoders hand over large pieces (the
// data blocks of a clip file go over as they are, without a copy) and batch
// their small objects, so a sink needs no buffer of its own.
class ByteSink
{
public:
    virtual ~ByteSink() = default;

    // Takes the bytes. Answers false when they could not all be taken; the
    // failure sticks, and the encoder stops at the first false.
    virtual bool write(const char *data, qsizetype size) = 0;
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
};
