#include "text/LargeMemory.h"

#include <cstdint>
#include <cstdlib>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace teklifo {

namespace {
constexpr std::size_t HugePage = std::size_t(2) << 20;
constexpr std::size_t SmallPage = 4096;
// Below this, the heap serves as well: no whole huge page would fit.
constexpr std::size_t LargeThreshold = HugePage;
} // namespace

void* allocateLarge(std::size_t bytes) {
#ifdef __linux__
    if (bytes >= LargeThreshold) {
        // Mapped with a huge page to spare, so the memory can start on a huge page boundary.
        const std::size_t span = bytes + HugePage;
        void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t start = (begin + HugePage - 1) & ~(HugePage - 1);
        const std::uintptr_t end = (start + bytes + SmallPage - 1) & ~(SmallPage - 1);
        if (start > begin) munmap(mapped, start - begin);
        if (begin + span > end) munmap(reinterpret_cast<void*>(end), begin + span - end);
        // Only advice: where huge pages are off, small ones serve.
        const std::uintptr_t whole = (start + bytes) & ~(HugePage - 1);
        if (whole > start) madvise(reinterpret_cast<void*>(start), whole - start, MADV_HUGEPAGE);
        return reinterpret_cast<void*>(start);
    }
#endif
    if (void* memory = std::malloc(bytes ? bytes : 1)) return memory;
    throw std::bad_alloc();
}

void freeLarge(void* memory, std::size_t bytes) noexcept {
    if (!memory) return;
#ifdef __linux__
    if (bytes >= LargeThreshold) {
        munmap(memory, bytes);
        return;
    }
#endif
    std::free(memory);
}

} // namespace teklifo
