#include "catalogue/PgEngine.h"

#include <QByteArrayList>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <libpq-fe.h>
#include <map>
#include <poll.h>
#include <thread>

namespace teklifo {

namespace {

// Type numbers of the server's built-in types that hold numbers.
constexpr Oid kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700, kBool = 16;

bool isNumericType(Oid type) {
    return type == kInt8 || type == kInt2 || type == kInt4 || type == kFloat4 || type == kFloat8 ||
           type == kNumeric;
}

QString quoted(const QString& identifier) {
    QString q = identifier;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// libpq's text on one line, without the severities the server puts before its messages.
QString reasonText(const char* message) {
    QString reason = QString::fromUtf8(message).simplified();
    for (const char* severity : {"FATAL: ", "ERROR: "})
        reason.remove(QLatin1String(severity));
    return reason;
}

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

Result wrap(PGresult* result) {
    return Result(result, &PQclear);
}

// How long the server may say nothing while the program waits for it before the connection is
// taken as lost: long enough for a slow line, short enough for a user at the window.
std::chrono::milliseconds silenceLimit() {
    bool ok = false;
    const double seconds = qEnvironmentVariable("TEKLIFO_SERVER_TIMEOUT").toDouble(&ok);
    return std::chrono::milliseconds(ok && seconds > 0 ? qint64(seconds * 1000) : 20000);
}

// Waits until the socket can be read (or, with write, written); false when limit passed first.
bool awaitSocket(int socket, bool write, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    pollfd fd{socket, short(POLLIN | (write ? POLLOUT : 0)), 0};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const int ready = ::poll(&fd, 1, int(std::max<qint64>(0, left.count())));
        if (ready >= 0 || errno != EINTR) return ready != 0;
    }
}

// Asks the server to stop what the connection runs. The request goes on a connection of its
// own, which a silent network may hold as long as the system lets it: it is left to a thread.
void cancelInBackground(PGconn* conn) {
    PGcancel* cancel = PQgetCancel(conn);
    if (!cancel) return;
    std::thread([cancel] {
        char error[256];
        PQcancel(cancel, error, sizeof error);
        PQfreeCancel(cancel);
    }).detach();
}

// One live connection, shared by the engine and the tables opened on it: a table opened before
// the connection was made anew keeps the old one, whose statements fail as lost. Every wait for
// the server ends after a while of silence: the query is cancelled and the connection dropped.
class PgConnection {
public:
    explicit PgConnection(PGconn* conn) : m_conn(conn), m_limit(silenceLimit()) { PQsetnonblocking(conn, 1); }
    ~PgConnection() {
        if (m_conn) PQfinish(m_conn);
    }
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    PGconn* get() const { return m_conn; }
    bool connected() const { return m_conn && !m_lost && PQstatus(m_conn) == CONNECTION_OK; }

    // A name for a statement prepared on this connection, unique for its lifetime.
    QByteArray statementName() { return "teklifo_" + QByteArray::number(++m_statements); }

    // Sends one command with send (a PQsend… call) and returns its result, checked: the first
    // failure of a command of several statements, or else the last result.
    Result run(const std::function<int(PGconn*)>& send) {
        requireConnected();
        if (!send(m_conn)) fail(nullptr);
        flush();
        PGresult* kept = nullptr;
        while (PGresult* result = next()) {
            if (kept && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
                PQclear(result);
                continue;
            }
            PQclear(kept);
            kept = result;
        }
        return wrap(check(kept));
    }

    void requireConnected() {
        if (!m_conn) {
            const QString reason = QStringLiteral("no connection to the server");
            throw EngineError(EngineError::Kind::ConnectionLost,
                              QStringLiteral("Katalog sunucusuyla bağlantı koptu: %1").arg(reason), reason);
        }
    }

    // Sends what libpq holds back, reading meanwhile what the server sends.
    void flush() {
        for (;;) {
            const int left = PQflush(m_conn);
            if (left == 0) return;
            if (left < 0) fail(nullptr);
            awaitServer(true);
            if (!PQconsumeInput(m_conn)) fail(nullptr);
        }
    }

    // The next result of what was sent; none at the end of a command's results.
    PGresult* next() {
        while (PQisBusy(m_conn)) {
            awaitServer(false);
            if (!PQconsumeInput(m_conn)) fail(nullptr);
        }
        return PQgetResult(m_conn);
    }

