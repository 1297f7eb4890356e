#pragma once

#include "text/Errors.h"
#include "text/LargeMemory.h"
#include "text/TextStore.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace teklifo {

// What an engine reports when it fails: the program's Turkish message, and the engine's own
// reason (SQLite's text today, the server's message with a server) for logs and tests.
class EngineError : public DatabaseError {
public:
    enum class Kind {
        Failed,         // the statement or the file was refused
        Busy,           // another process holds the lock; trying again later may work
        ConnectionLost, // the connection is gone; the next opening connects again
        NotACatalogue,  // the file is no database under this password (or empty)
    };
    EngineError(Kind kind, const QString& message, const QString& reason)
        : DatabaseError(message), m_kind(kind), m_reason(reason) {}
    Kind kind() const { return m_kind; }
    const QString& reason() const { return m_reason; }

private:
    Kind m_kind;
    QString m_reason;
};

// A row as the engine stores it: the identity the engine gives it (the file's rowid; a server's
// identity column) and the values of the table's columns, in column order.
struct StoredRow {
    qint64 id = 0;
    std::vector<QVariant> values;
};

// One value as a query holds it: NULL, a whole or real number, a truth value, or a text or bytes
// kept in the rows' text store. Sixteen bytes, so a table of 100,000 models is a few megabytes
// beside its texts.
struct Cell {
    enum class Type : quint8 { Null, Integer, Real, Boolean, Text, Bytes };
    Type type = Type::Null;
    quint32 size = 0; // of a text or bytes
    union {
        qint64 integer = 0;
        double real;
        const char* data;
    };

    static Cell text(Utf8Text t, Type type = Type::Text) {
        Cell c;
        c.type = type;
        c.size = quint32(t.size);
        c.data = t.data;
        return c;
    }
    Utf8Text utf8() const { return {data, qsizetype(size)}; }
};

// The value a cell stands for, as the engines take and give values one at a time.
QVariant cellValue(const Cell& cell);
// The cell of a value, its text or bytes added to texts.
Cell cellOf(const QVariant& value, TextStore& texts);

// The rows of a table as read: their identities, and their values side by side, one run of
// columns cells a row, with the texts in one store.
using Cells = std::vector<Cell, LargeAllocator<Cell>>;
struct RowSet {
    int columns = 0;
    std::vector<qint64> ids;
    Cells cells;
    SharedTextStore texts = std::make_shared<TextStore>();
};

// One table opened by a query, read whole as a snapshot. The statements it writes with are
// prepared once per opening and live until the query closes the table. Updates and deletions
// apply only while the row still holds the values read (optimistic locking): otherwise they
// change nothing and report a conflict.
class EngineTable {
public:
    virtual ~EngineTable() = default;

    virtual const QStringList& fields() const = 0;
    virtual const std::vector<bool>& numericFields() const = 0;
    // The rows read when the table was opened; handed over once.
    virtual RowSet takeRows() = 0;

    enum class Outcome { Done, Conflict };

    // Writes a new row with the non-null values; returns it as stored (no values when it could
    // not be read back).
    virtual StoredRow insert(const std::vector<QVariant>& values) = 0;
    // Sets the given columns of the row read. On Done, stored is the row as it is now (no values
    // when it could not be read back).
    virtual Outcome update(const StoredRow& read, const std::vector<std::pair<int, QVariant>>& changes,
                           StoredRow& stored) = 0;
    virtual Outcome remove(const StoredRow& read) = 0;
};

// One statement of a connection, for the tool, the tests and schema work.
class EngineStatement {
public:
    virtual ~EngineStatement() = default;
    virtual void bind(int index, const QVariant& value) = 0; // 1-based; a null QVariant binds NULL
    virtual bool step() = 0;                                 // true while a row is available
    virtual void reset() = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    virtual QVariant column(int column) const = 0; // NULL as a null QVariant
};

// A connected catalogue database: the SQLCipher file (SqlCipherEngine.cpp, the only place that
// speaks SQLite's C API) or a PostgreSQL server (PgEngine.cpp, the only place that speaks libpq).
class Engine {
public:
    virtual ~Engine() = default;

    // False once the connection is lost; a file never is.
    virtual bool connected() const = 0;
    // A database server rather than the file: SQL that only one of the two speaks goes by this.
    virtual bool isServer() const { return false; }
    virtual void exec(const QString& sql) = 0;
    virtual std::unique_ptr<EngineStatement> prepare(const QString& sql) = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;
    // The column names of a table, empty when there is no such table.
    virtual QStringList columnsOf(const QString& table) = 0;
    // Makes the table of one category in a new catalogue, as this engine keeps it.
    virtual void createCategoryTable(const QString& table) = 0;
    // The column that orders a table's rows as they came in (for an ORDER BY).
    virtual QString rowOrder() const = 0;
    virtual std::unique_ptr<EngineTable> openTable(const QString& table) = 0;
    // A number that changes whenever another connection has committed a change to the database;
    // none when the engine cannot tell, and then whatever was read from it is read again.
    virtual std::optional<qint64> dataVersion() { return std::nullopt; }
    // For each table, a number that changes whenever a change to it has been committed (by another
    // connection at least); none where the engine cannot tell. All in one look at the database.
    // By default the database's version stands for each table.
    virtual std::vector<std::optional<qint64>> tableVersions(const QStringList& tables);

    // A table opened, with its version taken before its rows were read.
    using OpenedTable = std::function<void(std::unique_ptr<EngineTable>, std::optional<qint64> version)>;
    // Opens the tables in the order given, handing each over as soon as it is read; the first
    // failure ends the opening and is thrown. A server is asked for all of them at once.
    virtual void openTables(const QStringList& tables, const OpenedTable& each);
};

} // namespace teklifo
