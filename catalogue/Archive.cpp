/*
 * Keeps printed quotations in the catalogue's database and reads them back. keep gives a quotation
 * its number inside the same write that stores it. On a server engine that write is one statement;
 * on a file it is a counter update and the inserts in one transaction. When the write is refused,
 * keep makes the missing tables and tries again. Every reader is built from one where clause that
 * is run in turn against the headers, the rows and the customer details, and the results are
 * joined in memory by number. copyInto uses that reader to move quotations between two connections
 * and then raises the target's counters.
 */
#include "catalogue/Archive.h"

#include "text/Errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QThread>
#include <map>

namespace teklifo {

namespace {

// Each statement is CREATE TABLE IF NOT EXISTS, so running the list again leaves existing tables
// and their data as they are. The customers' table must stay last, because setCustomer runs
// TableSql.last() to make only that table.
const QStringList TableSql = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS teklif_sayac (yil INTEGER PRIMARY KEY, son INTEGER NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS teklifler (numara TEXT PRIMARY KEY, yil INTEGER NOT NULL, "
                   "sira INTEGER NOT NULL, tarih TEXT NOT NULL, bilgisayar TEXT NOT NULL, firma_adi TEXT NOT "
                   "NULL, firma_adresi TEXT NOT NULL, firma_telefonu TEXT NOT NULL, firma_vergi_dairesi TEXT "
                   "NOT NULL, firma_vergi_no TEXT NOT NULL, firma_yetkilisi TEXT NOT NULL, toplam TEXT NOT "
                   "NULL, kdv_orani TEXT NOT NULL, kdv_dahil_toplam TEXT NOT NULL, cevrilmis_toplam TEXT NOT "
                   "NULL, kur TEXT NOT NULL, para_birimi TEXT NOT NULL, UNIQUE (yil, sira))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS teklif_satirlari (numara TEXT NOT NULL REFERENCES teklifler "
                   "(numara), sira INTEGER NOT NULL, kategori TEXT NOT NULL, secili INTEGER NOT NULL, model "
                   "TEXT NOT NULL, fiyat TEXT NOT NULL, PRIMARY KEY (numara, sira))"),
    QStringLiteral(
        "CREATE TABLE IF NOT EXISTS teklif_musteri (numara TEXT PRIMARY KEY REFERENCES teklifler "
        "(numara), ad TEXT NOT NULL, telefon TEXT NOT NULL, aciklama TEXT NOT NULL, gecerlilik_gun "
        "INTEGER NOT NULL)"),
};
// Probed through columnsOf, which takes an empty column list to mean the table is missing.
const QString CustomerTable = QStringLiteral("teklif_musteri");
// The order matters: readCustomers reads column 0 as the number and columns 1 to 4 as name,
// telephone, note and validity days.
const QString CustomerColumns = QStringLiteral("numara, ad, telefon, aciklama, gecerlilik_gun");

// These are the fourteen columns after numara, yil and sira. headerValues yields its values in
// exactly this order, and both insert paths put them after those three.
const QString HeaderColumns = QStringLiteral(
    "tarih, bilgisayar, firma_adi, firma_adresi, firma_telefonu, firma_vergi_dairesi, firma_vergi_no, "
    "firma_yetkilisi, toplam, kdv_orani, kdv_dahil_toplam, cevrilmis_toplam, kur, para_birimi");
// The readers take column 0 as the quotation's number and column 1 as the row's position.
const QString RowColumns = QStringLiteral("numara, sira, kategori, secili, model, fiyat");

// The header's values after its number, in the order of HeaderColumns.
QVariantList headerValues(const Quotation& q, const QDateTime& time, const QString& computer) {
    const Quotation::Company& c = q.company;
    // Re-expressing the time at its own offset makes the ISO text carry that offset, so headerOf
    // can turn it back into the same instant; Qt::ISODate also drops the milliseconds. The
    // currency is not passed in but derived here from the converted total's text.
    return {time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate),
            computer,
            c.name,
            c.address,
            c.telephone,
            c.taxOffice,
            c.taxNumber,
            c.representative,
            q.total,
            q.vatRate,
            q.totalWithVat,
            q.convertedTotal,
            q.rate,
            currencyOf(q.convertedTotal)};
}

// The server keeps a quotation in one statement: the number, the header and the rows travel and
// commit together, one round trip, with no transaction left open by a client that dies.
QString serverKeepSql() {
    // The header placeholders are $2 to $15, because $1 is the year and $16 the rows' JSON, which
    // is the order keepOnServer binds them.
    QStringList params;
    for (int i = 0; i < 14; ++i)
        params << QStringLiteral("$%1").arg(i + 2);
    // The upsert starts a year's counter at 1 or adds 1 to it in the same statement. The number
    // text matches numberOf: serial 7 of year 2026 gives 2026-0007, while serial 12345 stays
    // 2026-12345 without padding. json_to_recordset turns the single JSON argument into every row
    // insert, and the final SELECT returns the number that was given.
    return QStringLiteral(
               "WITH n AS (INSERT INTO teklif_sayac (yil, son) VALUES ($1::integer, 1) ON CONFLICT (yil) DO "
               "UPDATE SET son = teklif_sayac.son + 1 RETURNING yil, son), "
               "t AS (INSERT INTO teklifler (numara, yil, sira, %1) SELECT n.yil || '-' || CASE WHEN n.son < "
               "10000 THEN lpad(n.son::text, 4, '0') ELSE n.son::text END, n.yil, n.son, %2 FROM n "
               "RETURNING numara), "
               "r AS (INSERT INTO teklif_satirlari (%3) SELECT t.numara, x.sira, x.kategori, x.secili, "
               "x.model, x.fiyat FROM t, json_to_recordset($16::json) AS x(sira integer, kategori text, "
               "secili integer, model text, fiyat text)) "
               "SELECT numara FROM t")
        .arg(HeaderColumns, params.join(QStringLiteral(", ")), RowColumns);
}

// Builds one JSON object for each position from 1 to CategoryCount, keyed by the column names that
// the server statement's recordset declares; chosen is sent as 0 or 1 to fit its integer column.
QString rowsJson(const Quotation& q) {
    QJsonArray rows;
    for (int position = 1; position <= CategoryCount; ++position) {
        const Quotation::Row& row = q.row(position);
        rows.append(QJsonObject{{QStringLiteral("sira"), position},
                                {QStringLiteral("kategori"), row.category},
                                {QStringLiteral("secili"), row.chosen ? 1 : 0},
                                {QStringLiteral("model"), row.model},
                                {QStringLiteral("fiyat"), row.price}});
    }
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

bool isServer(const Connection& connection) {
    return connection.engine().isServer();
}

// The file keeps it in one transaction that takes the write lock with its first statement, so
// a second process waits for the first instead of reading a number it would then share.
QString keepInFile(const Connection& db, const Quotation& q, const QDateTime& time, const QString& computer) {
    const int year = time.date().year();
    Transaction transaction(db);
    // INSERT OR IGNORE creates the year's counter at 0 only when it is absent, so the UPDATE after
    // it always finds a row: the first quotation of a year gets serial 1 and the next gets 2.
    Statement start(db, QStringLiteral("INSERT OR IGNORE INTO teklif_sayac (yil, son) VALUES (?, 0)"));
    start.bind(1, year);
    start.step();
    Statement next(db, QStringLiteral("UPDATE teklif_sayac SET son = son + 1 WHERE yil = ?"));
    next.bind(1, year);
    next.step();
    // This reads, inside the same transaction, the value that the update just wrote.
    Statement last(db, QStringLiteral("SELECT son FROM teklif_sayac WHERE yil = ?"));
    last.bind(1, year);
    last.step();
    const int serial = last.column(0).toInt();
    const QString number = Archive::numberOf(year, serial);

    // Seventeen marks: numara, yil, sira and the fourteen header columns.
    QStringList marks;
    for (int i = 0; i < 17; ++i)
        marks << QStringLiteral("?");
    Statement header(db, QStringLiteral("INSERT INTO teklifler (numara, yil, sira, %1) VALUES (%2)")
                             .arg(HeaderColumns, marks.join(QStringLiteral(", "))));
    header.bindAll(QVariantList{number, year, serial} + headerValues(q, time, computer));
    header.step();
    // One prepared insert serves every row and is reset after each step so it can be bound again;
    // all CategoryCount positions are written, empty ones included.
    Statement row(
        db, QStringLiteral("INSERT INTO teklif_satirlari (%1) VALUES (?, ?, ?, ?, ?, ?)").arg(RowColumns));
    for (int position = 1; position <= CategoryCount; ++position) {
        const Quotation::Row& r = q.row(position);
        row.bindAll({number, position, r.category, r.chosen ? 1 : 0, r.model, r.price});
        row.step();
        row.reset();
    }
    transaction.commit();
    return number;
}

QString keepOnServer(const Connection& db, const Quotation& q, const QDateTime& time,
                     const QString& computer) {
    Statement keep(db, serverKeepSql());
    // Bind order: the year as $1, the fourteen header values as $2 to $15, and the rows' JSON as
    // $16.
    keep.bindAll(QVariantList{time.date().year()} + headerValues(q, time, computer) +
                 QVariantList{rowsJson(q)});
    // If the statement returns no row there is no number, and this is treated as a failure rather
    // than returning an empty number.
    if (!keep.step()) throw DatabaseError(QStringLiteral("Teklif arşive yazılamadı: sunucu numara vermedi"));
    return keep.column(0).toString();
}

// An empty column list means the customers' table is missing, as it is in archives made before
// that table existed.
bool hasCustomerTable(const Connection& db) {
    return !db.engine().columnsOf(CustomerTable).isEmpty();
}

void readCustomers(const Connection& db, const QString& where, const QVariantList& values,
                   QList<KeptQuotation>& kept) {
    // Without the table, every quotation keeps its default details: empty fields and 15 days.
    if (kept.isEmpty() || !hasCustomerTable(db)) return;
    // Maps each number to its index in kept, so each customer row finds its quotation without a
    // search.
    std::map<QString, qsizetype> at;
    for (qsizetype i = 0; i < kept.size(); ++i)
        at[kept[i].number] = i;
    // The same where clause and values that picked the headers pick the customers through a
    // subquery, so both result sets cover the same quotations.
    Statement customers(db,
                        QStringLiteral("SELECT %1 FROM teklif_musteri WHERE numara IN (SELECT numara FROM "
                                       "teklifler %2)")
                            .arg(CustomerColumns, where));
    customers.bindAll(values);
    while (customers.step()) {
        const auto found = at.find(customers.column(0).toString());
        // A customer row whose number is not among the headers read is skipped.
        if (found == at.end()) continue;
        kept[found->second].customer = {customers.column(1).toString(), customers.column(2).toString(),
                                        customers.column(3).toString(), customers.column(4).toInt()};
    }
}

void writeCustomer(const Connection& db, const QString& number, const CustomerDetails& c) {
    // Deleting and then inserting replaces any earlier details. setCustomer runs the pair inside
    // its own transaction, and copyInto runs it inside the caller's.
    Statement clear(db, QStringLiteral("DELETE FROM teklif_musteri WHERE numara = ?"));
    clear.bind(1, number);
    clear.step();
    Statement insert(
        db, QStringLiteral("INSERT INTO teklif_musteri (%1) VALUES (?, ?, ?, ?, ?)").arg(CustomerColumns));
    insert.bindAll({number, c.name, c.telephone, c.note, c.validityDays});
    insert.step();
}

// The column order follows the SELECT in read: 0 is the number, 1 the time, 2 the computer, 3 to 8
// the company and 9 to 13 the totals and the rate. The currency column is not read, and read fills
// in the rows and the customer details afterwards.
KeptQuotation headerOf(const Statement& s) {
    KeptQuotation k;
    k.number = s.column(0).toString();
    // The time is stored with its offset and turned back into local time here.
    k.time = QDateTime::fromString(s.column(1).toString(), Qt::ISODate).toLocalTime();
    k.computer = s.column(2).toString();
    Quotation& q = k.quotation;
    q.company = {s.column(3).toString(), s.column(4).toString(), s.column(5).toString(),
                 s.column(6).toString(), s.column(7).toString(), s.column(8).toString()};
    q.total = s.column(9).toString();
    q.vatRate = s.column(10).toString();
    q.totalWithVat = s.column(11).toString();
    q.convertedTotal = s.column(12).toString();
    q.rate = s.column(13).toString();
    return k;
}

// The kept quotations a where clause picks (with its values), newest first.
QList<KeptQuotation> read(const Connection& db, const QString& where, const QVariantList& values) {
    // where must be empty or a WHERE clause whose ? marks match values in order. It is spliced
    // into this query and into the rows' and customers' subqueries alike.
    Statement headers(db,
                      QStringLiteral("SELECT numara, tarih, bilgisayar, firma_adi, firma_adresi, "
                                     "firma_telefonu, firma_vergi_dairesi, firma_vergi_no, "
                                     "firma_yetkilisi, toplam, kdv_orani, kdv_dahil_toplam, "
                                     "cevrilmis_toplam, kur FROM teklifler %1 ORDER BY yil DESC, sira DESC")
                          .arg(where));
    headers.bindAll(values);
    QList<KeptQuotation> kept;
    std::map<QString, qsizetype> at;
    while (headers.step()) {
        // The index is taken before the append, so it is the new entry's position.
        at[headers.column(0).toString()] = kept.size();
        kept.append(headerOf(headers));
    }
    // When nothing is picked, the row and customer queries are skipped.
    if (kept.isEmpty()) return kept;
    Statement rows(db, QStringLiteral("SELECT %1 FROM teklif_satirlari WHERE numara IN (SELECT numara FROM "
                                      "teklifler %2)")
                           .arg(RowColumns, where));
    rows.bindAll(values);
    while (rows.step()) {
        const auto found = at.find(rows.column(0).toString());
        const int position = rows.column(1).toInt();
        // Rows of unknown numbers, and positions outside 1 to CategoryCount, are ignored;
        // positions that are not stored keep the Quotation's defaults.
        if (found == at.end() || position < 1 || position > CategoryCount) continue;
        Quotation::Row& row = kept[found->second].quotation.row(position);
        row.category = rows.column(2).toString();
        row.chosen = rows.column(3).toInt() != 0;
        row.model = rows.column(4).toString();
        row.price = rows.column(5).toString();
    }
    readCustomers(db, where, values, kept);
    return kept;
}

// Only chosen rows count, and the test is a case-insensitive substring match.
bool mentions(const Quotation& q, const QString& text) {
    for (const Quotation::Row& row : q.rows)
        if (row.chosen && row.model.contains(text, Qt::CaseInsensitive)) return true;
    return false;
}

} // namespace

// YTL is tested before TL because a YTL total also ends in TL: "611.240.000  TL" gives TL, a text
// ending in YTL gives YTL, and anything else gives an empty string.
QString currencyOf(const QString& convertedTotal) {
    const QString text = convertedTotal.trimmed();
    if (text.endsWith(u"YTL")) return QStringLiteral("YTL");
    if (text.endsWith(u"TL")) return QStringLiteral("TL");
    return {};
}

// arg pads to at least four digits and never cuts: serial 1 of 2026 gives 2026-0001 and serial
// 12345 gives 2026-12345, the same text the server statement builds.
QString Archive::numberOf(int year, int serial) {
    return QStringLiteral("%1-%2").arg(year).arg(serial, 4, 10, QLatin1Char('0'));
}

QString Archive::computerName() {
    return QSysInfo::machineHostName();
}

// Each statement creates only what is absent, so calling this on a complete archive changes
// nothing.
void Archive::createTables(const Connection& connection) {
    for (const QString& sql : TableSql)
        connection.exec(sql);
}

// teklif_musteri is left out because setCustomer creates it on demand and readCustomers works
// without it.
bool Archive::hasTables(const Connection& connection) {
    Engine& engine = connection.engine();
    for (const char* table : {"teklifler", "teklif_satirlari", "teklif_sayac"})
        if (engine.columnsOf(QLatin1String(table)).isEmpty()) return false;
    return true;
}

KeptQuotation Archive::keepOnce(const Quotation& quotation, const QDateTime& time, const QString& computer) {
    // The time is cut to whole seconds because the stored ISO text has none, so the returned time
    // equals what list and find later read back; the number's year also comes from this value.
    const QDateTime second = QDateTime::fromSecsSinceEpoch(time.toSecsSinceEpoch());
    const QString number = isServer(m_connection) ? keepOnServer(m_connection, quotation, second, computer)
                                                  : keepInFile(m_connection, quotation, second, computer);
    // The customer details start at their defaults.
    return {number, second, computer, quotation, {}};
}

KeptQuotation Archive::keep(const Quotation& quotation, const QDateTime& time, const QString& computer) {
    try {
        return keepOnce(quotation, time, computer);
    } catch (const EngineError& e) {
        // Only a refusal can mean the tables are missing; a lost connection or a lock is what it says.
        if (e.kind() != EngineError::Kind::Failed) throw;
    }
    // Missing, or made by another computer since the refusal: then the second try is the answer.
    if (hasTables(m_connection)) return keepOnce(quotation, time, computer);
    // Another computer may be making them at this very moment: its transaction holds ours up, or
    // the server picks ours as a deadlock's victim, until it commits; then they are there.
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction transaction(m_connection);
            createTables(m_connection);
            transaction.commit();
            break;
        } catch (const EngineError& e) {
            // If the tables exist after a refusal, another computer made them, and the loop ends;
            // a lost connection never counts as success.
            if (e.kind() != EngineError::Kind::ConnectionLost && hasTables(m_connection)) break;
            // A lost connection fails at once, while other refusals get three attempts in all.
            if (e.kind() == EngineError::Kind::ConnectionLost || attempt == 3)
                throw DatabaseError(
                    QStringLiteral(
                        "Teklif arşivinin tabloları yok ve oluşturulamadı (%1). Tabloları, tablo "
                        "oluşturma izni olan bir kullanıcıyla \"teklifo-katalog init\" komutu oluşturur")
                        .arg(e.reason()));
            // Waits 100 ms after the first failure and 200 ms after the second, giving the other
            // computer time to commit.
            QThread::msleep(100 * attempt);
        }
    }
    // The tables now exist, so any failure here is passed on to the caller.
    return keepOnce(quotation, time, computer);
}

