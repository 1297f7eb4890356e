// Loaded with LD_PRELOAD: a disk that reports an I/O error when the database's pages are read
// from it (SQLite reads them with pread64; everything else reads with read).
#include <cerrno>
#include <sys/types.h>

extern "C" ssize_t pread64(int, void*, size_t, off_t) {
    errno = EIO;
    return -1;
}

extern "C" ssize_t pread(int, void*, size_t, off_t) {
    errno = EIO;
    return -1;
}