    // Throws for a failed result, telling a lost connection and a lock held too long from a
    // refused statement. The server's own sentence is the reason, without its context lines.
    [[noreturn]] void fail(PGresult* result) { std::rethrow_exception(failure(result)); }

    // The error a failed result stands for; the result is let go.
    std::exception_ptr failure(PGresult* result) {
        const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        QString reason = reasonText(primary  ? primary
                                    : result ? PQresultErrorMessage(result)
                                             : PQerrorMessage(m_conn));
        if (reason.isEmpty()) reason = reasonText(PQerrorMessage(m_conn));
        // An error the server did not send (no state: the socket closed) or one of its own
        // going away means the connection is gone, whatever libpq still says of it.
        const QByteArray state =
            result ? QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QByteArray();
        if (state.isEmpty() || state.startsWith("08") || state.startsWith("57P")) m_lost = true;
        PQclear(result);
        if (!connected())
            return std::make_exception_ptr(
                EngineError(EngineError::Kind::ConnectionLost,
                            QStringLiteral("Katalog sunucusuyla bağlantı koptu: %1").arg(reason), reason));
        if (state == "55P03")
            return std::make_exception_ptr(EngineError(
                EngineError::Kind::Busy,
                QStringLiteral("Veritabanı başka bir işlem tarafından kilitli: %1").arg(reason), reason));
        return std::make_exception_ptr(EngineError(EngineError::Kind::Failed, reason, reason));
    }

    // Takes a result and throws unless the statement did what it was sent for.
    PGresult* check(PGresult* result) {
        const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result);
        return result;
    }

private:
    void awaitServer(bool write) {
        if (awaitSocket(PQsocket(m_conn), write, m_limit)) return;
        // Silence: whatever was sent is cancelled, and the connection goes, so the server rolls
        // back what it had begun as soon as it hears of it; the next opening connects anew.
        cancelInBackground(m_conn);
        PQfinish(m_conn);
        m_conn = nullptr;
        m_lost = true;
        const QString reason = QStringLiteral("sunucu %1 saniyedir yanıt vermiyor")
                                   .arg(QLocale().toString(double(m_limit.count()) / 1000.0));
        throw EngineError(EngineError::Kind::ConnectionLost,
                          QStringLiteral("Katalog sunucusuyla bağlantı koptu: %1").arg(reason), reason);
    }

    PGconn* m_conn;
    std::chrono::milliseconds m_limit;
    quint64 m_statements = 0;
    bool m_lost = false;
};

// Parameters go as text: numbers in their shortest exact form, so that a price read is matched
// again to the last digit.
class Params {
public:
    explicit Params(const std::vector<QVariant>& values) {
        m_texts.reserve(qsizetype(values.size()));
        for (const QVariant& value : values) {
            if (value.isNull() || !value.isValid()) {
                m_texts.append(QByteArray());
                m_null.push_back(true);
                continue;
            }
            m_null.push_back(false);
            switch (value.typeId()) {
            case QMetaType::Double:
            case QMetaType::Float:
                m_texts.append(QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
                break;
            case QMetaType::Bool:
                m_texts.append(value.toBool() ? "t" : "f");
                break;
            default:
                m_texts.append(value.toString().toUtf8());
            }
        }
        for (qsizetype i = 0; i < m_texts.size(); ++i)
            m_pointers.push_back(m_null[size_t(i)] ? nullptr : m_texts[i].constData());
    }
    int count() const { return int(m_pointers.size()); }
    const char* const* values() const { return m_pointers.data(); }

private:
    QByteArrayList m_texts;
    std::vector<bool> m_null;
    std::vector<const char*> m_pointers;
};

// A value read: its text kept in texts as the server's UTF-8, or, without texts, pointing into
// the result.
Cell cellAt(const PGresult* result, int row, int column, TextStore* texts) {
    if (PQgetisnull(result, row, column)) return {};
    const char* text = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    Cell cell;
    switch (PQftype(result, column)) {
    case kInt2:
    case kInt4:
    case kInt8:
        cell.type = Cell::Type::Integer;
        cell.integer = QByteArray::fromRawData(text, length).toLongLong();
        return cell;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        cell.type = Cell::Type::Real;
        cell.real = QByteArray::fromRawData(text, length).toDouble();
        return cell;
    case kBool:
        cell.type = Cell::Type::Boolean;
        cell.integer = text[0] == 't' ? 1 : 0;
        return cell;
    default:
        return Cell::text(texts ? texts->add(QByteArrayView(text, length)) : Utf8Text{text, length});
    }
}

QVariant valueOf(const PGresult* result, int row, int column) {
    return cellValue(cellAt(result, row, column, nullptr));
}

// A statement of the tool and the tests: "?" placeholders as the file takes them become the
// server's "$n"; the statement runs on the first step and its rows are read from the result.
class PgStatement : public EngineStatement {
public:
    PgStatement(std::shared_ptr<PgConnection> connection, const QString& sql)
        : m_connection(std::move(connection)), m_sql(numbered(sql)) {}

