#pragma once

#include <QString>

// An advisory lock (flock) on a lock file of its own. The clip file itself
// cannot carry the lock: every save replaces it by a rename, and a lock on
// the old file would not hold for the new one.
class FileLock
{
public:
    enum class Mode { Shared, Exclusive };
    enum class Result {
        Locked,
        Busy,  // another process holds a lock that conflicts
        Failed // the lock file could not be opened or locked (see error())
    };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    FileLock(FileLock &&other) noexcept;
    FileLock &operator=(FileLock &&other) noexcept;

    enum class Create { IfMissing, Never };
    // Takes the lock on path (made with mode 0600 when missing, unless
    // told never to), waiting at most waitMs milliseconds for a conflicting
    // lock to go.
    Result lock(const QString &path, Mode mode, int waitMs = 0, Create create = Create::IfMissing);
    void unlock();

    bool isLocked() const { return m_fd >= 0; }
    QString error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};
