#include "text/TextStore.h"

#include <cstring>

namespace teklifo {

namespace {
// Large enough that a catalogue of 100,000 models takes a few dozen allocations, small enough
// that a catalogue of twenty wastes little.
constexpr qsizetype BlockSize = 256 * 1024;
} // namespace

Utf8Text TextStore::add(QByteArrayView utf8) {
    const qsizetype n = utf8.size();
    if (n == 0) return {};
    if (n > m_left) {
        // A text longer than a block gets a block of its own; the current block stays open.
        if (n > BlockSize / 4) {
            auto& block = m_blocks.emplace_back(new char[size_t(n)]);
            std::memcpy(block.get(), utf8.data(), size_t(n));
            m_used += n;
            return {block.get(), n};
        }
        m_free = m_blocks.emplace_back(new char[BlockSize]).get();
        m_left = BlockSize;
    }
    char* at = m_free;
    std::memcpy(at, utf8.data(), size_t(n));
    m_free += n;
    m_left -= n;
    m_used += n;
    return {at, n};
}

Utf8Text TextStore::add(QStringView text) {
    return add(QByteArrayView(text.toUtf8()));
}

} // namespace teklifo