    void bind(int index, const QVariant& value) override {
        if (index > int(m_params.size())) m_params.resize(size_t(index));
        m_params[size_t(index - 1)] = value;
    }

    bool step() override {
        if (!m_result) {
            const Params params(m_params);
            m_result = m_connection->run([&](PGconn* conn) {
                return PQsendQueryParams(conn, m_sql.constData(), params.count(), nullptr, params.values(),
                                         nullptr, nullptr, 0);
            });
            m_row = -1;
        }
        return ++m_row < PQntuples(m_result.get());
    }

    void reset() override {
        m_result.reset();
        m_params.clear();
    }

    int columnCount() const override { return m_result ? PQnfields(m_result.get()) : 0; }
    QString columnName(int column) const override {
        return m_result ? QString::fromUtf8(PQfname(m_result.get(), column)) : QString();
    }
    QVariant column(int column) const override { return valueOf(m_result.get(), m_row, column); }

private:
    static QByteArray numbered(const QString& sql) {
        QString out;
        int n = 0;
        QChar quote;
        for (QChar c : sql) {
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u'?') {
                out += u'$' + QString::number(++n);
                continue;
            }
            out += c;
        }
        return out.toUtf8();
    }

    std::shared_ptr<PgConnection> m_connection;
    QByteArray m_sql;
    std::vector<QVariant> m_params;
    Result m_result{nullptr, &PQclear};
    int m_row = -1;
};

// A category table: rows are identified by their id column, which the server numbers itself and
// which is not one of the fields the program shows or writes.
class PgTable : public EngineTable {
public:
    // The table from the rows read by rowsSql(table).
    PgTable(std::shared_ptr<PgConnection> connection, const QString& table, const PGresult* rows)
        : m_connection(std::move(connection)), m_table(quoted(table)) {
        int idColumn = -1;
        for (int c = 0; c < PQnfields(rows); ++c) {
            const QString name = QString::fromUtf8(PQfname(rows, c));
            if (name == QLatin1String("id")) {
                idColumn = c;
                continue;
            }
            m_fields << name;
            m_numeric.push_back(isNumericType(PQftype(rows, c)));
            m_columnsRead.push_back(c);
        }
        if (idColumn < 0) throw noIdColumn(table);
        QStringList columnList{QStringLiteral("id")};
        for (const QString& field : m_fields)
            columnList << quoted(field);
        m_columns = columnList.join(QStringLiteral(", "));
        const int count = PQntuples(rows);
        m_rows.columns = int(m_fields.size());
        m_rows.ids.reserve(size_t(count));
        m_rows.cells.reserve(size_t(count) * size_t(m_rows.columns));
        for (int r = 0; r < count; ++r) {
            m_rows.ids.push_back(QByteArray(PQgetvalue(rows, r, idColumn)).toLongLong());
            for (int c : m_columnsRead)
                m_rows.cells.push_back(cellAt(rows, r, c, m_rows.texts.get()));
        }
    }

    // The one statement that reads a table: its columns come with its rows, in the order the
    // rows came in, as the file keeps them.
    static QByteArray rowsSql(const QString& table) {
        return QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(quoted(table)).toUtf8();
    }

    static EngineError noIdColumn(const QString& table) {
        return EngineError(EngineError::Kind::Failed,
                           QStringLiteral("%1 tablosunda id sütunu yok").arg(table),
                           QStringLiteral("no id column"));
    }

    const QStringList& fields() const override { return m_fields; }
    const std::vector<bool>& numericFields() const override { return m_numeric; }
    RowSet takeRows() override { return std::move(m_rows); }

