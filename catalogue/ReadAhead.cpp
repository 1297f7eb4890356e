#include "catalogue/ReadAhead.h"

namespace teklifo {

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
