/*
 * Takes an flock lock by polling and ties it to an open descriptor. m_fd is -1 exactly when
 * nothing is held; moving hands the descriptor over, and unlock() or destruction closes it.
 */
#include "FileLock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileLock::~FileLock()
{
    unlock();
}

// The source is left at -1, so its destructor cannot close the descriptor now owned here.
FileLock::FileLock(FileLock &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_error(std::move(other.m_error))
{
}

FileLock &FileLock::operator=(FileLock &&other) noexcept
{
    if (this != &other) {
        unlock();
        m_fd = std::exchange(other.m_fd, -1);
        m_error = std::move(other.m_error);
    }
    return *this;
}

FileLock::Result FileLock::lock(const QString &path, Mode mode, int waitMs, Create create)
{
    // Any lock already held is dropped first, so a call that fails leaves the object unlocked.
    unlock();
    m_error.clear();
    // O_NOFOLLOW: a link planted in place of the lock file is not followed
    // to make or lock some other file. Read-only is enough for flock.
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC
                    | (create == Create::IfMissing ? O_CREAT : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0600);
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return Result::Failed;
    }
    const int operation = (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (::flock(fd, operation) == 0) {
            m_fd = fd;
            return Result::Locked;
        }
        // Saved at once, because later calls may overwrite errno.
        const int code = errno;
        if (code == EINTR)
            continue;
        if (code != EWOULDBLOCK) {
            m_error = QString::fromLocal8Bit(std::strerror(code));
            ::close(fd);
            return Result::Failed;
        }
        // Checked after a failed try, so waitMs 0 still tries once; with 25, tries come at about
        // 0, 10, 20 and 30 ms, then Busy.
        if (waited.elapsed() >= waitMs) {
            ::close(fd);
            return Result::Busy;
        }
        QThread::msleep(10);
    }
}

void FileLock::unlock()
{
    if (m_fd >= 0) {
        ::close(m_fd); // closing the only descriptor releases the lock
        m_fd = -1;
    }
}
