#include "support/LoopbackProxy.h"

#include <QFile>
#include <arpa/inet.h>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

// Connections past this count are accepted and closed at once.
constexpr size_t kMaxConnections = 32;
constexpr size_t kMaxHeld = size_t(16) << 20; // bytes queued one way before reading stops

// Data on its way one way: each piece leaves once its delay is over; an empty piece is the end.
struct Direction {
    struct Piece {
        Clock::time_point due;
        std::string data;
        bool end = false;
    };
    std::deque<Piece> pieces;
    // This counts data queued and not yet fully sent; kMaxHeld limits it.
    size_t bytes = 0;
    size_t sent = 0;    // of the first piece
    bool ended = false; // the end was passed on
    bool readEnd = false;
};

// Counts the server's ReadyForQuery messages ('Z') as they pass, by their frames.
struct ReadyCounter {
    int seen = 0;
    // A frame head is one type byte and a four-byte big-endian length that counts itself but not
    // the type byte.
    unsigned char header[5] = {};
    int headerBytes = 0;
    quint32 bodyLeft = 0;

    // Feeds bytes; returns how many of them pass: up to the end of the message that makes seen
    // reach limit (limit > 0), none when it was reached before, or all of them.
    size_t feed(const char* data, size_t size, int limit) {
        if (limit > 0 && seen >= limit && headerBytes == 0) return 0; // halts at once
        for (size_t i = 0; i < size;) {
            if (headerBytes < 5) {
                header[headerBytes++] = static_cast<unsigned char>(data[i++]);
                if (headerBytes < 5) continue;
                const quint32 length = (quint32(header[1]) << 24) | (quint32(header[2]) << 16) |
                                       (quint32(header[3]) << 8) | quint32(header[4]);
                // A length under 4 counts as no body, so bodyLeft cannot wrap around.
                bodyLeft = length >= 4 ? length - 4 : 0;
            }
            // A body may span several reads; bodyLeft carries the rest into the next feed.
            const size_t take = std::min<size_t>(bodyLeft, size - i);
            i += take;
            bodyLeft -= quint32(take);
            if (bodyLeft == 0) {
                const bool ready = header[0] == 'Z';
                headerBytes = 0;
                // Returning i passes the bytes through this message, and the caller holds the
                // rest. With limit 0 every message is counted and nothing is held.
                if (ready && ++seen >= limit && limit > 0) return i;
            }
        }
        return size;
    }
};

struct Link {
    int client = -1;
    int server = -1;
    Direction toServer, toClient;
    ReadyCounter ready;
    bool halted = false;
    std::string held; // from the server, after the halt
};

void setNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

int connectUnix(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The zeroed address keeps a shorter name terminated. The connect blocks, and only after it
    // does the socket become non-blocking.
    if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path) return -1;
    std::copy(name.begin(), name.end(), address.sun_path);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    setNonBlocking(fd);
    return fd;
}

// Reads what fd has into the direction; false at its end or on an error.
bool readInto(int fd, Direction& way, Clock::duration delay, std::string* data) {
    char buffer[65536];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    // EAGAIN or EINTR means nothing to read right now, not a broken link.
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    if (n == 0) {
        // End of stream becomes an end piece with its own delay, so the half-close reaches the
        // peer after the data read before it.
        way.pieces.push_back({Clock::now() + delay, {}, true});
        way.readEnd = true;
        return true;
    }
    data->assign(buffer, size_t(n));
    return true;
}

void queue(Direction& way, Clock::duration delay, std::string data) {
    if (data.empty()) return;
    way.bytes += data.size();
    way.pieces.push_back({Clock::now() + delay, std::move(data), false});
}

// Passes on what is due; false when the peer is gone.
bool writeDue(int fd, Direction& way) {
    // Pieces leave in order, so a piece that is not yet due holds back those behind it.
    while (!way.pieces.empty() && way.pieces.front().due <= Clock::now()) {
        Direction::Piece& piece = way.pieces.front();
        if (piece.end) {
            ::shutdown(fd, SHUT_WR);
            way.ended = true;
            way.pieces.pop_front();
            continue;
        }
        const ssize_t n = ::send(fd, piece.data.data() + way.sent, piece.data.size() - way.sent,
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0) return errno == EAGAIN || errno == EINTR;
        way.sent += size_t(n);
        // After a partial send the piece stays, with sent as its offset, and is retried on a later
        // round.
        if (way.sent < piece.data.size()) return true;
        way.bytes -= piece.data.size();
        way.sent = 0;
        way.pieces.pop_front();
    }
    return true;
}

} // namespace

LoopbackProxy::LoopbackProxy(const QString& unixSocket, std::chrono::milliseconds oneWayDelay)
    : m_target(unixSocket), m_delay(oneWayDelay) {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Binding to loopback port 0 lets the system choose the port, which getsockname reads back.
    // The pipe lets the destructor end a poll at once.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 || ::pipe(m_wake) != 0)
        throw std::runtime_error("the proxy cannot listen on 127.0.0.1");
    setNonBlocking(m_listener);
    m_port = ntohs(address.sin_port);
    // The thread starts last, once every member it reads is set.
    m_thread = std::thread([this] { run(); });
}

