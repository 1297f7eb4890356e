#include "catalogue/SqlCipherEngine.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <sqlite3.h>
#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif

namespace teklifo {

namespace {

QString lastError(sqlite3* db) {
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("bellek yetersiz");
}

// Qt's own code leaves the upper halves of AVX-512's registers 16 to 31 in use (a new thread
// inherits them), and while they are, every SSE instruction after them pays a penalty:
// SQLCipher's key derivation, page encryption and decryption (SHA-1 and AES in OpenSSL) ran at
// half speed. Zeroing them before SQLCipher's work gives it its full speed; it costs a few
// cycles.
void clearWideRegisters() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (!__builtin_cpu_supports("avx512f")) return;
    asm volatile("vpxord %%zmm16, %%zmm16, %%zmm16\n\tvpxord %%zmm17, %%zmm17, %%zmm17\n\t"
                 "vpxord %%zmm18, %%zmm18, %%zmm18\n\tvpxord %%zmm19, %%zmm19, %%zmm19\n\t"
                 "vpxord %%zmm20, %%zmm20, %%zmm20\n\tvpxord %%zmm21, %%zmm21, %%zmm21\n\t"
                 "vpxord %%zmm22, %%zmm22, %%zmm22\n\tvpxord %%zmm23, %%zmm23, %%zmm23\n\t"
                 "vpxord %%zmm24, %%zmm24, %%zmm24\n\tvpxord %%zmm25, %%zmm25, %%zmm25\n\t"
                 "vpxord %%zmm26, %%zmm26, %%zmm26\n\tvpxord %%zmm27, %%zmm27, %%zmm27\n\t"
                 "vpxord %%zmm28, %%zmm28, %%zmm28\n\tvpxord %%zmm29, %%zmm29, %%zmm29\n\t"
                 "vpxord %%zmm30, %%zmm30, %%zmm30\n\tvpxord %%zmm31, %%zmm31, %%zmm31\n\t"
                 "vzeroupper" ::
                     : "memory");
#endif
}

// The user's sentence for what SQLite's result code says happened; SQLite's own words follow
// it as the reason. Empty for a code that needs none (the reason is then the message).
QString causeOf(int rc) {
    switch (rc & 0xFF) {
    case SQLITE_FULL:
        return QStringLiteral("Disk dolu; değişiklik yazılamadı, katalog olduğu gibi kaldı");
    case SQLITE_IOERR:
        return QStringLiteral("Disk okunurken ya da diske yazılırken bir giriş/çıkış hatası oldu");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Veritabanı başka bir işlem tarafından kilitli");
    case SQLITE_READONLY:
        return QStringLiteral("Katalog salt okunur: dosyaya, yanındaki günlük dosyalarına ya da klasörüne "
                              "yazma izni yok");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Katalog dosyası ya da yanındaki günlük dosyası açılamadı");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Katalog dosyasına erişim izni yok");
    case SQLITE_CORRUPT:
        return QStringLiteral("Katalog dosyası bozuk");
    case SQLITE_NOMEM:
        return QStringLiteral("Bellek yetersiz");
    default:
        return {};
    }
}

QString withReason(const QString& sentence, const QString& reason) {
    return sentence.isEmpty() ? reason : QStringLiteral("%1 (sebep: %2)").arg(sentence, reason);
}

// Which of the file, its companions and its folder refused this user, where SQLite's code alone
// can't tell; empty when none did.
QString permissionCause(int rc, const QString& path) {
    const QFileInfo file(path);
    const QString shown = QDir::toNativeSeparators(file.absoluteFilePath());
    if (file.exists() && !file.isReadable())
        return QStringLiteral("Bu kullanıcının katalog dosyasını okuma izni yok: %1").arg(shown);
    const int primary = rc & 0xFF;
    if (primary != SQLITE_READONLY && primary != SQLITE_CANTOPEN && primary != SQLITE_PERM) return {};
    if (file.exists() && !file.isWritable())
        return QStringLiteral("Katalog dosyası salt okunur, bu kullanıcının ona yazma izni yok: %1")
            .arg(shown);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QFileInfo companion(path + QLatin1String(suffix));
        if (companion.exists() && (!companion.isReadable() || !companion.isWritable()))
            return QStringLiteral(
                       "Kataloğun yanındaki '%1' dosyası başka bir kullanıcıya ait ya da salt okunur; onu "
                       "açık tutan programlar kapanınca yeniden deneyin")
                .arg(QDir::toNativeSeparators(companion.absoluteFilePath()));
    }
    if (!QFileInfo(file.absolutePath()).isWritable())
        return QStringLiteral("Katalog klasörüne yazma izni yok; katalog, günlük dosyalarını yanına "
                              "yazabilmelidir: %1")
            .arg(QDir::toNativeSeparators(file.absolutePath()));
    return {};
}

