/*
 * Reads on one thread started in the constructor, which connects first when given no engine, opens
 * the tables in the order named and fills each slot under the mutex as it arrives, waking every
 * waiter. take blocks until its slot is done and hands the result over once. When reading stops
 * early, every unfilled slot is marked done and skipped, so no waiter blocks forever. The
 * destructor joins the thread.
 */
#include "catalogue/ReadAhead.h"

namespace teklifo {

ReadAhead::ReadAhead(Engine* engine, Connect connect, const QStringList& tables) {
    for (const QString& name : tables)
        m_slots.push_back(Slot{name, false, false, {}});
    // Started last, after every slot exists, since run indexes m_slots without growing it.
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
        // Stays null when connecting failed or an engine was given, so takeEngine then returns
        // none.
        m_connected = std::move(made);
    }
    // Each table goes to its slot as it comes; a failure goes to the table it met, and the
    // tables after it are not read here.
    size_t next = 0;
    const auto deliver = [&](Table result) {
        const std::lock_guard lock(m_mutex);
        // Each result goes to the next unfilled slot, so results land in the order they are
        // delivered.
        m_slots[next].done = true;
        m_slots[next].result = std::move(result);
        ++next;
        m_ready.notify_all();
    };
    if (connectFailure) {
        Table result;
        result.connectFailure = connectFailure;
        // A connect failure goes to the first slot; with no tables asked there is no slot to hold
        // it.
        if (!m_slots.empty()) deliver(std::move(result));
    } else {
        QStringList names;
        for (const Slot& slot : m_slots)
            names << slot.name;
        try {
            engine->openTables(names, [&](std::unique_ptr<EngineTable> table, std::optional<qint64> version) {
                Table result;
                result.engine = engine;
                result.version = version;
                result.table = std::move(table);
                deliver(std::move(result));
            });
        } catch (...) {
            Table result;
            result.engine = engine;
            result.failure = std::current_exception();
            // A failure after every slot was filled has no slot and is dropped.
            if (next < m_slots.size()) deliver(std::move(result));
        }
    }
    const std::lock_guard lock(m_mutex);
    for (; next < m_slots.size(); ++next) {
        m_slots[next].done = true;
        m_slots[next].skipped = true;
    }
    m_ready.notify_all();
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