LoopbackProxy::~LoopbackProxy() {
    // Setting m_stop and writing to the pipe ends the current poll. The join comes before the
    // thread's descriptors are closed.
    m_stop = true;
    const char byte = 0;
    [[maybe_unused]] const ssize_t woken = ::write(m_wake[1], &byte, 1);
    m_thread.join();
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

QString LoopbackProxy::conninfo(const QString& database, const QString& user) const {
    // With sslmode and gssencmode disabled, libpq sends no SSL or GSS request. Every byte from the
    // server is then part of a framed message that ReadyCounter can follow.
    return QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=%3 sslmode=disable gssencmode=disable")
        .arg(m_port)
        .arg(database, user);
}

void LoopbackProxy::run() {
    std::vector<Link> links;
    const auto close = [](Link& link) {
        ::close(link.client);
        ::close(link.server);
        link.client = link.server = -1;
    };
    while (!m_stop) {
        const bool stalled = m_stalled;
        const int stallAfter = m_stallAfterReady;
        std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        auto next = Clock::now() + std::chrono::milliseconds(50);
        for (Link& link : links) {
            // A halted link resumes once the stall count is back to 0 and traffic is not stalled.
            // Its held bytes are queued as if just read, with a fresh delay.
            if (link.halted && stallAfter == 0 && !stalled) {
                link.halted = false;
                queue(link.toClient, m_delay, std::move(link.held));
                link.held.clear();
            }
            const bool moving = !stalled && !link.halted;
            const auto events = [&](Direction& in, Direction& out) {
                short e = 0;
                // Reading pauses while stalled or halted, after end of stream, or once kMaxHeld
                // bytes wait in that direction.
                if (moving && !in.readEnd && in.bytes < kMaxHeld) e |= POLLIN;
                if (!stalled && !out.pieces.empty()) {
                    // A piece that is not yet due moves the poll's wake time forward instead of
                    // asking for POLLOUT.
                    if (out.pieces.front().due <= Clock::now())
                        e |= POLLOUT;
                    else
                        next = std::min(next, out.pieces.front().due);
                }
                return e;
            };
            fds.push_back({link.client, events(link.toServer, link.toClient), 0});
            fds.push_back({link.server, events(link.toClient, link.toServer), 0});
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
        // If the next piece is due in 12.7 ms, truncation gives 12 and the +1 makes 13, so poll
        // wakes after the piece is due, not just before. With nothing due it waits about 50 ms.
        if (::poll(fds.data(), fds.size(), int(std::max<qint64>(0, wait.count()) + 1)) < 0 && errno != EINTR)
            break;
        // Links accepted below have no entries in fds yet, so only links that were polled are
        // looked at.
        const size_t polled = links.size();
        if (fds[1].revents & POLLIN) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client >= 0) {
                const int server = links.size() < kMaxConnections ? connectUnix(m_target) : -1;
                if (server < 0) {
                    ::close(client);
                } else {
                    setNonBlocking(client);
                    // Small messages go at once, as libpq's own socket sends them.
                    const int on = 1;
                    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                    Link link;
                    link.client = client;
                    link.server = server;
                    links.push_back(std::move(link));
                }
            }
        }
        for (size_t i = 0; i < polled; ++i) {
            Link& link = links[i];
            // After the pipe and listener entries, link i's client entry is at 2 + 2i and its
            // server entry at 3 + 2i.
            const short clientEvents = fds[2 + 2 * i].revents;
            const short serverEvents = fds[3 + 2 * i].revents;
            bool alive = true;
            std::string data;
            if (clientEvents & (POLLIN | POLLHUP | POLLERR)) {
                alive = readInto(link.client, link.toServer, m_delay, &data);
                queue(link.toServer, m_delay, std::move(data));
            }
            data.clear();
            if (alive && (serverEvents & (POLLIN | POLLHUP | POLLERR))) {
                alive = readInto(link.server, link.toClient, m_delay, &data);
                // Server bytes pass through the counter. Bytes after the limiting message are kept
                // in held, and server reads stop being polled for.
                const size_t passed = link.ready.feed(data.data(), data.size(), stallAfter);
                if (passed < data.size()) {
                    link.held = data.substr(passed);
                    data.resize(passed);
                    link.halted = true;
                }
                queue(link.toClient, m_delay, std::move(data));
            }
            // While stalled nothing is written, so pieces only pile up.
            if (alive && !stalled)
                alive = writeDue(link.server, link.toServer) && writeDue(link.client, link.toClient);
            // A link closes on an error, or once both directions have passed on their end.
            if (!alive || (link.toServer.ended && link.toClient.ended)) close(link);
        }
        // Closed links are erased only after the loop, so the indices into fds stay right during
        // it.
        std::erase_if(links, [](const Link& link) { return link.client < 0; });
    }
    for (Link& link : links)
        close(link);
}

} // namespace testing_support
