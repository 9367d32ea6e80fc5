#include "PrivateFolder.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFolder {

bool tighten(const QString &path)
{
    // The owner and mode are read from the open folder and changed through
    // the same descriptor, so a folder swapped meanwhile is never changed.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool isPrivate = false;
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        if ((info.st_mode & 077) == 0)
            isPrivate = true;
        else if (info.st_uid == ::geteuid())
            isPrivate = ::fchmod(fd, 0700) == 0;
    }
    ::close(fd);
    return isPrivate;
}

} // namespace PrivateFolder