QList<KeptQuotation> Archive::list(const ArchiveFilter& filter) const {
    // When the archive's tables do not exist yet, the result is an empty list rather than an
    // error.
    if (!hasTables(m_connection)) return {};
    QList<KeptQuotation> kept = filter.year
                                    ? read(m_connection, QStringLiteral("WHERE yil = ?"), {*filter.year})
                                    : read(m_connection, {}, {});
    // The model filter runs in memory after reading, because it tests only the chosen rows' text.
    if (!filter.modelText.isEmpty())
        kept.removeIf([&](const KeptQuotation& k) { return !mentions(k.quotation, filter.modelText); });
    return kept;
}

std::optional<KeptQuotation> Archive::find(const QString& number) const {
    if (!hasTables(m_connection)) return std::nullopt;
    // numara is the primary key, so at most one quotation comes back.
    const QList<KeptQuotation> kept = read(m_connection, QStringLiteral("WHERE numara = ?"), {number});
    if (kept.isEmpty()) return std::nullopt;
    return kept.first();
}

void Archive::setCustomer(const QString& number, const CustomerDetails& customer) {
    // This is checked before touching the database: 0 or 3651 days throws, while 1 and 3650 pass.
    if (customer.validityDays < 1 || customer.validityDays > CustomerDetails::MaxValidityDays)
        throw DatabaseError(QStringLiteral("Geçerlilik 1 ile %1 gün arasında olmalı, %2 verildi")
                                .arg(CustomerDetails::MaxValidityDays)
                                .arg(customer.validityDays));
    if (!hasTables(m_connection))
        throw DatabaseError(
            QStringLiteral("%1 numaralı teklif arşivde yok: katalogda teklif arşivi yok").arg(number));
    Transaction transaction(m_connection);
    // The quotation's existence is checked inside the same transaction as the write that follows.
    Statement exists(m_connection, QStringLiteral("SELECT count(*) FROM teklifler WHERE numara = ?"));
    exists.bind(1, number);
    exists.step();
    if (exists.column(0).toLongLong() == 0)
        throw DatabaseError(
            QStringLiteral("%1 numaralı teklif arşivde yok; başka bir bilgisayardan silinmiş olabilir")
                .arg(number));
    // Creates only the customers' table when it is absent, so older archives gain it the first
    // time details are saved.
    m_connection.exec(TableSql.last());
    writeCustomer(m_connection, number, customer);
    transaction.commit();
}

