#pragma once

#include "catalogue/Engine.h"

#include <QStringList>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace teklifo {

// Reads tables on a thread of its own while the program goes on: the main window is built, or
// the list of the table read before is sorted, while the next table is read. It connects first
// when given no engine. Tables come out in the order asked; the first failure ends the reading
// and is handed over with the table it met (or with the first, when connecting failed).
class ReadAhead {
public:
    using Connect = std::function<std::unique_ptr<Engine>()>;

    // Reads with engine; or, without one, with the engine connect makes.
    ReadAhead(Engine* engine, Connect connect, const QStringList& tables);
    ~ReadAhead(); // waits for the thread; tables not taken are let go
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    struct Table {
        std::unique_ptr<EngineTable> table;
        const Engine* engine = nullptr;
        std::optional<qint64> version; // the database's version before the rows were read
        std::exception_ptr connectFailure;
        std::exception_ptr failure;
    };
    // Waits for the table and hands it over; none when it isn't read here (not asked for, taken
    // already, or the reading ended before it).
    std::optional<Table> take(const QString& table);
    // Waits until the thread is done.
    void finish();
    // The engine made by connecting, once; none when connecting failed or an engine was given.
    // Only after the first table was handed over or finish().
    std::unique_ptr<Engine> takeEngine();

private:
    void run(Engine* engine, const Connect& connect);

    struct Slot {
        QString name;
        bool done = false;
        bool skipped = false; // the reading ended before this table
        Table result;
    };
    std::mutex m_mutex;
    std::condition_variable m_ready;
    // Before the slots, so tables not taken go before the engine they were read with.
    std::unique_ptr<Engine> m_connected;
    std::vector<Slot> m_slots;
    std::thread m_thread;
};

} // namespace teklifo