// The message of a failure of the connection db: the permission that refused, or the sentence of
// the code, with SQLite's words as the reason.
QString describe(sqlite3* db, int rc, const QString& reason) {
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    const QString cause = name && *name ? permissionCause(rc, QFile::decodeName(name)) : QString();
    return withReason(cause.isEmpty() ? causeOf(rc) : cause, reason);
}

EngineError::Kind kindOf(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? EngineError::Kind::Busy
                                                              : EngineError::Kind::Failed;
}

[[noreturn]] void fail(sqlite3* db) {
    const QString reason = lastError(db);
    const int rc = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    throw EngineError(kindOf(rc), describe(db, rc, reason), reason);
}

QString quoted(const QString& identifier) {
    QString q = identifier;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

void execOn(sqlite3* db, const char* sql) {
    clearWideRegisters();
    char* error = nullptr;
    if (const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error); rc != SQLITE_OK) {
        const QString reason = error ? QString::fromUtf8(error) : lastError(db);
        sqlite3_free(error);
        throw EngineError(kindOf(rc), describe(db, rc, reason), reason);
    }
}

// A value of the current row: its text or bytes kept in texts, or, without texts, pointing into
// the statement until it steps on.
Cell cellAt(sqlite3_stmt* stmt, int column, TextStore* texts) {
    // The value is looked up once and read through the value functions, which skip the checks
    // every column function repeats; the connection is used by one thread at a time.
    sqlite3_value* value = sqlite3_column_value(stmt, column);
    Cell cell;
    switch (const int type = sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        cell.type = Cell::Type::Integer;
        cell.integer = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT:
        cell.type = Cell::Type::Real;
        cell.real = sqlite3_value_double(value);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const bool text = type == SQLITE_TEXT;
        const auto* data = text ? reinterpret_cast<const char*>(sqlite3_value_text(value))
                                : static_cast<const char*>(sqlite3_value_blob(value));
        const Utf8Text bytes{data, sqlite3_value_bytes(value)};
        cell = Cell::text(texts ? texts->add(bytes.bytes()) : bytes,
                          text ? Cell::Type::Text : Cell::Type::Bytes);
        break;
    }
    default:
        break;
    }
    return cell;
}

// A prepared statement, finalized with its owner. Using the handle after the connection closed
// is safe: sqlite3_close_v2 keeps it until the last statement goes.
class Prepared {
public:
    Prepared(sqlite3* db, const QString& sql) : m_db(db) {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
            fail(db);
    }
    ~Prepared() { sqlite3_finalize(m_stmt); }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    sqlite3_stmt* get() const { return m_stmt; }

    void bind(int index, const QVariant& value) {
        int rc;
        if (value.isNull() || !value.isValid()) {
            rc = sqlite3_bind_null(m_stmt, index);
        } else {
            switch (value.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                         SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray utf8 = value.toString().toUtf8();
                rc = sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            }
        }
        if (rc != SQLITE_OK) fail(m_db);
    }

    void bindAll(const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i)
            bind(i + 1, values[i]);
    }

    bool step() {
        clearWideRegisters();
        return nextRow();
    }

    // A step without clearing the registers first, for a loop over many rows that did so once.
    bool nextRow() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        const QString reason = lastError(m_db);
        const int code = sqlite3_extended_errcode(m_db);
        sqlite3_reset(m_stmt);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            throw EngineError(EngineError::Kind::Busy,
                              QStringLiteral("Veritabanı başka bir işlem tarafından kilitli: %1").arg(reason),
                              reason);
        throw EngineError(kindOf(code), describe(m_db, code, reason), reason);
    }

    void reset() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }

    QVariant column(int column) const { return cellValue(cellAt(m_stmt, column, nullptr)); }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

class SqlCipherStatement : public EngineStatement {
public:
    SqlCipherStatement(sqlite3* db, const QString& sql) : m_prepared(db, sql) {}
    void bind(int index, const QVariant& value) override { m_prepared.bind(index, value); }
    bool step() override { return m_prepared.step(); }
    void reset() override { m_prepared.reset(); }
    int columnCount() const override { return sqlite3_column_count(m_prepared.get()); }
    QString columnName(int column) const override {
        return QString::fromUtf8(sqlite3_column_name(m_prepared.get(), column));
    }
    QVariant column(int column) const override { return m_prepared.column(column); }

private:
    Prepared m_prepared;
};

