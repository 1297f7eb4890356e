/*
 * Moves a catalogue's nineteen category tables and its quotation-archive tables between a live
 * catalogue (a SQLCipher file or a PostgreSQL server) and a SQLCipher backup file, in both
 * directions. File-to-file work attaches the other file to the catalogue's own connection as the
 * schema yedek, so that one statement or one transaction sees both files. Server work keeps two
 * connections and moves rows with copyRows, using one reused INSERT per table. Each copy or
 * restore runs inside a Begun or Transaction that rolls back when it is left by an exception, so
 * an early end leaves the written side unchanged. summaryIn counts what a file holds, for the
 * BackupSummary that callers return.
 */
#include "catalogue/BackupTables.h"

#include "catalogue/Categories.h"
#include "catalogue/Connection.h"
#include "text/Errors.h"

#include <QDir>

#include <algorithm>

namespace teklifo::backup {

namespace {

// Doubles any quote inside the name and wraps it in quotes, so a"b becomes "a""b". Table and
// column names spliced into SQL go through it, so mixed case and odd characters survive.
QString quoted(const QString& identifier) {
    QString q = identifier;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString tableOf(const PartCategory& c) {
    return QString::fromLatin1(c.table);
}

// Matches ignoring case, so "ISLEMCI" and "islemci" both count as the first category's table.
bool isCategoryTable(const QString& table) {
    return std::any_of(Categories.begin(), Categories.end(), [&](const PartCategory& c) {
        return table.compare(tableOf(c), Qt::CaseInsensitive) == 0;
    });
}

// Binds params from position 1, then gathers the first column of every row as text. The list is
// empty when no row comes back.
QStringList column0(const Connection& db, const QString& sql, const QVariantList& params = {}) {
    Statement st(db, sql);
    st.bindAll(params);
    QStringList values;
    while (st.step())
        values << st.column(0).toString();
    return values;
}

// table is spliced in as given, so it must already be quoted and, where needed, qualified by
// schema; summaryIn passes for example yedek."ram".
qint64 countRows(const Connection& db, const QString& table) {
    Statement st(db, QStringLiteral("SELECT count(*) FROM %1").arg(table));
    st.step();
    return st.column(0).toLongLong();
}

// The backup file attached to a file catalogue's connection under the name yedek, with the
// catalogue's key; SQLCipher 4 would otherwise give the new file its own, newer settings.
class Attached {
public:
    Attached(const Connection& db, const QString& file, const QString& password) : m_db(db) {
        // cipher_version answers for example "4.5.1", and only the part before the first dot, 4,
        // is compared. An engine that returns no row leaves the defaults alone.
        Statement version(db, QStringLiteral("PRAGMA cipher_version"));
        if (version.step() && version.column(0).toString().section(u'.', 0, 0).toInt() >= 4)
            db.exec(QStringLiteral("PRAGMA cipher_default_compatibility = 3"));
        // The path (with native separators) and the key go in as bound parameters, so neither
        // needs quoting.
        Statement attach(db, QStringLiteral("ATTACH DATABASE ? AS yedek KEY ?"));
        attach.bindAll({QDir::toNativeSeparators(file), password});
        attach.step();
    }
    // The error is swallowed so that unwinding from another error never throws a second one out of
    // a destructor.
    ~Attached() {
        try {
            m_db.exec(QStringLiteral("DETACH DATABASE yedek"));
        } catch (const Error&) {
            // Closing the connection detaches it as well.
        }
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

private:
    const Connection& m_db;
};

// A transaction begun with the statement given (a plain BEGIN only reads until it writes, so
// programs go on writing while a backup reads), rolled back unless committed.
class Begun {
public:
    Begun(const Connection& db, const QString& begin) : m_db(db) { db.exec(begin); }
    // Rolls back through the engine, whatever statement began the transaction (BEGIN or BEGIN
    // IMMEDIATE here).
    ~Begun() {
        if (!m_done) m_db.engine().rollback();
    }
    Begun(const Begun&) = delete;
    Begun& operator=(const Begun&) = delete;
    // m_done is set only after COMMIT returns, so a COMMIT that throws is still rolled back by the
    // destructor.
    void commit() {
        m_db.exec(QStringLiteral("COMMIT"));
        m_done = true;
    }

private:
    const Connection& m_db;
    bool m_done = false;
};

// The tables of a file catalogue other than SQLite's own.
QStringList fileTables(const Connection& db, const QString& schema) {
    // The escaped underscore makes the pattern skip only names starting "sqlite_", such as
    // sqlite_sequence. schema is "main" or "yedek" as the callers pass it.
    return column0(db, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name NOT "
                                      "LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name")
                           .arg(schema));
}

// Only category tables add to models, one per row; tables of neither kind count nowhere. Example:
// a backup with the 19 category tables holding 300 rows, plus teklifler and teklif_satirlari,
// gives tables 21 and models 300.
BackupSummary summaryIn(const Connection& db, const QString& schema) {
    BackupSummary summary;
    for (const QString& table : fileTables(db, schema)) {
        if (isCategoryTable(table)) {
            summary.models += countRows(db, schema + u'.' + quoted(table));
            ++summary.tables;
        } else if (isArchiveTable(table)) {
            ++summary.tables;
        }
    }
    return summary;
}

// COLLATE "C" orders the names bytewise whatever the server's locale, so "teklif_satirlari" ('_'
// is 0x5F) comes before "teklifler" ('l' is 0x6C). restoreServerFrom relies on this order.
QStringList serverArchiveTables(const Connection& db) {
    return column0(db, QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                      "current_schema() AND table_type = 'BASE TABLE' AND table_name LIKE "
                                      "'teklif%' ORDER BY table_name COLLATE \"C\""));
}

struct Column {
    QString name;
    QString type;
};

// Gives the columns in declared order, each with data_type as the server names it, such as
// "integer" or "character varying". serverTypeOf keeps such lowercase names unchanged.
QList<Column> serverColumns(const Connection& db, const QString& table) {
    Statement st(db, QStringLiteral("SELECT column_name, data_type FROM information_schema.columns WHERE "
                                    "table_schema = current_schema() AND table_name = ? ORDER BY "
                                    "ordinal_position"));
    st.bind(1, table);
    QList<Column> columns;
    while (st.step())
        columns.append({st.column(0).toString(), st.column(1).toString()});
    return columns;
}

QList<Column> fileColumns(const Connection& db, const QString& table) {
    Statement st(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
    QList<Column> columns;
    while (st.step())
        columns.append({st.column(1).toString(), st.column(2).toString()});
    return columns;
}

// A type the server knows for a column a file declared: the server's own names come back as
// they went (a backup of a server keeps them); SQLite's by their affinity.
QString serverTypeOf(const QString& declared) {
    // Examples: "character varying" is all lowercase and is returned as it is; "INTEGER" gives
    // bigint; "DOUBLE" gives double precision; "DECIMAL(10,2)" gives numeric. An empty or
    // unmatched type such as "VARCHAR(40)" gives text.
    if (!declared.isEmpty() && declared == declared.toLower()) return declared;
    const QString t = declared.toUpper();
    if (t.contains(QStringLiteral("INT"))) return QStringLiteral("bigint");
    if (t.contains(QStringLiteral("REAL")) || t.contains(QStringLiteral("FLOA")) ||
        t.contains(QStringLiteral("DOUB")))
        return QStringLiteral("double precision");
    if (t.contains(QStringLiteral("NUM")) || t.contains(QStringLiteral("DEC")))
        return QStringLiteral("numeric");
    if (t.contains(QStringLiteral("BOOL"))) return QStringLiteral("boolean");
    return QStringLiteral("text");
}

QStringList namesOf(const QList<Column>& columns) {
    QStringList names;
    for (const Column& c : columns)
        names << quoted(c.name);
    return names;
}

// Copies the rows that select gives into table's columns of target, one statement reused.
qint64 copyRows(Statement& select, const Connection& target, const QString& table,
                const QStringList& columns) {
    // Builds for example INSERT INTO "ram" (PARCA,FIYAT) VALUES (?,?). The select's columns are
    // bound by position, so select must return them in the order of columns.
    Statement insert(target, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(quoted(table), columns.join(u','),
                                      QStringList(columns.size(), QStringLiteral("?")).join(u',')));
    qint64 rows = 0;
    while (select.step()) {
        for (int i = 0; i < columns.size(); ++i)
            insert.bind(i + 1, select.column(i));
        insert.step();
        // Resetting lets the same prepared statement run again for the next row. The returned
        // count is the number of rows inserted.
        insert.reset();
        ++rows;
    }
    return rows;
}

// The two columns every category table must have. Server copies and summaryOf deal only with
// these, so other columns of a category table are not carried across.
const QStringList ModelColumns = {QStringLiteral("PARCA"), QStringLiteral("FIYAT")};

} // namespace

bool isArchiveTable(const QString& table) {
    // Case is ignored here, so "Teklifler" counts too.
    return table.startsWith(QStringLiteral("teklif"), Qt::CaseInsensitive);
}

BackupSummary copyFileInto(const QString& file, const QString& password, const QString& target,
                           const Progress& progress) {
    // SQLCipher copies the whole file in one statement: the steps are before and after it.
    reportProgress(progress, 0, 1);
    // Opened without create, so a missing catalogue file fails before anything is attached.
    const Connection db = Connection::openFile(file, password, false);
    const Attached attached(db, target, password);
    // One read transaction: every table as it was at one moment, whatever is written meanwhile.
    Begun reading(db, QStringLiteral("BEGIN"));
    {
        // sqlcipher_export writes every table of main, with its rows, into the attached file under
        // the catalogue's key.
        Statement exported(db, QStringLiteral("SELECT sqlcipher_export('yedek')"));
        exported.step();
    }
    // Read from the copy after the export, so the summary tells what the backup file holds.
    const BackupSummary summary = summaryIn(db, QStringLiteral("yedek"));
    reading.commit();
    reportProgress(progress, 1, 1);
    return summary;
}

BackupSummary copyServerInto(const QString& server, const QString& password, const QString& target,
                             const Progress& progress) {
    const Connection source = Connection::openServer(server);
    // A repeatable-read snapshot: every table is read as of the first query, even while other
    // sessions write.
    Begun snapshot(source, QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    // The backup file is created here (create is true), keyed with password.
    const Connection copy = Connection::openFile(target, password, true);
    Transaction writing(copy);
    BackupSummary summary;
    const QStringList archiveTables = serverArchiveTables(source);
    // Steps are 19 plus the archive tables; before each table, progress hears how many tables are
    // done.
    const qint64 steps = Categories.size() + archiveTables.size();
    reportProgress(progress, 0, steps);
    for (const PartCategory& c : Categories) {
        reportProgress(progress, summary.tables, steps);
        const QString table = tableOf(c);
        // Each category table is created in the file even when the server lacks it, so every
        // backup has all 19, which summaryOf requires.
        copy.engine().createCategoryTable(table);
        ++summary.tables;
        // An empty column list is taken to mean the table is missing on the server, which leaves
        // the new table empty.
        if (source.engine().columnsOf(table).isEmpty()) continue;
        Statement select(source, QStringLiteral("SELECT PARCA, FIYAT FROM %1 ORDER BY %2")
                                     .arg(quoted(table), source.engine().rowOrder()));
        summary.models += copyRows(select, copy, table, ModelColumns);
    }
    for (const QString& table : archiveTables) {
        reportProgress(progress, summary.tables, steps);
        const QList<Column> columns = serverColumns(source, table);
        QStringList declared;
        for (const Column& c : columns)
            declared << quoted(c.name) + u' ' + c.type;
        // The server's type names go in verbatim, since SQLite accepts any type name; serverTypeOf
        // later returns these lowercase names unchanged.
        copy.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table), declared.join(u',')));
        Statement select(source,
                         QStringLiteral("SELECT %1 FROM %2").arg(namesOf(columns).join(u','), quoted(table)));
        copyRows(select, copy, table, namesOf(columns));
        ++summary.tables;
    }
    reportProgress(progress, steps, steps);
    // The file's writes are committed first, then the read-only snapshot is ended.
    writing.commit();
    snapshot.commit();
    return summary;
}

