/*
 * Starts a private PostgreSQL cluster for one test and drives it through the server's own
 * command-line programs. The constructor finds the newest installed server, initialises a data
 * folder inside the temporary folder and replaces its authentication rules. It then starts the
 * server and creates the database and role that conninfo and psql rely on. Every program goes
 * through run(), which waits up to a minute and throws with the program's output on any failure.
 * m_running guards start() and stop(), so repeated calls do nothing, and the destructor stops the
 * server while swallowing errors.
 */
#include "support/PgServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace testing_support {

namespace {

// The newest installed server's programs.
QString binDir() {
    // Folder names sort numerically, highest first, because QDir::Name orders them as text. For
    // example "13", "16" and "9" would come out as "13", "16", "9"; this sort gives 16, 13, 9.
    // Names that are not whole numbers read as 0 and sort last.
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::sort(found.begin(), found.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& version : found) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        // A version folder without initdb, such as a client-only install, is skipped. An empty
        // result means no server was found, and available() tests exactly that.
        if (QFile::exists(bin + QStringLiteral("/initdb"))) return bin;
    }
    return {};
}

bool isRoot() {
    return ::geteuid() == 0;
}

} // namespace

bool PgServer::available() {
    return !binDir().isEmpty();
}

// The steps depend on each other in order: initdb creates the data folder before pg_hba.conf is
// overwritten. The server must also be running before createDatabase and psql can connect to its
// socket.
PgServer::PgServer() {
    if (!available())
        throw std::runtime_error("PostgreSQL server programs are not installed (postgresql-15)");
    if (!m_dir.isValid()) throw std::runtime_error("no temporary folder for the server");
    m_data = m_dir.filePath(QStringLiteral("data"));
    // The socket lives in this folder of our own, so any port number is free here.
    m_port = int(QRandomGenerator::global()->bounded(20000, 60000));
    // As root, the folder is handed to postgres, because initdb and pg_ctl run as that user
    // through runuser and must be able to write here.
    if (isRoot()) {
        const passwd* owner = ::getpwnam("postgres");
        if (!owner) throw std::runtime_error("the postgres user is missing");
        if (::chown(QFile::encodeName(m_dir.path()).constData(), owner->pw_uid, owner->pw_gid) != 0)
            throw std::runtime_error("cannot hand the server folder to postgres");
    }
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    // Trust authentication with the teklifo superuser lets psql connect without a password;
    // --no-sync skips waiting for the disk.
    run(binDir() + QStringLiteral("/initdb"),
        {QStringLiteral("-D"), m_data, QStringLiteral("-U"), QStringLiteral("teklifo"), QStringLiteral("-A"),
         QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
         QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")},
        true);
    // The sales role must always give its password; everyone else is trusted on the socket.
    QFile hba(m_data + QStringLiteral("/pg_hba.conf"));
    // Truncate discards initdb's rules entirely. PostgreSQL applies the first matching line, so
    // the satis line must stay above the catch-all trust line or that role would be trusted too.
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write pg_hba.conf");
    hba.write("local all satis scram-sha-256\nlocal all all trust\n");
    hba.close();
    start();
    createDatabase(QStringLiteral("teklifo"));
    psql(QStringLiteral("CREATE ROLE satis LOGIN PASSWORD 'gizli'; GRANT ALL ON SCHEMA public TO satis;"));
}

PgServer::~PgServer() {
    try {
        stop();
    } catch (...) {
    }
}

// Output is merged so that a failure message also carries what the program wrote to stderr.
QString PgServer::run(const QString& program, const QStringList& arguments, bool asOwner) const {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (asOwner && isRoot())
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                             QStringLiteral("--"), program} +
                                                     arguments);
    else
        process.start(program, arguments);
    // A timeout, crash or nonzero exit all throw, and the message includes the full command line.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error((program + u' ' + arguments.join(u' ') + QStringLiteral(" failed: ") +
                                  QString::fromLocal8Bit(process.readAll()))
                                     .toStdString());
    return QString::fromUtf8(process.readAll());
}

// An empty listen_addresses disables TCP, so the server is reachable only through the socket in
// the temporary folder. -w with -t 60 makes pg_ctl return only once the server accepts
// connections.
void PgServer::start() {
    if (m_running) return;
    const QString options =
        QStringLiteral("-c listen_addresses= -c unix_socket_directories=%1 -p %2 -c fsync=off")
            .arg(m_dir.path())
            .arg(m_port);
    run(binDir() + QStringLiteral("/pg_ctl"),
        {QStringLiteral("-D"), m_data, QStringLiteral("-l"), m_dir.filePath(QStringLiteral("server.log")),
         QStringLiteral("-o"), options, QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
         QStringLiteral("start")},
        true);
    // The flag is set only after pg_ctl succeeds, so a failed start leaves the object not running.
    m_running = true;
}

void PgServer::stop() {
    if (!m_running) return;
    // The flag is cleared first, so a stop that throws is not retried by the destructor. Immediate
    // mode drops clients without a clean shutdown.
    m_running = false;
    run(binDir() + QStringLiteral("/pg_ctl"),
        {QStringLiteral("-D"), m_data, QStringLiteral("-m"), QStringLiteral("immediate"),
         QStringLiteral("-w"), QStringLiteral("stop")},
        true);
}

// libpq treats a host beginning with a slash as a socket folder. A result looks like "host=/tmp/x
// port=41234 dbname=teklifo user=teklifo", with the two-argument arg() filling %3 and %4.
QString PgServer::conninfo(const QString& database, const QString& user) const {
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
        .arg(m_dir.path())
        .arg(m_port)
        .arg(database, user);
}

void PgServer::createDatabase(const QString& name) {
    // The connection goes to the postgres database, since the target database does not exist yet.
    psql(QStringLiteral("CREATE DATABASE %1").arg(name), QStringLiteral("postgres"));
}

// -X ignores any psqlrc file and ON_ERROR_STOP turns an SQL error into a nonzero exit, so run()
// throws. Because asOwner is false, psql runs as the calling user and signs in as teklifo over the
// trusted socket.
QString PgServer::psql(const QString& sql, const QString& database) const {
    return run(binDir() + QStringLiteral("/psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), m_dir.path(),
                QStringLiteral("-p"), QString::number(m_port), QStringLiteral("-U"),
                QStringLiteral("teklifo"), QStringLiteral("-d"), database, QStringLiteral("-c"), sql},
               false);
}

} // namespace testing_support
