#pragma once

#include <cstddef>
#include <new>

namespace teklifo {

// Memory for the large arrays of a catalogue (100,000 models make megabytes per table). Where
// the system offers huge pages, the whole 2 MiB stretches of a large allocation use them: one
// page fault instead of 512, which made up a fifth of reading a large catalogue. The stretch
// at the end keeps small pages, so no memory is taken that is not used.
void* allocateLarge(std::size_t bytes);
void freeLarge(void* memory, std::size_t bytes) noexcept;

template <typename T> struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <typename U> LargeAllocator(const LargeAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocateLarge(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { freeLarge(p, n * sizeof(T)); }
    template <typename U> bool operator==(const LargeAllocator<U>&) const noexcept { return true; }
};

} // namespace teklifo