BackupSummary summaryOf(const QString& file, const QString& password) {
    const auto refuse = [&](const QString& why) {
        return Error(
            QStringLiteral("'%1' bir Teklifo yedeği değil: %2").arg(QDir::toNativeSeparators(file), why));
    };
    std::optional<Connection> opened;
    try {
        // NotACatalogue (the wrong key, or not a database) becomes a refusal naming the file;
        // other engine errors pass on unchanged.
        opened = Connection::openFile(file, password, false);
    } catch (const EngineError& e) {
        if (e.kind() == EngineError::Kind::NotACatalogue)
            throw refuse(QStringLiteral("katalog anahtarıyla açılan bir veritabanı değil"));
        throw;
    }
    const Connection& db = *opened;
    // Both PARCA and FIYAT must be present in every category table, ignoring case. A missing table
    // gives no columns, so it is refused the same way, naming the first gap met.
    for (const PartCategory& c : Categories) {
        const QStringList columns = db.engine().columnsOf(tableOf(c));
        for (const QString& column : ModelColumns)
            if (!columns.contains(column, Qt::CaseInsensitive))
                throw refuse(QStringLiteral("'%1' tablosu ya da onun %2 sütunu yok").arg(tableOf(c), column));
    }
    return summaryIn(db, QStringLiteral("main"));
}