    StoredRow insert(const std::vector<QVariant>& values) override {
        // Only the columns given: the others keep the defaults the table has for them.
        std::vector<QVariant> given;
        std::vector<int> mask;
        for (size_t i = 0; i < values.size(); ++i)
            if (!values[i].isNull()) {
                given.push_back(values[i]);
                mask.push_back(int(i));
            }
        auto statement = m_inserts.find(mask);
        if (statement == m_inserts.end()) {
            QStringList columns, placeholders;
            for (size_t i = 0; i < values.size(); ++i)
                if (!values[i].isNull()) {
                    columns << quoted(m_fields[qsizetype(i)]);
                    placeholders << u'$' + QString::number(placeholders.size() + 1);
                }
            const QString sql = columns.isEmpty()
                                    ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table)
                                    : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(m_table, columns.join(u','), placeholders.join(u','));
            statement = m_inserts.emplace(mask, prepare(sql + returning())).first;
        }
        const Result result = run(statement->second, given);
        return PQntuples(result.get()) == 1 ? rowOf(result.get(), 0) : StoredRow{};
    }

    Outcome update(const StoredRow& read, const std::vector<std::pair<int, QVariant>>& changes,
                   StoredRow& stored) override {
        // Prepared once per set of changed columns: editing a model, or its price, or both.
        std::vector<int> mask;
        for (const auto& change : changes)
            mask.push_back(change.first);
        auto statement = m_updates.find(mask);
        if (statement == m_updates.end()) {
            QStringList sets;
            for (const auto& change : changes)
                sets << QStringLiteral("%1 = $%2").arg(quoted(m_fields[change.first])).arg(sets.size() + 1);
            const QString sql =
                QStringLiteral("UPDATE %1 SET %2").arg(m_table, sets.join(QStringLiteral(", "))) +
                whereRowMatches(int(changes.size()) + 1) + returning();
            statement = m_updates.emplace(mask, prepare(sql)).first;
        }
        std::vector<QVariant> params;
        for (const auto& change : changes)
            params.push_back(change.second);
        appendMatch(read, params);
        const Result result = run(statement->second, params);
        if (PQntuples(result.get()) != 1) return Outcome::Conflict;
        stored = rowOf(result.get(), 0);
        return Outcome::Done;
    }

    Outcome remove(const StoredRow& read) override {
        if (m_delete.isEmpty())
            m_delete = prepare(QStringLiteral("DELETE FROM %1").arg(m_table) + whereRowMatches(1));
        std::vector<QVariant> params;
        appendMatch(read, params);
        const Result result = run(m_delete, params);
        return QByteArray(PQcmdTuples(result.get())) == "1" ? Outcome::Done : Outcome::Conflict;
    }

private:
    QString returning() const { return QStringLiteral(" RETURNING ") + m_columns; }

    // The row only while it still holds every value read: a row changed by another PC is left
    // alone instead of overwritten.
    QString whereRowMatches(int first) const {
        QString where = QStringLiteral(" WHERE id = $%1").arg(first);
        for (qsizetype i = 0; i < m_fields.size(); ++i)
            where += QStringLiteral(" AND %1 IS NOT DISTINCT FROM $%2")
                         .arg(quoted(m_fields[i]))
                         .arg(first + 1 + i);
        return where;
    }

    static void appendMatch(const StoredRow& row, std::vector<QVariant>& params) {
        params.push_back(QVariant(row.id));
        params.insert(params.end(), row.values.begin(), row.values.end());
    }

    QByteArray prepare(const QString& sql) {
        const QByteArray name = m_connection->statementName();
        const QByteArray text = sql.toUtf8();
        m_connection->run([&](PGconn* conn) {
            return PQsendPrepare(conn, name.constData(), text.constData(), 0, nullptr);
        });
        return name;
    }

    Result run(const QByteArray& statement, const std::vector<QVariant>& values) const {
        const Params params(values);
        return m_connection->run([&](PGconn* conn) {
            return PQsendQueryPrepared(conn, statement.constData(), params.count(), params.values(), nullptr,
                                       nullptr, 0);
        });
    }

    StoredRow rowOf(const PGresult* result, int r) const {
        StoredRow row;
        row.id = QByteArray(PQgetvalue(result, r, 0)).toLongLong();
        row.values.reserve(m_fields.size());
        for (int c = 1; c < PQnfields(result); ++c)
            row.values.push_back(valueOf(result, r, c));
        return row;
    }

