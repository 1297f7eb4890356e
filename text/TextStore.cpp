#include "text/TextStore.h"

#include "text/LargeMemory.h"

#include <cstring>

namespace teklifo {

namespace {
// Large enough that a catalogue of 100,000 models takes a few dozen allocations, small enough
// that a catalogue of twenty wastes little.
constexpr qsizetype BlockSize = 256 * 1024;
} // namespace

TextStore::~TextStore() {
    for (const Block& block : m_blocks)
        freeLarge(block.data, size_t(block.size));
}

char* TextStore::newBlock(qsizetype size) {
    m_blocks.reserve(m_blocks.size() + 1);
    char* data = static_cast<char*>(allocateLarge(size_t(size)));
    m_blocks.push_back({data, size});
    return data;
}

void TextStore::reserve(qsizetype bytes) {
    if (bytes <= m_left) return;
    // The rest of the current block is given up.
    m_free = newBlock(bytes);
    m_left = bytes;
}

Utf8Text TextStore::add(QByteArrayView utf8) {
    const qsizetype n = utf8.size();
    if (n == 0) return {};
    if (n > m_left) {
        // A text longer than a block gets a block of its own; the current block stays open.
        if (n > BlockSize / 4) {
            char* block = newBlock(n);
            std::memcpy(block, utf8.data(), size_t(n));
            m_used += n;
            return {block, n};
        }
        m_free = newBlock(BlockSize);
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
