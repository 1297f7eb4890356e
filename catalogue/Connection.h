#pragma once

#include "catalogue/Engine.h"
#include "catalogue/ReadAhead.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace teklifo {

// The catalogue's database connection, the one door to the engine behind it. Connects on the
// first open() and stays connected until close() or destruction.
class Connection {
public:
    // The settings the program connects with.
    static const QString DefaultConnectionString;

    Connection();
    explicit Connection(const QString& connectionString);
    ~Connection();
    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;

    // Opens (or, with create, makes) a catalogue file at path keyed by password, without the
    // program's connection string: for the companion tool and the tests. Throws DatabaseError.
    static Connection openFile(const QString& path, const QString& password, bool create);
    // Connects to a catalogue on a PostgreSQL server (a libpq connection string or URI).
    static Connection openServer(const QString& conninfo);

    // The server named by Katalog.ssd in the current directory (or by the file given), empty when
    // there is no such file (the catalogue is then the file). Throws DatabaseError when the file
    // names none.
    static QString catalogueServer(const QString& file = QStringLiteral("Katalog.ssd"));

    // "Provider=…;Data Source=Data.mdb;Persist Security Info=False;Jet OLEDB:Database Password=…"
    const QString& connectionString() const { return m_connectionString; }
    QString dataSource() const; // the file name as given (relative to the current directory)
    QString password() const;

    // Connects to the server that Katalog.ssd names, or opens the existing file; never creates
    // it. Throws DatabaseError with a Turkish text when the file is missing, cannot be read, has
    // another password or is not a catalogue database, or when the server can't be reached or
    // refuses. A connection that was lost connects again.
    void open();
    void close();
    bool connected() const {
        settle();
        return m_engine && m_engine->connected();
    }

    // Reads the tables on a thread of its own, connecting first when needed, while the caller
    // goes on; each query's open() takes its table. Anything else done with the connection
    // waits until the reading has ended.
    void readAhead(const QStringList& tables);
    // The table as read ahead (waiting for it), with the failure that met it; none when it is
    // not read ahead.
    std::optional<ReadAhead::Table> takeReadAhead(const QString& table);

    // Throws DatabaseError while not connected.
    Engine& engine() const;
    void exec(const QString& sql) const;

private:
    // Waits for a reading ahead to end and keeps the engine it connected.
    void settle() const;
    void adoptEngine() const;

    QString m_connectionString;
    // Mutable: a const look at the connection first waits for the reading ahead and takes over
    // the engine it connected.
    mutable std::unique_ptr<Engine> m_engine;
    // After the engine, so its thread ends before the engine goes.
    mutable std::unique_ptr<ReadAhead> m_readAhead;
};

// One prepared SQL statement of a connection.
class Statement {
public:
    Statement(const Connection& connection, const QString& sql); // throws DatabaseError

    void bind(int index, const QVariant& value) { m_statement->bind(index, value); }
    void bindAll(const QVariantList& values);
    bool step() { return m_statement->step(); } // true while a row is available; throws DatabaseError
    void reset() { m_statement->reset(); }

    int columnCount() const { return m_statement->columnCount(); }
    QString columnName(int column) const { return m_statement->columnName(column); }
    QVariant column(int column) const { return m_statement->column(column); }

private:
    std::unique_ptr<EngineStatement> m_statement;
};

// All or nothing: rolled back unless committed.
class Transaction {
public:
    explicit Transaction(const Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Engine* m_engine;
};

} // namespace teklifo