bool serverInUse(const QString& server) {
    const Connection db = Connection::openServer(server);
    // Counts client sessions on the same database other than this check's own. Any other
    // connection, including one this program still holds, makes the answer true.
    Statement st(db,
                 QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                "AND pid <> pg_backend_pid() AND backend_type = 'client backend'"));
    st.step();
    return st.column(0).toLongLong() > 0;
}

void restoreFileFrom(const QString& file, const QString& password, const QString& backupFile,
                     const Progress& progress) {
    const Connection db = Connection::openFile(file, password, false);
    const Attached attached(db, backupFile, password);
    // BEGIN IMMEDIATE takes the write lock before any change, so the drops and inserts below all
    // run under that one lock.
    Begun writing(db, QStringLiteral("BEGIN IMMEDIATE"));
    // Only category and archive tables are dropped; other tables stay. Their indexes and triggers
    // go with them and are recreated from the backup below.
    for (const QString& table : fileTables(db, QStringLiteral("main")))
        if (isCategoryTable(table) || isArchiveTable(table))
            db.exec(QStringLiteral("DROP TABLE main.%1").arg(quoted(table)));
    QList<std::pair<QString, QString>> tables; // name, its CREATE statement
    {
        Statement st(db, QStringLiteral("SELECT name, sql FROM yedek.sqlite_master WHERE type = 'table' AND "
                                        "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
        while (st.step())
            if (isCategoryTable(st.column(0).toString()) || isArchiveTable(st.column(0).toString()))
                tables.append({st.column(0).toString(), st.column(1).toString()});
    }
    for (qsizetype i = 0; i < tables.size(); ++i) {
        reportProgress(progress, i, tables.size());
        const auto& [table, create] = tables[i];
        // The stored CREATE statement is unqualified, so it creates the table in main with the
        // backup's own column declarations.
        db.exec(create);
        // Category rows keep their order, which is the order the program lists them in.
        db.exec(
            QStringLiteral("INSERT INTO main.%1 SELECT * FROM yedek.%1%2")
                .arg(quoted(table), isCategoryTable(table) ? QStringLiteral(" ORDER BY rowid") : QString()));
    }
    // sql IS NOT NULL skips SQLite's automatic indexes. The IN list is built as
    // 'islemci','anakart',… and matches exactly, while LIKE ignores ASCII case.
    for (const QString& sql : column0(db, QStringLiteral("SELECT sql FROM yedek.sqlite_master WHERE type IN "
                                                         "('index', 'trigger') AND sql IS NOT NULL AND "
                                                         "(tbl_name LIKE 'teklif%' OR tbl_name IN (%1))")
                                              .arg([] {
                                                  QStringList names;
                                                  for (const PartCategory& c : Categories)
                                                      names << u'\'' + tableOf(c) + u'\'';
                                                  return names.join(u',');
                                              }())))
        db.exec(sql);
    // Counters are replaced only when both files have sqlite_sequence, so AUTOINCREMENT keys go on
    // from the backup's values.
    if (!column0(db, QStringLiteral("SELECT name FROM yedek.sqlite_master WHERE name = 'sqlite_sequence'"))
             .isEmpty() &&
        !column0(db, QStringLiteral("SELECT name FROM main.sqlite_master WHERE name = 'sqlite_sequence'"))
             .isEmpty()) {
        db.exec(QStringLiteral("DELETE FROM main.sqlite_sequence"));
        db.exec(QStringLiteral("INSERT INTO main.sqlite_sequence SELECT * FROM yedek.sqlite_sequence"));
    }
    reportProgress(progress, tables.size(), tables.size());
    writing.commit();
}

void restoreServerFrom(const QString& server, const QString& password, const QString& backupFile,
                       const Progress& progress) {
    // Opening the backup first means a missing or unreadable file fails before the server is
    // touched.
    const Connection backup = Connection::openFile(backupFile, password, false);
    const Connection db = Connection::openServer(server);
    Transaction writing(db);
    QStringList backupArchive;
    for (const QString& table : fileTables(backup, QStringLiteral("main")))
        if (isArchiveTable(table)) backupArchive << table;
    const QStringList serverArchive = serverArchiveTables(db);
    // Rows of a quotation go before the quotation they belong to ("teklif_satirlari" sorts before
    // "teklifler"), and come back after it.
    for (const PartCategory& c : Categories) {
        // Missing category tables are created; existing ones are emptied so that only the backup's
        // rows remain.
        if (db.engine().columnsOf(tableOf(c)).isEmpty())
            db.engine().createCategoryTable(tableOf(c));
        else
            db.exec(QStringLiteral("DELETE FROM %1").arg(quoted(tableOf(c))));
    }
    // Archive tables found only on the server are emptied too and kept.
    for (const QString& table : serverArchive)
        db.exec(QStringLiteral("DELETE FROM %1").arg(quoted(table)));
    const qint64 steps = Categories.size() + backupArchive.size();
    qint64 done = 0;
    for (const PartCategory& c : Categories) {
        reportProgress(progress, done++, steps);
        // Ordering by rowid keeps the order the rows had in the file.
        Statement select(
            backup, QStringLiteral("SELECT PARCA, FIYAT FROM %1 ORDER BY rowid").arg(quoted(tableOf(c))));
        copyRows(select, db, tableOf(c), ModelColumns);
    }
    // Reverse order puts "teklifler" in before "teklif_satirlari".
    for (auto it = backupArchive.crbegin(); it != backupArchive.crend(); ++it) {
        reportProgress(progress, done++, steps);
        const QString& table = *it;
        const QList<Column> columns = fileColumns(backup, table);
        // A table the server lacks is created with types from serverTypeOf; an existing one keeps
        // its own types.
        if (!serverArchive.contains(table)) {
            QStringList declared;
            for (const Column& c : columns)
                declared << quoted(c.name) + u' ' + serverTypeOf(c.type);
            db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table), declared.join(u',')));
        }
        // Only columns present on both sides are copied, matched by exact name. A column that is
        // only on the server takes its default.
        QStringList shared;
        const QList<Column> onServer = serverColumns(db, table);
        for (const Column& c : columns)
            if (std::any_of(onServer.begin(), onServer.end(),
                            [&](const Column& s) { return s.name == c.name; }))
                shared << quoted(c.name);
        Statement select(backup, QStringLiteral("SELECT %1 FROM %2").arg(shared.join(u','), quoted(table)));
        copyRows(select, db, table, shared);
        // Numbers the server hands out go on after the rows put back.
        for (const QString& column :
             column0(db,
                     QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                    "current_schema() AND table_name = ? AND (is_identity = 'YES' OR "
                                    "column_default LIKE 'nextval%')"),
                     {table}))
            db.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                   "COALESCE((SELECT max(%3) FROM %1), 0) + 1, false)")
                        .arg(quoted(table), column, quoted(column)));
    }
    reportProgress(progress, steps, steps);
    writing.commit();
}

} // namespace teklifo::backup
