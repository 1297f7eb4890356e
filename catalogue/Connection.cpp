/*
 * Holds one database engine behind a connection string and lends it to Statement and Transaction.
 * At open() the engine is a PostgreSQL server when catalogueServer() names one, otherwise the
 * SQLCipher file from the string's Data Source and password. openFile and openServer make
 * connections bound to a given file or server, with an empty string. A read-ahead may run on its
 * own engine in the meantime; settle() calls its finish() and adopts its engine when the
 * connection has none. engine() settles first on every call, and exec, Statement and Transaction
 * all go through it.
 */
#include "catalogue/Connection.h"

#include "catalogue/PgEngine.h"
#include "catalogue/SqlCipherEngine.h"
#include "text/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace teklifo {

// A semicolon-separated list of name=value pairs; setting() reads it for dataSource() and
// password().
const QString Connection::DefaultConnectionString =
    QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=Data.mdb;Persist Security Info=False;"
                   "Jet OLEDB:Database Password=zq_mev");

Connection::Connection() : Connection(DefaultConnectionString) {}

Connection::Connection(const QString& connectionString) : m_connectionString(connectionString) {}

Connection::~Connection() = default;
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;

Connection Connection::openFile(const QString& path, const QString& password, bool create) {
    // An empty connection string: such a connection comes with its engine set, and its
    // dataSource() and password() read as empty.
    Connection connection{QString()};
    connection.m_engine = openSqlCipherFile(path, password, create);
    return connection;
}

// The first part whose name matches, after trimming and ignoring case, wins; its value is not
// trimmed. For example "Data Source=Data.mdb" gives "Data.mdb". eq > 0 skips parts with no name,
// and a missing setting gives an empty string.
static QString setting(const QString& connectionString, const QString& name) {
    for (const QString& part : connectionString.split(u';')) {
        const int eq = part.indexOf(u'=');
        if (eq > 0 && part.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1);
    }
    return {};
}

QString Connection::dataSource() const {
    return setting(m_connectionString, QStringLiteral("Data Source"));
}

QString Connection::password() const {
    return setting(m_connectionString, QStringLiteral("Jet OLEDB:Database Password"));
}

Connection Connection::openServer(const QString& conninfo) {
    Connection connection{QString()};
    connection.m_engine = openPgCatalogue(conninfo);
    return connection;
}

// Katalog.ssd beside Data.mdb names the server that holds the catalogue of several PCs; without
// the file the catalogue is the file. A file that names no server is a mistake worth saying.
QString Connection::catalogueServer(const QString& file) {
    // A missing file means no server, so the catalogue is the file.
    if (!QFileInfo(file).isFile()) return {};
    // A file that can't be read would look like one that names no server.
    QFile readable(file);
    if (!readable.open(QIODevice::ReadOnly))
        throw DatabaseError(
            QStringLiteral("%1 okunamadı; katalog sunucusu bilinemiyor (sebep: %2)")
                .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()), readable.errorString()));
    readable.close();
    const QString server =
        IniFile(file).readString(QStringLiteral("Katalog"), QStringLiteral("Sunucu"), QString()).trimmed();
    if (server.isEmpty())
        throw DatabaseError(
            QStringLiteral(
                "%1 bir katalog sunucusu bildirmiyor: [Katalog] bölümünde Sunucu= satırı yok ya da boş")
                .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())));
    return server;
}

static std::unique_ptr<Engine> connectEngine(const QString& dataSource, const QString& password) {
    const QString server = Connection::catalogueServer();
    return server.isEmpty() ? openSqlCipherCatalogue(dataSource, password) : openPgCatalogue(server);
}

void Connection::open() {
    // connected() decides whether the current engine is still usable.
    if (connected()) return;
    // A connection that was lost is dropped first; tables opened on it keep what they need.
    m_engine.reset();
    m_engine = connectEngine(dataSource(), password());
}

void Connection::close() {
    settle();
    m_readAhead.reset();
    m_engine.reset();
}

void Connection::readAhead(const QStringList& tables) {
    settle();
    m_readAhead.reset();
    // A lost engine is dropped so the read-ahead connects anew through the factory below. The
    // factory captures the source and key by value, so it does not depend on this object.
    if (!connected()) m_engine.reset();
    m_readAhead = std::make_unique<ReadAhead>(
        m_engine.get(), [source = dataSource(), key = password()] { return connectEngine(source, key); },
        tables);
}

std::optional<ReadAhead::Table> Connection::takeReadAhead(const QString& table) {
    // Without a read-ahead, the caller reads the table itself.
    if (!m_readAhead) return std::nullopt;
    std::optional<ReadAhead::Table> taken = m_readAhead->take(table);
    adoptEngine();
    return taken;
}

void Connection::adoptEngine() const {
    // The read-ahead's engine is taken only when the connection has none of its own.
    if (m_readAhead && !m_engine) m_engine = m_readAhead->takeEngine();
}

void Connection::settle() const {
    if (!m_readAhead) return;
    m_readAhead->finish();
    adoptEngine();
}

Engine& Connection::engine() const {
    settle();
    // Reached after close(), or when nothing was ever opened and no read-ahead supplied an engine.
    if (!m_engine) throw DatabaseError(QStringLiteral("Veritabanı bağlantısı açık değil"));
    return *m_engine;
}

void Connection::exec(const QString& sql) const {
    engine().exec(sql);
}

Statement::Statement(const Connection& connection, const QString& sql)
    : m_statement(connection.engine().prepare(sql)) {}

void Statement::bindAll(const QVariantList& values) {
    // Values are bound from position 1 onward in list order.
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
}

Transaction::Transaction(const Connection& connection) : m_engine(&connection.engine()) {
    m_engine->begin();
}

// A transaction that was never committed is rolled back here.
Transaction::~Transaction() {
    if (m_engine) m_engine->rollback();
}

void Transaction::commit() {
    m_engine->commit();
    // Cleared only after commit returns, so a commit that throws still ends in a rollback.
    m_engine = nullptr;
}

} // namespace teklifo