    std::shared_ptr<PgConnection> m_connection;
    QString m_table;   // quoted
    QString m_columns; // id and the fields, as the statements list them
    QStringList m_fields;
    std::vector<bool> m_numeric;
    std::vector<int> m_columnsRead; // of the fields in the rows read
    RowSet m_rows;
    // Statements by the columns they set.
    std::map<std::vector<int>, QByteArray> m_inserts;
    std::map<std::vector<int>, QByteArray> m_updates;
    QByteArray m_delete;
};

// The versions of the category tables, each raised by the table's trigger in the transaction that
// changes it, whoever writes. A table counts only while it has the trigger, and its number goes
// with the table itself, so a table made anew (or by hand, without the trigger) is never taken
// for the one read before.
constexpr char kVersionsSql[] =
    "SELECT s.tablo, (t.tgrelid::bigint << 32) | (s.surum & 4294967295) FROM katalog_surum s "
    "JOIN pg_trigger t ON t.tgrelid = to_regclass(quote_ident(s.tablo)) AND t.tgname = 'katalog_surum'";

class PgEngine : public Engine {
public:
    explicit PgEngine(std::shared_ptr<PgConnection> connection) : m_connection(std::move(connection)) {}

    bool connected() const override { return m_connection->connected(); }
    bool isServer() const override { return true; }
    PGconn* connection() const { return m_connection->get(); }
    void exec(const QString& sql) override {
        const QByteArray text = sql.toUtf8();
        m_connection->run([&](PGconn* conn) { return PQsendQuery(conn, text.constData()); });
    }
    std::unique_ptr<EngineStatement> prepare(const QString& sql) override {
        return std::make_unique<PgStatement>(m_connection, sql);
    }
    void begin() override { exec(QStringLiteral("BEGIN")); }
    void commit() override { exec(QStringLiteral("COMMIT")); }
    void rollback() noexcept override {
        // A connection gone takes its transaction with it; nothing to wait for.
        if (!m_connection->connected()) return;
        try {
            exec(QStringLiteral("ROLLBACK"));
        } catch (const DatabaseError&) {
        }
    }

    QStringList columnsOf(const QString& table) override {
        PgStatement columns(
            m_connection,
            QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                           "current_schema() AND table_name = ? ORDER BY ordinal_position"));
        columns.bind(1, table.toLower());
        QStringList names;
        while (columns.step())
            names << columns.column(0).toString();
        return names;
    }

    void createCategoryTable(const QString& table) override { exec(pgCreateTableSql(table)); }
    QString rowOrder() const override { return QStringLiteral("id"); }

    std::unique_ptr<EngineTable> openTable(const QString& table) override {
        std::unique_ptr<EngineTable> opened;
        readTables({table}, false, [&](std::unique_ptr<EngineTable> read, std::optional<qint64>) {
            opened = std::move(read);
        });
        return opened;
    }

    std::vector<std::optional<qint64>> tableVersions(const QStringList& tables) override {
        std::vector<std::optional<qint64>> versions(size_t(tables.size()));
        if (m_noVersions) return versions;
        PGresult* result = nullptr;
        try {
            result = m_connection
                         ->run([](PGconn* conn) {
                             return PQsendQueryParams(conn, kVersionsSql, 0, nullptr, nullptr, nullptr,
                                                      nullptr, 0);
                         })
                         .release();
        } catch (const EngineError& e) {
            if (e.kind() != EngineError::Kind::Failed) throw;
            m_noVersions = true;
            return versions;
        }
        versionsFrom(wrap(result).get(), tables, versions);
        return versions;
    }

    void openTables(const QStringList& tables, const OpenedTable& each) override {
        readTables(tables, !m_noVersions, each);
    }

