#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

namespace testing_support {

// A TCP proxy on 127.0.0.1 in front of a server's Unix socket, working on a thread of its own:
// it holds every piece of data back for a while each way, as a distant line does, or stops
// forwarding while the connections stay open, as a network that silently goes away. Loopback
// only; it takes at most a few connections and holds at most a few megabytes each way.
class LoopbackProxy {
public:
    LoopbackProxy(const QString& unixSocket, std::chrono::milliseconds oneWayDelay = {});
    ~LoopbackProxy(); // closes every connection
    LoopbackProxy(const LoopbackProxy&) = delete;
    LoopbackProxy& operator=(const LoopbackProxy&) = delete;

    int port() const { return m_port; }
    // A libpq connection string through the proxy to a database.
    QString conninfo(const QString& database, const QString& user = QStringLiteral("teklifo")) const;

    // From now on nothing is forwarded, either way, on any connection.
    void stall() { m_stalled = true; }
    // Each connection, old or new, stops forwarding once the server has said it is ready this
    // many times (the first is the end of connecting).
    void stallAfterReady(int times) { m_stallAfterReady = times; }
    // Forwards again, what was held first.
    void resume() {
        m_stallAfterReady = 0;
        m_stalled = false;
    }

private:
    void run();

    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    QString m_target;
    std::chrono::milliseconds m_delay;
    std::atomic<bool> m_stalled{false};
    std::atomic<int> m_stallAfterReady{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace testing_support
