/*
 * Maps regular files read-only and keeps the process alive when the storage behind a mapped page
 * disappears, which the system reports as SIGBUS at the read. open() checks the file and passes
 * its descriptor to map(), which registers the address range in a shared slot table. The signal
 * handler looks up the faulting address there, puts a zero page in its place and counts the loss
 * for lostPages(). A mapping holds its slot until its destructor runs.
 */
#include "PlistMappedFile.h"

#include <QFile>
#include <QMutex>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Plist {

namespace {

// The fault guard. The signal handler reads the table without a lock (only
// atomics, and mmap, which is a plain system call); slots are filled and
// emptied under `slotsLock` by the mappings' owners.
struct GuardSlot {
    // Zero marks a free slot. It is set last and cleared first, so that the handler does not match
    // a half-filled range.
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<int> lost{0};
};
constexpr int GuardSlots = 64;
GuardSlot guardSlots[GuardSlots];
std::uintptr_t pageSize = 4096;
struct sigaction previousAction;
QMutex slotsLock;

void restorePrevious(int signal, siginfo_t *info, void *context)
{
    // The flag tells which of the two handler members is the valid one.
    if (previousAction.sa_flags & SA_SIGINFO) {
        if (previousAction.sa_sigaction) {
            previousAction.sa_sigaction(signal, info, context);
            return;
        }
    } else if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(signal);
        return;
    }
    // Not a fault of ours: the default action, by faulting again on return.
    ::signal(SIGBUS, SIG_DFL);
}

void onBusError(int signal, siginfo_t *info, void *context)
{
    const int savedErrno = errno;
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (GuardSlot &slot : guardSlots) {
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        if (begin == 0 || address < begin || address >= slot.end.load(std::memory_order_acquire))
            continue;
        // The file no longer has this page: a private page of zeros takes
        // its place in the mapping, and the read that faulted is retried.
        void *page = reinterpret_cast<void *>(address & ~(pageSize - 1));
        // With 4096-byte pages, a fault at 0x12345 replaces 0x12000 to 0x12FFF. MAP_FIXED puts the
        // page at exactly that address; placed elsewhere, the retried read would fault again.
        if (::mmap(page, size_t(pageSize), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            slot.lost.fetch_add(1, std::memory_order_relaxed);
            errno = savedErrno;
            return;
        }
        break;
    }
    // The interrupted code may be about to check errno, which a failed mmap has changed.
    errno = savedErrno;
    restorePrevious(signal, info, context);
}

void installGuard()
{
    // Runs once: a second installation would record onBusError as the previous action, and
    // restorePrevious() would then call it in circles.
    static const bool installed = [] {
        pageSize = std::uintptr_t(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NODEFER;
        return ::sigaction(SIGBUS, &action, &previousAction) == 0;
    }();
    (void)installed;
}

int guard(const char *data, qint64 size)
{
    installGuard();
    QMutexLocker locker(&slotsLock);
    for (int i = 0; i < GuardSlots; ++i) {
        if (guardSlots[i].begin.load() != 0)
            continue;
        guardSlots[i].lost.store(0);
        guardSlots[i].end.store(reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(size));
        // The release store pairs with the handler's acquire load: a handler that sees this begin
        // also sees the end stored before it.
        guardSlots[i].begin.store(reinterpret_cast<std::uintptr_t>(data), std::memory_order_release);
        return i;
    }
    return -1;
}

void unguard(int slot)
{
    if (slot < 0)
        return;
    QMutexLocker locker(&slotsLock);
    guardSlots[slot].begin.store(0, std::memory_order_release);
    guardSlots[slot].end.store(0);
}

} // namespace

std::shared_ptr<const MappedFile> MappedFile::map(int fd, qint64 size, QString *error)
{
    if (size < 0) {
        if (error)
            *error = QStringLiteral("negative size");
        return {};
    }
    // mmap refuses a length of zero, so an empty file gets a valid object with no data, slot or
    // descriptor.
    if (size == 0)
        return std::shared_ptr<const MappedFile>(new MappedFile(nullptr, 0, -1, -1));
    void *p = ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    const int slot = guard(static_cast<const char *>(p), size);
    if (slot < 0) {
        // Unguarded, a mapping could kill the process: read the file instead.
        ::munmap(p, size_t(size));
        if (error)
            *error = QStringLiteral("too many mappings");
        return {};
    }
    // The mapping keeps its own descriptor, so open() can close the one it passed. If duplication
    // fails, the mapping still works, but the current size and time read as -1.
    const int kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    return std::shared_ptr<const MappedFile>(new MappedFile(static_cast<const char *>(p), size, kept, slot));
}

std::shared_ptr<const MappedFile> MappedFile::open(const QString &path, QString *error)
{
    // O_NONBLOCK keeps a FIFO without a writer from blocking here; the regular-file check then
    // rejects it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    struct stat st;
    std::shared_ptr<const MappedFile> mapping;
    if (::fstat(fd, &st) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
    } else if (!S_ISREG(st.st_mode)) {
        if (error)
            *error = QStringLiteral("not a regular file");
    } else {
        mapping = map(fd, qint64(st.st_size), error);
    }
    ::close(fd);
    return mapping;
}

// Random advice curbs read-ahead, so walking the structure need not load the data blocks between
// objects.
void MappedFile::adviseStructureOnly(bool on) const
{
    if (m_data)
        ::madvise(const_cast<char *>(m_data), size_t(m_size), on ? MADV_RANDOM : MADV_NORMAL);
}

int MappedFile::lostPages() const
{
    return m_guardSlot >= 0 ? guardSlots[m_guardSlot].lost.load(std::memory_order_relaxed) : 0;
}

qint64 MappedFile::currentFileSize() const
{
    struct stat st {};
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? qint64(st.st_size) : -1;
}

qint64 MappedFile::currentModifiedNs() const
{
    struct stat st {};
    // For example, 2 s and 5 ns give 2000000005.
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec
                                                 : -1;
}

void MappedFile::keepForRun(std::shared_ptr<const MappedFile> mapping)
{
    // Never freed: the mappings must outlive every thread that may still
    // hold a block, up to the very end of the process.
    static std::mutex lock;
    static auto *kept = new std::vector<std::shared_ptr<const MappedFile>>;
    std::lock_guard locker(lock);
    kept->push_back(std::move(mapping));
}

MappedFile::~MappedFile()
{
    if (m_data) {
        // The slot goes before the addresses do: once unmapped, they may be reused, and the
        // handler would put zero pages over another mapping.
        unguard(m_guardSlot);
        ::munmap(const_cast<char *>(m_data), size_t(m_size));
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace Plist
