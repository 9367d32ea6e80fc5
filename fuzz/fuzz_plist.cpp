// Feeds arbitrary bytes to the property-list readers. Whatever they accept
// must also survive being written again and read back to the same value.

#include "PlistCodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const PlistReadResult result = Plist::read(bytes);
    if (result.ok() && result.value.isNone())
        std::abort(); // success must answer a value
    if (!result.ok())
        return 0;
    const QByteArray again = Plist::writeBinary(result.value);
    if (again.isEmpty())
        std::abort();
    const PlistReadResult back = Plist::readBinary(again);
    if (!back.ok())
        std::abort();
    // Compare by encoding rather than by value: a NaN real is not equal to
    // itself, yet a container holding one compares equal by identity.
    if (Plist::writeBinary(back.value) != again)
        std::abort();
    return 0;
}
