// Loaded with LD_PRELOAD: a disk that reports an I/O error when written data are flushed to it.
// With TEKLIFO_FAIL_SYNC_OF set, only files whose path ends with it fail, the others are flushed
// as usual; with TEKLIFO_FAIL_SYNC_TIMES set to N, only the first N such flushes fail (a passing
// fault).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

bool fails(int fd) {
    const char* only = std::getenv("TEKLIFO_FAIL_SYNC_OF");
    if (!only || !*only) return true;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n < 0) return false;
    path[n] = '\0';
    const size_t length = std::strlen(only);
    return size_t(n) >= length && std::strcmp(path + n - length, only) == 0;
}

bool failsNow(int fd) {
    if (!fails(fd)) return false;
    static int failed = 0;
    const char* times = std::getenv("TEKLIFO_FAIL_SYNC_TIMES");
    if (times && *times && failed >= std::atoi(times)) return false;
    ++failed;
    return true;
}

template <typename Function> int passOn(const char* name, int fd) {
    static auto real = reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
    return real ? real(fd) : 0;
}

} // namespace

extern "C" int fsync(int fd) {
    if (!failsNow(fd)) return passOn<int(int)>("fsync", fd);
    errno = EIO;
    return -1;
}

extern "C" int fdatasync(int fd) {
    if (!failsNow(fd)) return passOn<int(int)>("fdatasync", fd);
    errno = EIO;
    return -1;
}
