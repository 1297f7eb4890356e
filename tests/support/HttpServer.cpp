/*
 * Serves canned HTTP replies for tests from a QTcpServer on a free loopback port. Replies are
 * stored per path in m_replies. Each connection's bytes gather in m_pending until the request head
 * is complete; the path then picks silence, a close or a written reply. The socket then leaves
 * m_pending, so later bytes are ignored. Sockets are children of the server and are deleted once
 * they disconnect.
 */
#include "support/HttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <stdexcept>

namespace testing_support {

namespace {

// This gives only the reason text of the status line. Unlisted statuses get a generic phrase, and
// the number stays as given.
QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

HttpServer::HttpServer() : m_server(new QTcpServer(this)) {
    // Port 0 lets the system pick a free port, which port() reads back.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the test's HTTP server could not listen: " +
                                 m_server->errorString().toStdString());
    connect(m_server, &QTcpServer::newConnection, this, &HttpServer::onConnection);
}

HttpServer::~HttpServer() = default;

quint16 HttpServer::port() const {
    return m_server->serverPort();
}

QString HttpServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void HttpServer::answer(const QString& path, int status, const QByteArray& body,
                        const QList<QPair<QByteArray, QByteArray>>& headers) {
    // Setting a path again replaces what it had.
    m_replies[path] = {Behaviour::Answer, status, body, headers};
}

void HttpServer::redirect(const QString& path, const QString& location, int status) {
    // A redirect is an answer with an empty body and a Location header.
    answer(path, status, {}, {{"Location", location.toUtf8()}});
}

void HttpServer::neverAnswer(const QString& path) {
    m_replies[path] = {Behaviour::Silent, 0, {}, {}};
}

void HttpServer::closeWithoutAnswer(const QString& path) {
    m_replies[path] = {Behaviour::Close, 0, {}, {}};
}

void HttpServer::onConnection() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Parenting to the server deletes any socket that is still open when the server goes.
        socket->setParent(this);
        m_pending.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            socket->deleteLater();
        });
    }
}

void HttpServer::onReadable(QTcpSocket* socket) {
    if (!m_pending.contains(socket)) return; // answered already; the rest is not read
    QByteArray& request = m_pending[socket];
    request += socket->readAll();
    // The code waits for the blank line that ends the head. A request body is never read.
    const qsizetype headEnd = request.indexOf("\r\n\r\n");
    if (headEnd < 0) return;
    // "GET /path?query HTTP/1.1": the path decides.
    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    // QUrl drops the query, so "/a?x=1" and "/a" share one reply. A line without a second field
    // gives an empty path.
    const QString path = line.size() >= 2 ? QUrl(QString::fromUtf8(line[1])).path() : QString();
    m_pending.remove(socket);
    m_requests << path;

    // For an unset path, value() returns a default Reply: an Answer with status 404 and no body.
    const Reply reply = m_replies.value(path);
    switch (reply.behaviour) {
    case Behaviour::Silent:
        return;
    case Behaviour::Close:
        socket->close();
        return;
    case Behaviour::Answer:
        break;
    }
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    // Content-Length and "Connection: close" tell the client where the body ends and that the
    // socket will not be reused.
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    socket->write(head + "\r\n" + reply.body);
    // The socket closes after the written data has gone out; the disconnected handler then frees
    // it.
    socket->disconnectFromHost();
}

} // namespace testing_support
