#pragma once

// Devices that fail the way disks do, for the atomic writer and the clip-file
// writer thread, and a capture of what the program says on stderr.

#include "PrivateFiles.h"

#include <QByteArray>
#include <QDir>
#include <QStringList>
#include <QSemaphore>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>

#include <unistd.h>

namespace FileFaults {

// Takes the first `limit` bytes of every file, then fails with `error`: the
// write that crosses the limit is cut short, as on a disk that fills up.
inline PrivateFiles::FileCalls failingAfter(qint64 limit, int error = ENOSPC)
{
    PrivateFiles::FileCalls calls = PrivateFiles::FileCalls::system();
    calls.write = [limit, error](int fd, const void *data, size_t size) -> ssize_t {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (at >= limit) {
            errno = error;
            return -1;
        }
        return ::write(fd, data, std::min<size_t>(size, size_t(limit - at)));
    };
    return calls;
}

// Says it wrote every byte after the first `limit` but dropped them: only the
// size check after the sync can notice.
inline PrivateFiles::FileCalls losingAfter(qint64 limit)
{
    PrivateFiles::FileCalls calls = PrivateFiles::FileCalls::system();
    calls.write = [limit](int fd, const void *data, size_t size) -> ssize_t {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (at >= limit)
            return ssize_t(size);
        return ::write(fd, data, std::min<size_t>(size, size_t(limit - at)));
    };
    return calls;
}

// Writes at most a few bytes per call: sound, only slow.
inline PrivateFiles::FileCalls writingShort(size_t most = 7)
{
    PrivateFiles::FileCalls calls = PrivateFiles::FileCalls::system();
    calls.write = [most](int fd, const void *data, size_t size) {
        return ::write(fd, data, std::min(size, most));
    };
    return calls;
}

// Every write reaches the file, but fsync and fdatasync report an I/O error.
inline PrivateFiles::FileCalls failingSync()
{
    PrivateFiles::FileCalls calls = PrivateFiles::FileCalls::system();
    calls.fsync = calls.fdatasync = [](int) {
        errno = EIO;
        return -1;
    };
    return calls;
}

// Holds the first write until the test lets it go, so a test can hand over
// saves while one is known to be in progress.
struct Gate {
    QSemaphore entered;
    QSemaphore released;
    std::atomic<bool> armed{true};

    static PrivateFiles::FileCalls calls(const std::shared_ptr<Gate> &gate)
    {
        PrivateFiles::FileCalls calls = PrivateFiles::FileCalls::system();
        calls.write = [gate](int fd, const void *data, size_t size) {
            if (gate->armed.exchange(false)) {
                gate->entered.release();
                gate->released.acquire();
            }
            return ::write(fd, data, size);
        };
        return calls;
    }
};

// The atomic writer's temporary files left in a folder (there should be none).
inline QStringList temporaryFilesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".*.new-*")}, QDir::Files | QDir::Hidden);
}

// What the program writes to stderr while this lives.
class StderrCapture
{
public:
    StderrCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }

    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace FileFaults