bool numericAffinity(const QString& declared) {
    const QString t = declared.toUpper();
    return t.contains(QStringLiteral("INT")) || t.contains(QStringLiteral("REAL")) ||
           t.contains(QStringLiteral("FLOA")) || t.contains(QStringLiteral("DOUB")) ||
           t.contains(QStringLiteral("NUM")) || t.contains(QStringLiteral("DEC")) ||
           t.contains(QStringLiteral("MONEY")) || t.contains(QStringLiteral("CURRENCY"));
}

// Rows are identified by their rowid; "SELECT rowid, *" keeps the table's own column order.
class SqlCipherTable : public EngineTable {
    static constexpr size_t SampleRows = 256;

public:
    SqlCipherTable(sqlite3* db, const QString& table) : m_db(db), m_table(quoted(table)) {
        Prepared st(db, QStringLiteral("SELECT rowid, * FROM %1").arg(m_table));
        const int columns = sqlite3_column_count(st.get());
        for (int c = 1; c < columns; ++c)
            m_fields << QString::fromUtf8(sqlite3_column_name(st.get(), c));
        m_rows.columns = columns - 1;
        TextStore& texts = *m_rows.texts;
        sqlite3_stmt* raw = st.get();
        // Room for the rows at once: growing the arrays step by step copies them and touches
        // twice the memory. The largest rowid is found without reading the table and is the row
        // count unless rows were deleted; too much room is given back below.
        const size_t expected = size_t(std::clamp<qint64>(largestRowid(), 0, 10'000'000));
        roomFor([&] {
            m_rows.ids.reserve(expected);
            m_rows.cells.reserve(expected * size_t(m_rows.columns));
        });
        // Texts go into the store as the file holds them, UTF-8: no conversion, no allocation
        // a row.
        clearWideRegisters();
        while (st.nextRow()) {
            m_rows.ids.push_back(sqlite3_column_int64(raw, 0));
            for (int c = 1; c < columns; ++c)
                m_rows.cells.push_back(cellAt(raw, c, &texts));
            // The first rows tell how long a text is: room for the rest in one piece.
            if (m_rows.ids.size() == SampleRows && expected > 2 * SampleRows)
                roomFor([&] {
                    texts.reserve(texts.size() / qsizetype(SampleRows) * qsizetype(expected - SampleRows) *
                                  21 / 20);
                });
        }
        if (m_rows.ids.capacity() > 2 * m_rows.ids.size() + 64) {
            m_rows.ids.shrink_to_fit();
            m_rows.cells.shrink_to_fit();
        }
        // A column without a declared type is numeric only when it is the price.
        Prepared info(db, QStringLiteral("PRAGMA table_info(%1)").arg(m_table));
        m_numeric.assign(m_fields.size(), false);
        while (info.step()) {
            const QString name = info.column(1).toString();
            const QString type = info.column(2).toString();
            for (int i = 0; i < m_fields.size(); ++i)
                if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
                    m_numeric[i] = type.isEmpty()
                                       ? name.compare(QStringLiteral("FIYAT"), Qt::CaseInsensitive) == 0
                                       : numericAffinity(type);
        }
    }

    const QStringList& fields() const override { return m_fields; }
    const std::vector<bool>& numericFields() const override { return m_numeric; }
    RowSet takeRows() override { return std::move(m_rows); }

private:
    // Room made ahead only spares work: where the system refuses it, the rows find room as they come.
    template <typename Make> static void roomFor(Make make) {
        try {
            make();
        } catch (const std::bad_alloc&) {
        }
    }

