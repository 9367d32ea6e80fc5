#pragma once

#include <QByteArray>

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace PlistMemory {

// A byte array of the given size whose bytes are left for the caller to fill.
//
// The clip file carries pictures of tens of megabytes, and every new block of
// that size is fresh memory from the kernel. Faulting it in 4 KB pages costs
// more than the copy itself (about ten times more on the virtual machines we
// measured); asking for huge pages on the block before it is first touched
// removes most of that cost. The request is only advice: where huge pages are
// off it changes nothing.
inline QByteArray uninitialized(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr qsizetype Threshold = 4 * 1024 * 1024;
    constexpr std::uintptr_t HugePage = 2 * 1024 * 1024;
    if (size >= Threshold) {
        const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
        const std::uintptr_t first = (begin + HugePage - 1) & ~(HugePage - 1);
        const std::uintptr_t last = (begin + std::uintptr_t(size)) & ~(HugePage - 1);
        if (last > first)
            ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
    }
#endif
    return bytes;
}

} // namespace PlistMemory
