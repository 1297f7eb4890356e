#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

namespace testing_support {

// A small HTTP server on 127.0.0.1 for tests, working on the thread that made it: its answers
// go out while that thread's event loop runs (a QSignalSpy::wait, or a client's own loop on the
// same thread). Each path has what happens to a request for it: an answer with a status, headers
// and a body, no answer at all while the connection stays open, or the connection closed at once.
// A path with nothing set is answered 404. Every answer closes its connection.
class HttpServer : public QObject {
    Q_OBJECT
public:
    HttpServer();
    ~HttpServer() override;

    quint16 port() const;
    // "http://127.0.0.1:<port><path>"
    QString url(const QString& path) const;

    void answer(const QString& path, int status, const QByteArray& body,
                const QList<QPair<QByteArray, QByteArray>>& headers = {});
    void redirect(const QString& path, const QString& location, int status = 302);
    void neverAnswer(const QString& path);
    void closeWithoutAnswer(const QString& path);

    // The paths asked for, in the order the requests came in.
    const QStringList& requests() const { return m_requests; }

private:
    enum class Behaviour { Answer, Silent, Close };
    struct Reply {
        Behaviour behaviour = Behaviour::Answer;
        int status = 404;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    void onConnection();
    void onReadable(QTcpSocket* socket);

    QTcpServer* m_server;
    QHash<QString, Reply> m_replies;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QStringList m_requests;
};

} // namespace testing_support
