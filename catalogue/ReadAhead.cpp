#include "catalogue/ReadAhead.h"

namespace teklifo {

namespace {

// A thread starts with the register state of the thread that made it. Qt's start-up leaves the
// upper halves of AVX-512's registers 16 to 31 in use, and while they are, every SSE instruction
// after them pays a penalty: SQLCipher's key derivation and page decryption (SHA-1 and AES in
// OpenSSL) ran at half speed. Zeroing them first gives the reading its full speed.
void clearWideRegisters() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (!__builtin_cpu_supports("avx512f")) return;
    asm volatile("vpxord %%zmm16, %%zmm16, %%zmm16\n\tvpxord %%zmm17, %%zmm17, %%zmm17\n\t"
                 "vpxord %%zmm18, %%zmm18, %%zmm18\n\tvpxord %%zmm19, %%zmm19, %%zmm19\n\t"
                 "vpxord %%zmm20, %%zmm20, %%zmm20\n\tvpxord %%zmm21, %%zmm21, %%zmm21\n\t"
                 "vpxord %%zmm22, %%zmm22, %%zmm22\n\tvpxord %%zmm23, %%zmm23, %%zmm23\n\t"
                 "vpxord %%zmm24, %%zmm24, %%zmm24\n\tvpxord %%zmm25, %%zmm25, %%zmm25\n\t"
                 "vpxord %%zmm26, %%zmm26, %%zmm26\n\tvpxord %%zmm27, %%zmm27, %%zmm27\n\t"
                 "vpxord %%zmm28, %%zmm28, %%zmm28\n\tvpxord %%zmm29, %%zmm29, %%zmm29\n\t"
                 "vpxord %%zmm30, %%zmm30, %%zmm30\n\tvpxord %%zmm31, %%zmm31, %%zmm31\n\t"
                 "vzeroupper" ::
                     : "memory");
#endif
}

} // namespace

ReadAhead::ReadAhead(Engine* engine, Connect connect, const QStringList& tables) {
    for (const QString& name : tables)
        m_slots.push_back(Slot{name, false, false, {}});
    m_thread = std::thread([this, engine, connect = std::move(connect)] { run(engine, connect); });
}

ReadAhead::~ReadAhead() {
    finish();
}

void ReadAhead::finish() {
    if (m_thread.joinable()) m_thread.join();
}

void ReadAhead::run(Engine* engine, const Connect& connect) {
    clearWideRegisters();
    std::unique_ptr<Engine> made;
    std::exception_ptr connectFailure;
    if (!engine) {
        try {
            made = connect();
            engine = made.get();
        } catch (...) {
            connectFailure = std::current_exception();
        }
    }
    {
        const std::lock_guard lock(m_mutex);
        m_connected = std::move(made);
    }
    bool ended = false;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        Table result;
        bool skipped = ended;
        if (!ended && connectFailure) {
            result.connectFailure = connectFailure;
            ended = true;
        } else if (!ended) {
            try {
                result.engine = engine;
                // The version is taken before the rows: a change committed while they are read
                // counts.
                result.version = engine->dataVersion();
                result.table = engine->openTable(m_slots[i].name);
            } catch (...) {
                result.table.reset();
                result.failure = std::current_exception();
                ended = true;
            }
        }
        const std::lock_guard lock(m_mutex);
        m_slots[i].done = true;
        m_slots[i].skipped = skipped;
        m_slots[i].result = std::move(result);
        m_ready.notify_all();
    }
}

std::optional<ReadAhead::Table> ReadAhead::take(const QString& table) {
    std::unique_lock lock(m_mutex);
    for (Slot& slot : m_slots) {
        if (slot.name != table) continue;
        m_ready.wait(lock, [&] { return slot.done; });
        if (slot.skipped) return std::nullopt;
        slot.skipped = true; // handed over once
        return std::move(slot.result);
    }
    return std::nullopt;
}

std::unique_ptr<Engine> ReadAhead::takeEngine() {
    const std::lock_guard lock(m_mutex);
    return std::move(m_connected);
}

} // namespace teklifo