private:
    // All tables asked at once in a pipeline, each with a sync of its own so that one failing
    // does not stop the others on the server; the versions go first, taken before the rows.
    void readTables(const QStringList& tables, bool askVersions, const OpenedTable& each) {
        m_connection->requireConnected();
        PGconn* conn = m_connection->get();
        if (!PQenterPipelineMode(conn)) m_connection->fail(nullptr);
        if (askVersions) send(conn, kVersionsSql);
        for (const QString& table : tables)
            send(conn, PgTable::rowsSql(table).constData());
        m_connection->flush();
        m_pending = (askVersions ? 1 : 0) + tables.size();
        try {
            readPipelined(tables, askVersions, each);
        } catch (...) {
            // Whatever stopped the reading (the receiver of a table included), the connection
            // leaves the pipeline with nothing unread: a statement sent into a pipeline that is
            // never synced would wait for its result until the silence ends the connection.
            if (m_connection->connected()) {
                try {
                    while (m_pending > 0)
                        PQclear(pipelined());
                    leavePipeline();
                } catch (const EngineError&) {
                    // The first failure is the one told.
                }
            }
            throw;
        }
    }

    void readPipelined(const QStringList& tables, bool askVersions, const OpenedTable& each) {
        std::vector<std::optional<qint64>> versions(size_t(tables.size()));
        if (askVersions) {
            PGresult* result = pipelined();
            if (PQresultStatus(result) == PGRES_TUPLES_OK) {
                versionsFrom(result, tables, versions);
                PQclear(result);
            } else {
                const std::exception_ptr failure = m_connection->failure(result);
                if (!m_connection->connected()) std::rethrow_exception(failure);
                m_noVersions = true;
            }
        }
        for (qsizetype t = 0; t < tables.size(); ++t) {
            PGresult* rows = pipelined();
            if (PQresultStatus(rows) != PGRES_TUPLES_OK) {
                const bool noId = QByteArray(PQresultErrorField(rows, PG_DIAG_SQLSTATE)) == "42703";
                const std::exception_ptr failure = m_connection->failure(rows);
                if (!m_connection->connected()) std::rethrow_exception(failure);
                // The rest is read to its end, so that the connection is free again.
                while (m_pending > 0)
                    PQclear(pipelined());
                leavePipeline();
                if (noId) throw PgTable::noIdColumn(tables[t]);
                std::rethrow_exception(failure);
            }
            const Result read = wrap(rows);
            each(std::make_unique<PgTable>(m_connection, tables[t], read.get()), versions[size_t(t)]);
        }
        leavePipeline();
    }

    void send(PGconn* conn, const char* sql) {
        if (!PQsendQueryParams(conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) || !PQpipelineSync(conn))
            m_connection->fail(nullptr);
    }

    // The result of the next statement of the pipeline, past the end of its part.
    PGresult* pipelined() {
        --m_pending;
        PGresult* result = m_connection->next();
        if (!result) m_connection->fail(nullptr);
        while (PGresult* more = m_connection->next())
            PQclear(more);
        PGresult* sync = m_connection->next();
        const bool synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
        PQclear(sync);
        if (!synced) {
            PQclear(result);
            m_connection->fail(nullptr);
        }
        return result;
    }

    void leavePipeline() {
        if (!PQexitPipelineMode(m_connection->get())) m_connection->fail(nullptr);
    }

    static void versionsFrom(const PGresult* result, const QStringList& tables,
                             std::vector<std::optional<qint64>>& versions) {
        for (int r = 0; r < PQntuples(result); ++r) {
            const qsizetype t = tables.indexOf(QString::fromUtf8(PQgetvalue(result, r, 0)));
            if (t >= 0) versions[size_t(t)] = QByteArray(PQgetvalue(result, r, 1)).toLongLong();
        }
    }

    std::shared_ptr<PgConnection> m_connection;
    bool m_noVersions = false; // the server has no versions table (or lets us not read it)
    qsizetype m_pending = 0;   // statements of the pipeline whose results are not read yet
};

} // namespace