    qint64 largestRowid() const {
        Prepared st(m_db, QStringLiteral("SELECT max(rowid) FROM %1").arg(m_table));
        return st.step() ? sqlite3_column_int64(st.get(), 0) : 0;
    }

public:
    StoredRow insert(const std::vector<QVariant>& values) override {
        QStringList columns;
        QVariantList params;
        for (int i = 0; i < m_fields.size(); ++i) {
            if (!values[i].isNull()) {
                columns << quoted(m_fields[i]);
                params << values[i];
            }
        }
        QString sql = QStringLiteral("INSERT INTO %1").arg(m_table);
        if (columns.isEmpty())
            sql += QStringLiteral(" DEFAULT VALUES");
        else
            sql += QStringLiteral(" (%1) VALUES (%2)")
                       .arg(columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u','));
        Prepared st(m_db, sql);
        st.bindAll(params);
        st.step();
        return readRow(sqlite3_last_insert_rowid(m_db));
    }

    Outcome update(const StoredRow& read, const std::vector<std::pair<int, QVariant>>& changes,
                   StoredRow& stored) override {
        QStringList sets;
        QVariantList params;
        for (const auto& [field, value] : changes) {
            sets << QStringLiteral("%1 = ?").arg(quoted(m_fields[field]));
            params << value;
        }
        Prepared st(m_db, QStringLiteral("UPDATE %1 SET %2").arg(m_table, sets.join(QStringLiteral(", "))) +
                              whereRowMatches());
        matchParams(read, params);
        st.bindAll(params);
        st.step();
        if (sqlite3_changes(m_db) != 1) return Outcome::Conflict;
        stored = readRow(read.id);
        return Outcome::Done;
    }

    Outcome remove(const StoredRow& read) override {
        // Emptying a category deletes row after row: the statement is prepared once per opening.
        if (!m_delete)
            m_delete = std::make_unique<Prepared>(m_db, QStringLiteral("DELETE FROM %1").arg(m_table) +
                                                            whereRowMatches());
        QVariantList params;
        matchParams(read, params);
        m_delete->reset();
        m_delete->bindAll(params);
        m_delete->step();
        return sqlite3_changes(m_db) == 1 ? Outcome::Done : Outcome::Conflict;
    }

private:
    // The row only while it still holds every value read: a row changed by another process
    // is left alone instead of overwritten.
    QString whereRowMatches() const {
        QString where = QStringLiteral(" WHERE rowid = ?");
        for (const QString& field : m_fields)
            where += QStringLiteral(" AND %1 IS ?").arg(quoted(field));
        return where;
    }

    static void matchParams(const StoredRow& row, QVariantList& params) {
        params.reserve(params.size() + 1 + qsizetype(row.values.size()));
        params << row.id;
        for (const QVariant& value : row.values)
            params << value;
    }

    StoredRow readRow(qint64 rowid) const {
        Prepared st(m_db, QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = ?").arg(m_table));
        st.bind(1, rowid);
        StoredRow row;
        row.id = rowid;
        if (st.step()) {
            const int columns = sqlite3_column_count(st.get());
            row.values.reserve(columns - 1);
            for (int c = 1; c < columns; ++c)
                row.values.push_back(st.column(c));
        }
        return row;
    }

    sqlite3* m_db;
    QString m_table; // quoted
    QStringList m_fields;
    std::vector<bool> m_numeric;
    RowSet m_rows;
    std::unique_ptr<Prepared> m_delete;
};

class SqlCipherEngine : public Engine {
public:
    explicit SqlCipherEngine(sqlite3* db) : m_db(db) {}
    ~SqlCipherEngine() override { sqlite3_close_v2(m_db); }

    bool connected() const override { return true; }
    void exec(const QString& sql) override { execOn(m_db, sql.toUtf8().constData()); }
    std::unique_ptr<EngineStatement> prepare(const QString& sql) override {
        return std::make_unique<SqlCipherStatement>(m_db, sql);
    }
    // Taking the write lock at once: a transaction never fails halfway for want of it.
    void begin() override { execOn(m_db, "BEGIN IMMEDIATE"); }
    void commit() override { execOn(m_db, "COMMIT"); }
    // A commit or rollback that met a failing disk leaves the file's journal behind; the next read
    // plays it back when the disk lets it, so the file holds nothing of what failed.
    void rollback() noexcept override {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }

