#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testing_support {

// A PostgreSQL server of the test's own: a fresh cluster in a temporary folder, listening on a
// Unix socket only, with a free port number; stopped and removed when the object goes. As root
// the cluster belongs to the postgres user, since the server refuses to run as root.
// Roles: "teklifo" (superuser, no password) and "satis" (password "gizli", always asked).
class PgServer {
public:
    PgServer();
    ~PgServer();
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    // The server's binaries are installed; without them no server test can run.
    static bool available();

    // A libpq connection string for a database of this server (as the superuser unless told).
    QString conninfo(const QString& database = QStringLiteral("teklifo"),
                     const QString& user = QStringLiteral("teklifo")) const;
    QString socketDir() const { return m_dir.path(); }
    int port() const { return m_port; }

    void createDatabase(const QString& name);
    // Runs SQL through psql as the superuser; returns what it printed (unaligned, tuples only).
    QString psql(const QString& sql, const QString& database = QStringLiteral("teklifo")) const;

    // Stops the server at once, as a crash or a pulled cable would end it for the clients, and
    // starts it again on the same data.
    void stop();
    void start();
    bool running() const { return m_running; }

private:
    QString run(const QString& program, const QStringList& arguments, bool asOwner) const;

    QTemporaryDir m_dir;
    QString m_data;
    int m_port = 0;
    bool m_running = false;
};

} // namespace testing_support