int Archive::copyInto(const Connection& from, const Connection& to) {
    // The tables are made before anything is read, so the target has every archive table even when
    // from has none and 0 is returned.
    createTables(to);
    if (!hasTables(from)) return 0;
    int copied = 0;
    // Read newest first and walked backwards below, so the oldest quotation is inserted first.
    const QList<KeptQuotation> kept = read(from, {}, {});
    Statement exists(to, QStringLiteral("SELECT count(*) FROM teklifler WHERE numara = ?"));
    // The three statements are prepared once and reset after each use.
    Statement header(
        to, QStringLiteral("INSERT INTO teklifler (numara, yil, sira, %1) VALUES (?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(HeaderColumns));
    Statement row(
        to, QStringLiteral("INSERT INTO teklif_satirlari (%1) VALUES (?, ?, ?, ?, ?, ?)").arg(RowColumns));
    for (auto k = kept.crbegin(); k != kept.crend(); ++k) {
        exists.bind(1, k->number);
        exists.step();
        // A number already in the target is skipped whole, with its rows and details, and is not
        // counted.
        const bool there = exists.column(0).toLongLong() > 0;
        exists.reset();
        if (there) continue;
        // The year and serial come back out of the number: 2026-0007 gives 2026 and 7, and
        // 2026-12345 gives 2026 and 12345.
        const int year = k->number.section(u'-', 0, 0).toInt();
        const int serial = k->number.section(u'-', 1).toInt();
        header.bindAll(QVariantList{k->number, year, serial} +
                       headerValues(k->quotation, k->time, k->computer));
        header.step();
        header.reset();
        for (int position = 1; position <= CategoryCount; ++position) {
            const Quotation::Row& r = k->quotation.row(position);
            row.bindAll({k->number, position, r.category, r.chosen ? 1 : 0, r.model, r.price});
            row.step();
            row.reset();
        }
        // Details equal to the defaults are not written, so the target gets no customer row for
        // them.
        if (k->customer != CustomerDetails{}) writeCustomer(to, k->number, k->customer);
        ++copied;
    }
    // The target's series goes on past every number it now holds.
    Statement years(to, QStringLiteral("SELECT yil, max(sira) FROM teklifler GROUP BY yil"));
    // Every year's maximum is gathered first, and then each counter is set.
    QList<std::pair<int, int>> last;
    while (years.step())
        last.append({years.column(0).toInt(), years.column(1).toInt()});
    for (const auto& [year, serial] : last) {
        // Together, the delete and the insert only ever raise a counter. With a max(sira) of 9: a
        // counter at 5 is deleted and recreated at 9; a counter at 12 survives, so the insert
        // finds it and does nothing; a year with no counter gets 9.
        Statement clear(to, QStringLiteral("DELETE FROM teklif_sayac WHERE yil = ? AND son < ?"));
        clear.bindAll({year, serial});
        clear.step();
        Statement set(to, QStringLiteral("INSERT INTO teklif_sayac (yil, son) SELECT ?, ? WHERE NOT EXISTS "
                                         "(SELECT 1 FROM teklif_sayac WHERE yil = ?)"));
        set.bindAll({year, serial, year});
        set.step();
    }
    return copied;
}

} // namespace teklifo