    QStringList columnsOf(const QString& table) override {
        Prepared info(m_db, QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
        QStringList columns;
        while (info.step())
            columns << info.column(1).toString();
        return columns;
    }

    QString rowOrder() const override { return QStringLiteral("rowid"); }

    void createCategoryTable(const QString& table) override {
        exec(QStringLiteral("CREATE TABLE %1 (PARCA TEXT, FIYAT REAL)").arg(quoted(table)));
    }

    std::unique_ptr<EngineTable> openTable(const QString& table) override {
        return std::make_unique<SqlCipherTable>(m_db, table);
    }

    std::optional<qint64> dataVersion() override {
        Prepared st(m_db, QStringLiteral("PRAGMA data_version"));
        if (!st.step()) return std::nullopt;
        return sqlite3_column_int64(st.get(), 0);
    }

private:
    sqlite3* m_db;
};

int cipherMajorVersion(sqlite3* db) {
    int major = 0;
    sqlite3_exec(
        db, "PRAGMA cipher_version",
        [](void* out, int, char** values, char**) {
            if (values && values[0])
                *static_cast<int*>(out) = QString::fromUtf8(values[0]).section(u'.', 0, 0).toInt();
            return 0;
        },
        &major, nullptr);
    return major;
}

// Why a catalogue could not be opened: the permission that refused, or the sentence of the code.
QString openingMessage(int rc, const QString& path, const QString& reason) {
    QString cause = permissionCause(rc, path);
    if (cause.isEmpty()) cause = causeOf(rc);
    if (cause.isEmpty()) cause = QStringLiteral("Dosya açılamadı");
    return QStringLiteral("Veritabanı açılamadı: %1. %2 (sebep: %3)")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), cause, reason);
}

sqlite3* openHandle(const QString& path, const QString& password, bool create) {
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (!create && !QFileInfo(path).isFile())
        throw DatabaseError(QStringLiteral("Veritabanı dosyası bulunamadı: %1").arg(shown));
    // SQLite takes an empty file for a new database and would write one into it.
    if (!create && QFileInfo(path).size() == 0)
        throw EngineError(
            EngineError::Kind::NotACatalogue,
            QStringLiteral("Veritabanı açılamadı; dosya boş, bir katalog veritabanı değil: %1").arg(shown),
            QStringLiteral("empty file"));
    sqlite3* db = nullptr;
    // A connection is used by one thread only: no mutex around every column read.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    if (const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
        rc != SQLITE_OK) {
        const QString reason = lastError(db);
        sqlite3_close(db);
        throw EngineError(kindOf(rc), openingMessage(rc, path, reason), reason);
    }
    const QByteArray key = password.toUtf8();
    sqlite3_key(db, key.constData(), int(key.size()));
    // A catalogue made under SQLCipher 3 settings opens under later versions too.
    if (cipherMajorVersion(db) >= 4)
        sqlite3_exec(db, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, 5000);
    // Reading the schema is the first read of the file: a wrong password, or a file that is no
    // such database, fails here.
    char* error = nullptr;
    clearWideRegisters(); // the key is derived here
    if (const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &error);
        rc != SQLITE_OK) {
        const QString reason = error ? QString::fromUtf8(error) : lastError(db);
        sqlite3_free(error);
        sqlite3_close(db);
        if ((rc & 0xFF) == SQLITE_NOTADB)
            throw EngineError(
                EngineError::Kind::NotACatalogue,
                QStringLiteral("Veritabanı açılamadı (%1); parola yanlış ya da dosya bir katalog "
                               "veritabanı değil: %2")
                    .arg(reason, shown),
                reason);
        throw EngineError(kindOf(rc), openingMessage(rc, path, reason), reason);
    }
    return db;
}

} // namespace

std::unique_ptr<Engine> openSqlCipherFile(const QString& path, const QString& password, bool create) {
    return std::make_unique<SqlCipherEngine>(openHandle(path, password, create));
}

bool isNetworkFileSystemType(quint64 type) {
    switch (type) {
    case 0x6969:     // NFS
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x65735546: // FUSE: sshfs and the like
    case 0x73757245: // Coda
    case 0x5346414F: // AFS
    case 0x00C36400: // Ceph
    case 0x01021997: // 9P
    case 0x564C:     // NCP
        return true;
    default:
        return false;
    }
}

bool isOnNetworkFileSystem(const QString& path) {
#ifdef Q_OS_LINUX
    struct statfs info {};
    const QByteArray name = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::statfs(name.constData(), &info) == 0 && isNetworkFileSystemType(quint64(info.f_type));
#else
    Q_UNUSED(path);
    return false;
#endif
}

std::unique_ptr<Engine> openSqlCipherCatalogue(const QString& path, const QString& password) {
    sqlite3* db = openHandle(path, password, false);
    // Each change is its own small transaction; the write-ahead log keeps them quick and still
    // survives a crash of the program. A read-only file stays in its own journal mode. The log
    // needs shared memory between the programs, which a network share can't give: there the
    // file keeps (or goes back to) a rollback journal.
    sqlite3_exec(db,
                 isOnNetworkFileSystem(path) ? "PRAGMA journal_mode = DELETE" : "PRAGMA journal_mode = WAL",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    return std::make_unique<SqlCipherEngine>(db);
}

} // namespace teklifo
