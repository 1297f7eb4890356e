#include "catalogue/FileLocks.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace teklifo {

namespace {

#ifdef Q_OS_UNIX
// Whether a process other than this one holds a POSIX lock on the given bytes (length 0: to the
// end of the file). F_GETLK asks without taking anything; the descriptor it closes must be the
// only one this process has on the file, since closing drops every lock the process holds there.
bool lockedByOthers(const QString& path, off_t start, off_t length) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = start;
    probe.l_len = length;
    const bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}
#endif

} // namespace

bool isHeldOpenElsewhere(const QString& path) {
#ifdef Q_OS_UNIX
    // SQLite's lock bytes start at 1 GiB (the pending byte); every connection in log mode keeps a
    // read lock in the shared-memory file for as long as it is open.
    constexpr off_t pendingByte = 0x40000000;
    return lockedByOthers(path, pendingByte, 0) || lockedByOthers(path + QStringLiteral("-shm"), 0, 0);
#else
    // Elsewhere the rename over a file another program has open fails by itself.
    Q_UNUSED(path);
    return false;
#endif
}

} // namespace teklifo
