// Loaded with LD_PRELOAD: a disk that reports an I/O error when written data are flushed to it.
#include <cerrno>

extern "C" int fsync(int) {
    errno = EIO;
    return -1;
}

extern "C" int fdatasync(int) {
    errno = EIO;
    return -1;
}