std::unique_ptr<Engine> openPgCatalogue(const QString& conninfo) {
    // The shop's string may set its own timeout; a server that can't be reached must not keep the
    // window waiting long. Texts always travel as UTF-8.
    const QByteArray info = conninfo.toUtf8();
    // libpq's own word on a string it can't read may quote a piece of it, password and all.
    char* parseError = nullptr;
    PQconninfoOption* parsed = PQconninfoParse(info.constData(), &parseError);
    PQfreemem(parseError);
    if (!parsed)
        throw EngineError(
            EngineError::Kind::Failed,
            QStringLiteral("Katalog sunucusunun bağlantı dizesi okunamadı; \"host=… dbname=… user=…\" "
                           "ya da \"postgresql://kullanıcı@sunucu/veritabanı\" biçiminde olmalı"),
            QStringLiteral("invalid connection string"));
    // A row another PC keeps locked makes a change wait a few seconds at most, then fail as the
    // file's lock does. The shop's own options (or PGOPTIONS) come after ours, so they are kept
    // and a lock_timeout of their own still wins.
    QByteArray options = QByteArrayLiteral("-c lock_timeout=5000");
    QByteArray ownOptions = qgetenv("PGOPTIONS");
    for (const PQconninfoOption* option = parsed; option->keyword; ++option)
        if (std::strcmp(option->keyword, "options") == 0 && option->val) ownOptions = option->val;
    PQconninfoFree(parsed);
    if (!ownOptions.trimmed().isEmpty()) options += ' ' + ownOptions;
    // Keywords before the string are defaults it may set itself (the time to connect, keepalives
    // that find a silent network within seconds, and how long sent data may go unanswered);
    // those after it win over its own: the options go after it.
    const char* keys[] = {"connect_timeout",
                          "keepalives",
                          "keepalives_idle",
                          "keepalives_interval",
                          "keepalives_count",
                          "tcp_user_timeout",
                          "application_name",
                          "dbname",
                          "options",
                          "client_encoding",
                          nullptr};
    const char* values[] = {
        "5", "1", "5", "5", "3", "20000", "Teklifo", info.constData(), options.constData(), "UTF8", nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    if (!conn)
        throw EngineError(EngineError::Kind::Failed,
                          QStringLiteral("Katalog sunucusuna bağlanılamadı: bellek yetersiz"),
                          QStringLiteral("out of memory"));
    // The server's notices (a shutdown announced, say) are not the user's business; errors are.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    auto connection = std::make_shared<PgConnection>(conn);
    if (!connection->connected()) {
        const QString reason = reasonText(PQerrorMessage(conn));
        throw EngineError(EngineError::Kind::Failed,
                          QStringLiteral("Katalog sunucusuna bağlanılamadı: %1").arg(reason), reason);
    }
    return std::make_unique<PgEngine>(std::move(connection));
}

bool conninfoHasPassword(const QString& conninfo) {
    const QByteArray info = conninfo.toUtf8();
    PQconninfoOption* parsed = PQconninfoParse(info.constData(), nullptr);
    // A string libpq can't read is never used; what it holds is not known, so it is taken as a
    // password.
    if (!parsed) return true;
    bool found = false;
    for (const PQconninfoOption* option = parsed; option->keyword; ++option)
        if (std::strcmp(option->keyword, "password") == 0 && option->val && *option->val) found = true;
    PQconninfoFree(parsed);
    return found;
}

QString pgCreateTableSql(const QString& table) {
    // The versions table and its trigger function are made once, with the first table; each
    // table's trigger raises its row in the transaction that changes it, once (a setting local to
    // the transaction remembers it, so an import of many rows costs one raise), and a table made
    // anew raises it too. The function writes as its owner, so a role that may change the tables
    // needs no right on the versions of its own.
    return QStringLiteral(
               "CREATE TABLE IF NOT EXISTS katalog_surum (tablo text PRIMARY KEY, surum bigint NOT NULL); "
               "CREATE OR REPLACE FUNCTION katalog_surum_artir() RETURNS trigger LANGUAGE plpgsql "
               "SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$ BEGIN "
               "IF current_setting('katalog_surum.' || TG_TABLE_NAME, true) IS DISTINCT FROM 'on' THEN "
               "PERFORM set_config('katalog_surum.' || TG_TABLE_NAME, 'on', true); "
               "EXECUTE format('INSERT INTO %I.katalog_surum AS s (tablo, surum) VALUES ($1, 1) "
               "ON CONFLICT (tablo) DO UPDATE SET surum = s.surum + 1', TG_TABLE_SCHEMA) USING "
               "TG_TABLE_NAME; END IF; RETURN NULL; END $f$; "
               "CREATE TABLE %1 (id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, parca text, "
               "fiyat double precision); "
               "CREATE TRIGGER katalog_surum AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %1 "
               "FOR EACH STATEMENT EXECUTE FUNCTION katalog_surum_artir(); "
               "INSERT INTO katalog_surum AS s (tablo, surum) VALUES ('%1', 1) "
               "ON CONFLICT (tablo) DO UPDATE SET surum = s.surum + 1")
        .arg(table);
}

QString pgSetting(Engine& engine, const char* keyword) {
    auto* pg = dynamic_cast<PgEngine*>(&engine);
    if (!pg || !pg->connection()) return {};
    QString value;
    PQconninfoOption* options = PQconninfo(pg->connection());
    for (const PQconninfoOption* option = options; option && option->keyword; ++option)
        if (std::strcmp(option->keyword, keyword) == 0 && option->val) value = QString::fromUtf8(option->val);
    PQconninfoFree(options);
    return value;
}

} // namespace teklifo
