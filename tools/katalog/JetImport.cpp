/*
 * Copies the models of an old Jet file into the catalogue: mappingsOf picks the source tables,
 * readTable turns each table's model and price columns into MdbModel rows, and readMdb gathers
 * them into one MdbImport. Every price and model text is checked while reading, so a bad value
 * throws before writeMdb is reached. writeMdb then appends every table's rows under one
 * Transaction, reusing one prepared INSERT per category. importMdb runs this read-then-write order
 * against a catalogue path and takes a backup between opening and writing.
 */
#include "tools/katalog/JetImport.h"

#include "catalogue/Categories.h"
#include "text/Errors.h"
#include "text/NumberText.h"
#include "tools/katalog/Csv.h"
#include "tools/katalog/Katalog.h"

#include <QDir>

#include <array>
#include <cmath>
#include <memory>

namespace teklifo::katalog {

namespace {

// An empty list shows a fixed word instead of nothing, so messages never end in a bare colon.
QString listed(const QStringList& names) {
    return names.isEmpty() ? QStringLiteral("hiç yok") : names.join(QStringLiteral(", "));
}

// Linear search ignoring letter case; the first match wins, so of two tables differing only in
// case the earlier one is taken. Returns -1 when none matches.
qsizetype indexOf(const QStringList& names, const QString& name) {
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The old file's tables and the categories they go to.
QList<MdbTableMapping> mappingsOf(const JetFile& file, const MdbImportOptions& options, MdbImport& import) {
    const QStringList tables = file.tables();
    QList<MdbTableMapping> mappings;
    // Without mappings, each category looks for its own table name. An absent one is only recorded
    // in missingTables, and the import fails only when none of them exists.
    if (options.tables.isEmpty()) {
        for (const PartCategory& c : Categories) {
            const qsizetype at = indexOf(tables, tableOf(c.position));
            if (at < 0)
                import.missingTables << tableOf(c.position);
            else
                mappings.append({tables[at], c.position});
        }
        if (mappings.isEmpty())
            throw Error(QStringLiteral("'%1' içinde katalog tablolarından (islemci … guc) hiçbiri yok. "
                                       "Dosyadaki tablolar: %2. Başka adlı tablolar --tablo KAYNAK=KATEGORI "
                                       "ile alınır")
                            .arg(file.shownName(), listed(tables)));
        return mappings;
    }
    // With mappings given, a single absent source fails the whole import. The file's own spelling,
    // tables[at], is stored so JetFile's exact-name lookup later finds the table.
    for (const MdbTableMapping& mapping : options.tables) {
        const qsizetype at = indexOf(tables, mapping.source);
        if (at < 0)
            throw Error(QStringLiteral("'%1' içinde '%2' tablosu yok. Dosyadaki tablolar: %3")
                            .arg(file.shownName(), mapping.source, listed(tables)));
        mappings.append({tables[at], mapping.position});
    }
    return mappings;
}

// Returns the column's index into columns, which rows() takes. It throws when the name is absent
// or the column's type is Other.
int columnOf(const JetFile& file, const QString& table, const QList<JetColumn>& columns,
             const QString& name) {
    QStringList names;
    for (const JetColumn& column : columns)
        names << column.name;
    const qsizetype at = indexOf(names, name);
    if (at < 0)
        throw Error(QStringLiteral("'%1' dosyasının '%2' tablosunda '%3' sütunu yok. Sütunlar: %4")
                        .arg(file.shownName(), table, name, listed(names)));
    // Dates, yes/no fields, pictures and the like are neither a model text nor a price.
    if (columns[at].type == JetType::Other)
        throw Error(QStringLiteral("'%1' dosyasının '%2' tablosundaki '%3' sütunu metin ya da sayı değil")
                        .arg(file.shownName(), table, columns[at].name));
    return int(at);
}

// The row is one-based and used only in messages. The result is empty for Null or blank text.
// Otherwise text must parse with priceFromText and pass isPlainNumber. A number must be finite,
// not negative and plain; for example -3 is refused.
std::optional<double> priceOf(const JetFile& file, const QString& table, int row, const JetValue& value) {
    const auto refuse = [&](const QString& why) {
        return Error(
            QStringLiteral("'%1' dosyasının '%2' tablosunda %3. satırdaki fiyat %4: '%5'. Hiçbir model "
                           "eklenmedi")
                .arg(file.shownName(), table)
                .arg(row)
                .arg(why, value.text));
    };
    switch (value.kind) {
    case JetValue::Kind::Null:
        return std::nullopt;
    case JetValue::Kind::Text: {
        // A blank text is no price, as an empty field is.
        if (value.text.trimmed().isEmpty()) return std::nullopt;
        double price = 0;
        if (!priceFromText(value.text, price)) throw refuse(QStringLiteral("geçerli bir sayı değil"));
        if (!isPlainNumber(price)) throw refuse(QStringLiteral("alınamaz, ") + plainNumberRule());
        return price;
    }
    case JetValue::Kind::Number:
        if (!std::isfinite(value.number)) throw refuse(QStringLiteral("geçerli bir sayı değil"));
        if (value.number < 0) throw refuse(QStringLiteral("eksi bir sayı"));
        if (!isPlainNumber(value.number)) throw refuse(QStringLiteral("alınamaz, ") + plainNumberRule());
        return value.number;
    }
    return std::nullopt;
}

// A number in the model column becomes text through priceToText, so a numeric model column still
// yields model texts. Null gives an empty text.
QString modelOf(const JetValue& value) {
    switch (value.kind) {
    case JetValue::Kind::Null:
        return QString();
    case JetValue::Kind::Text:
        return value.text;
    case JetValue::Kind::Number:
        return priceToText(value.number);
    }
    return QString();
}

// Defaults are PARCA and FIYAT. Only those two columns are fetched, so each row is {model, price}.
// Every other column is reported in skippedColumns.
MdbTable readTable(const JetFile& file, const MdbTableMapping& mapping, const MdbImportOptions& options) {
    const QList<JetColumn> columns = file.columns(mapping.source);
    const QString parcaName = options.parca.isEmpty() ? QStringLiteral("PARCA") : options.parca;
    const QString fiyatName = options.fiyat.isEmpty() ? QStringLiteral("FIYAT") : options.fiyat;
    const int parca = columnOf(file, mapping.source, columns, parcaName);
    const int fiyat = columnOf(file, mapping.source, columns, fiyatName);

    MdbTable table{mapping.source, mapping.position, {}, {}};
    for (int i = 0; i < columns.size(); ++i)
        if (i != parca && i != fiyat) table.skippedColumns << columns[i].name;
    const QList<QList<JetValue>> rows = file.rows(mapping.source, {parca, fiyat});
    for (int row = 0; row < rows.size(); ++row) {
        const QString parca = modelOf(rows[row][0]);
        // A NUL inside a model text rejects the whole import, giving the row one-based.
        if (parca.contains(QChar(0)))
            throw Error(
                QStringLiteral("'%1' dosyasının '%2' tablosunda %3. satır: %4. Hiçbir model eklenmedi")
                    .arg(file.shownName(), mapping.source)
                    .arg(row + 1)
                    .arg(nulInText()));
        table.models.append({parca, priceOf(file, mapping.source, row + 1, rows[row][1])});
    }
    return table;
}

} // namespace

MdbImport readMdb(const JetFile& file, const MdbImportOptions& options) {
    MdbImport import;
    import.version = file.version();
    for (const MdbTableMapping& mapping : mappingsOf(file, options, import))
        import.tables << readTable(file, mapping, options);
    return import;
}

// Every table is required before the transaction begins. inserts is indexed by position - 1, so
// positions run from 1 to CategoryCount. Two sources mapped to one category share a single
// statement.
void writeMdb(const Connection& db, const MdbImport& import) {
    for (const MdbTable& table : import.tables)
        requireTable(db, table.position);
    Transaction transaction(db);
    std::array<std::unique_ptr<Statement>, CategoryCount> inserts;
    for (const MdbTable& table : import.tables) {
        auto& insert = inserts[table.position - 1];
        if (!insert)
            insert = std::make_unique<Statement>(
                db, QStringLiteral("INSERT INTO \"%1\" (PARCA, FIYAT) VALUES (?, ?)")
                        .arg(tableOf(table.position)));
        for (const MdbModel& model : table.models) {
            insert->bind(1, model.parca);
            // An empty price is bound as a null QVariant, so the row keeps no price rather than
            // zero.
            insert->bind(2, model.fiyat ? QVariant(*model.fiyat) : QVariant());
            insert->step();
            // reset lets the same prepared statement take the next row.
            insert->reset();
        }
    }
    // Nothing is committed until every row of every table is stepped. A throw from step skips this
    // line.
    transaction.commit();
}

// The code page is checked first, so an unknown name fails before the file is even read.
MdbImport importMdb(const QString& databasePath, const QString& mdbPath, const MdbImportOptions& options) {
    if (!isKnownCodePage(options.codePage))
        throw Error(QStringLiteral("Bilinmeyen kod sayfası: '%1'").arg(options.codePage));
    // The old file is read and every price checked before the catalogue is opened.
    const MdbImport import = readMdb(JetFile::open(mdbPath, options.codePage), options);
    rolledBackOrTold(databasePath, [&] {
        const Connection db = openCatalogue(databasePath);
        // The backup comes after the catalogue opens and before any row is written.
        takeAutomaticBackup(databasePath, BackupKind::BeforeImport);
        writeMdb(db, import);
    });
    return import;
}

} // namespace teklifo::katalog
