#include "PlistMappedFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Plist {

std::shared_ptr<const MappedFile> MappedFile::map(int fd, qint64 size, QString *error)
{
    if (size < 0) {
        if (error)
            *error = QStringLiteral("negative size");
        return {};
    }
    if (size == 0)
        return std::shared_ptr<const MappedFile>(new MappedFile(nullptr, 0));
    void *p = ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    return std::shared_ptr<const MappedFile>(new MappedFile(static_cast<const char *>(p), size));
}

std::shared_ptr<const MappedFile> MappedFile::open(const QString &path, QString *error)
{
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

void MappedFile::adviseStructureOnly(bool on) const
{
    if (m_data)
        ::madvise(const_cast<char *>(m_data), size_t(m_size), on ? MADV_RANDOM : MADV_NORMAL);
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
    if (m_data)
        ::munmap(const_cast<char *>(m_data), size_t(m_size));
}

} // namespace Plist
