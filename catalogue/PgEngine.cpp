#include "catalogue/PgEngine.h"

#include <QByteArrayList>
#include <QLocale>
#include <cstring>
#include <libpq-fe.h>
#include <map>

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

// One live connection, shared by the engine and the tables opened on it: a table opened before
// the connection was made anew keeps the old one, whose statements fail as lost.
class PgConnection {
public:
    explicit PgConnection(PGconn* conn) : m_conn(conn) {}
    ~PgConnection() { PQfinish(m_conn); }
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    PGconn* get() const { return m_conn; }
    bool connected() const { return !m_lost && PQstatus(m_conn) == CONNECTION_OK; }

    // A name for a statement prepared on this connection, unique for its lifetime.
    QByteArray statementName() { return "teklifo_" + QByteArray::number(++m_statements); }

    // Throws for a failed result, telling a lost connection and a lock held too long from a
    // refused statement. The server's own sentence is the reason, without its context lines.
    [[noreturn]] void fail(PGresult* result) {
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
            throw EngineError(EngineError::Kind::ConnectionLost,
                              QStringLiteral("Katalog sunucusuyla bağlantı koptu: %1").arg(reason), reason);
        if (state == "55P03")
            throw EngineError(EngineError::Kind::Busy,
                              QStringLiteral("Veritabanı başka bir işlem tarafından kilitli: %1").arg(reason),
                              reason);
        throw EngineError(EngineError::Kind::Failed, reason, reason);
    }

    // Takes a result and throws unless the statement did what it was sent for.
    PGresult* check(PGresult* result) {
        const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result);
        return result;
    }

private:
    PGconn* m_conn;
    quint64 m_statements = 0;
    bool m_lost = false;
};

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

Result wrap(PGresult* result) {
    return Result(result, &PQclear);
}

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
            m_result.reset(
                m_connection->check(PQexecParams(m_connection->get(), m_sql.constData(), params.count(),
                                                 nullptr, params.values(), nullptr, nullptr, 0)));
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
    PgTable(std::shared_ptr<PgConnection> connection, const QString& table)
        : m_connection(std::move(connection)), m_table(quoted(table)) {
        const Result columns = wrap(m_connection->check(
            PQexec(m_connection->get(),
                   QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(m_table).toUtf8().constData())));
        int idColumn = -1;
        for (int c = 0; c < PQnfields(columns.get()); ++c) {
            const QString name = QString::fromUtf8(PQfname(columns.get(), c));
            if (name == QLatin1String("id")) {
                idColumn = c;
                continue;
            }
            m_fields << name;
            m_numeric.push_back(isNumericType(PQftype(columns.get(), c)));
        }
        if (idColumn < 0)
            throw EngineError(EngineError::Kind::Failed,
                              QStringLiteral("%1 tablosunda id sütunu yok").arg(table),
                              QStringLiteral("no id column"));
        QStringList columnList{QStringLiteral("id")};
        for (const QString& field : m_fields)
            columnList << quoted(field);
        m_columns = columnList.join(QStringLiteral(", "));
        // The snapshot in the order rows came in, as the file keeps them.
        const Result rows = wrap(m_connection->check(PQexec(
            m_connection->get(),
            QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(m_columns, m_table).toUtf8().constData())));
        const int count = PQntuples(rows.get());
        const int columnCount = PQnfields(rows.get());
        m_rows.columns = columnCount - 1;
        m_rows.ids.reserve(size_t(count));
        m_rows.cells.reserve(size_t(count) * size_t(m_rows.columns));
        for (int r = 0; r < count; ++r) {
            m_rows.ids.push_back(QByteArray(PQgetvalue(rows.get(), r, 0)).toLongLong());
            for (int c = 1; c < columnCount; ++c)
                m_rows.cells.push_back(cellAt(rows.get(), r, c, m_rows.texts.get()));
        }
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
        const Result done = wrap(m_connection->check(
            PQprepare(m_connection->get(), name.constData(), sql.toUtf8().constData(), 0, nullptr)));
        return name;
    }

    Result run(const QByteArray& statement, const std::vector<QVariant>& values) const {
        const Params params(values);
        return wrap(
            m_connection->check(PQexecPrepared(m_connection->get(), statement.constData(), params.count(),
                                               params.values(), nullptr, nullptr, 0)));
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
    RowSet m_rows;
    // Statements by the columns they set.
    std::map<std::vector<int>, QByteArray> m_inserts;
    std::map<std::vector<int>, QByteArray> m_updates;
    QByteArray m_delete;
};

class PgEngine : public Engine {
public:
    explicit PgEngine(std::shared_ptr<PgConnection> connection) : m_connection(std::move(connection)) {}

    bool connected() const override { return m_connection->connected(); }
    bool isServer() const override { return true; }
    void exec(const QString& sql) override {
        wrap(m_connection->check(PQexec(m_connection->get(), sql.toUtf8().constData())));
    }
    std::unique_ptr<EngineStatement> prepare(const QString& sql) override {
        return std::make_unique<PgStatement>(m_connection, sql);
    }
    void begin() override { exec(QStringLiteral("BEGIN")); }
    void commit() override { exec(QStringLiteral("COMMIT")); }
    void rollback() noexcept override { PQclear(PQexec(m_connection->get(), "ROLLBACK")); }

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
        return std::make_unique<PgTable>(m_connection, table);
    }

private:
    std::shared_ptr<PgConnection> m_connection;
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
    // Keywords later in the list win over the string's own: the options go after it.
    const char* keys[] = {"connect_timeout", "application_name", "dbname",
                          "options",         "client_encoding",  nullptr};
    const char* values[] = {"5", "Teklifo", info.constData(), options.constData(), "UTF8", nullptr};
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
    return QStringLiteral(
               "CREATE TABLE %1 (id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, parca text, "
               "fiyat double precision)")
        .arg(table);
}

} // namespace teklifo
