#include "tools/katalog/Katalog.h"

#include "catalogue/Archive.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Categories.h"
#include "catalogue/FileLocks.h"
#include "pricelist/PriceList.h"
#include "pricelist/Update.h"
#include "text/Errors.h"
#include "text/IniFile.h"
#include "text/NumberText.h"
#include "text/SafeFile.h"
#include "tools/katalog/DemoData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace teklifo::katalog {

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The catalogue's password is the one the program connects with.
QString password() {
    return Connection().password();
}

// Each thread its own: Teklifo Yönetim runs its works side by side on pool threads.
QString& serverSetting() {
    thread_local QString conninfo;
    return conninfo;
}

} // namespace

void useServer(const QString& conninfo) {
    serverSetting() = conninfo;
}

CatalogueSource sourceOf(const QString& path) {
    return {path, serverSetting(), password()};
}

namespace {

QStringList& backupsTaken() {
    static QStringList files;
    return files;
}

} // namespace

namespace {

void backUp(const CatalogueSource& source, BackupKind reason) {
    try {
        backupsTaken() << teklifo::takeAutomaticBackup(source, reason).file;
    } catch (const Error& e) {
        throw Error(QStringLiteral("Önce kataloğun yedeği alınamadı, hiçbir şey değiştirilmedi: %1")
                        .arg(e.message()));
    }
}

} // namespace

void takeAutomaticBackup(const QString& path, BackupKind reason) {
    backUp(sourceOf(path), reason);
}

QStringList takeAutomaticBackupsTaken() {
    return std::exchange(backupsTaken(), {});
}

Connection openCatalogue(const QString& path) {
    if (!serverSetting().isEmpty()) return Connection::openServer(serverSetting());
    return Connection::openFile(path, password(), false);
}

void requireTable(const Connection& db, int position) {
    pricelist::requireCategoryTable(db, position);
}

namespace {

QList<int> positionsOf(int position) {
    QList<int> positions;
    if (position != 0) {
        positions << position;
    } else {
        for (const PartCategory& c : Categories)
            positions << c.position;
    }
    return positions;
}

quint64 mix(quint64 x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// The index-th demo model of a category. Past the base models and their variants, the same
// models come again as numbered series with prices a few per cent apart, so any count is
// possible and every text stays distinct.
Model demoModel(int position, int index) {
    const demo::CategoryData& data = demo::categoryData(position);
    const int bases = int(data.bases.size());
    const int combinations = bases * int(data.variants.size());
    const int k = index % combinations;
    const int series = index / combinations;
    const demo::Base& base = data.bases[k % bases];
    const demo::Variant& variant = data.variants[k / bases];

    QString text = QString::fromUtf16(base.text);
    if (*variant.suffix) text += u' ' + QString::fromUtf16(variant.suffix);
    if (series > 0) text += QStringLiteral(" #%1").arg(series + 1);

    const quint64 h = mix(quint64(position) << 32 | quint64(index));
    double price = base.price * variant.factor;
    if (series > 0) price *= 1.0 + (double(h % 101) - 50.0) / 1000.0;
    // Dealer prices: whole dollars, or ending in ,9 or ,5.
    static constexpr int tenths[] = {0, 9, 0, 5, 9};
    const double whole = std::max(1.0, std::floor(price));
    return {text, (whole * 10 + tenths[(h >> 8) % 5]) / 10.0};
}

void insertDemo(const Connection& db, int perCategory) {
    for (const PartCategory& c : Categories) {
        const int count = perCategory > 0 ? perCategory : defaultDemoCount(c.position);
        Statement insert(
            db, QStringLiteral("INSERT INTO \"%1\" (PARCA, FIYAT) VALUES (?, ?)").arg(tableOf(c.position)));
        for (int i = 0; i < count; ++i) {
            const Model model = demoModel(c.position, i);
            insert.bind(1, model.parca);
            insert.bind(2, model.fiyat);
            insert.step();
            insert.reset();
        }
    }
}

using Fill = std::function<void(const Connection&)>;

// The count's statement ends before the table may be dropped: SQLite refuses to drop a table that
// a statement of the same connection still reads.
bool holdsModels(const Connection& db, const QString& table) {
    Statement rows(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
    rows.step();
    return rows.column(0).toLongLong() > 0;
}

QString serverNotEmpty(const QString& table) {
    return QStringLiteral("Sunucudaki katalog boş değil ('%1' tablosunda model var). Yerine yenisini "
                          "yazmak için --uzerine-yaz seçeneğini verin")
        .arg(table);
}

// Fills the catalogue of an open connection in one transaction: either all nineteen tables with
// what fills them, or nothing. Tables already there that hold models are replaced only with
// overwrite, else refused with the text notEmpty gives for the table; empty ones are kept and
// filled. Programs that have the catalogue open go on working on it and see the new models when
// they read again.
void fillCatalogueIn(const Connection& db, bool overwrite, const Fill& fill,
                     const std::function<QString(const QString&)>& notEmpty = serverNotEmpty) {
    Transaction transaction(db);
    for (const PartCategory& c : Categories) {
        const QString table = tableOf(c.position);
        if (db.engine().columnsOf(table).isEmpty()) {
            db.engine().createCategoryTable(table);
            continue;
        }
        if (!holdsModels(db, table)) continue;
        if (!overwrite) throw Error(notEmpty(table));
        db.exec(QStringLiteral("DROP TABLE \"%1\"").arg(table));
        db.engine().createCategoryTable(table);
    }
    // The kept quotations stay whatever happens to the models.
    Archive::createTables(db);
    if (fill) fill(db);
    transaction.commit();
}

// The catalogue already at path, or none when the file is no catalogue at all (another password,
// not a database, empty). Any other failure to open it (locked, unreadable) is thrown.
std::optional<Connection> existingCatalogue(const QString& path) {
    try {
        return Connection::openFile(path, password(), false);
    } catch (const EngineError& e) {
        if (e.kind() != EngineError::Kind::NotACatalogue) throw;
        return std::nullopt;
    }
}

// A file that is no catalogue is replaced as a file, and only while no program holds it: its log
// and journal go with it, since SQLite would otherwise apply them to the new file.
void clearForReplacement(const QString& path) {
    if (isHeldOpenElsewhere(path))
        throw FileError(
            QStringLiteral("'%1' başka bir program tarafından kullanılıyor; kullanımdayken yerine "
                           "yenisi yazılamaz. Onu kullanan programı kapatıp yeniden deneyin")
                .arg(shown(path)));
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QString companion = path + QLatin1String(suffix);
        if (QFileInfo::exists(companion) && !QFile::remove(companion))
            throw FileError(QStringLiteral("'%1' silinemedi").arg(shown(companion)));
    }
}

// Builds a new catalogue. An existing catalogue is never replaced as a file, since a program
// that has it open would go on writing into the old, unlinked one: its contents are replaced
// inside it, in one transaction. A new file is built under a temporary name beside the target and
// moved into place only when complete, so a failed or interrupted run leaves no half-made Data.mdb.
void buildCatalogueFile(const QString& path, bool overwrite, const Fill& fill) {
    const QFileInfo target(path);
    if (target.isDir())
        throw FileError(QStringLiteral("'%1' bir klasör, veritabanı dosyası değil").arg(shown(path)));
    if (target.exists() && !overwrite)
        throw FileError(QStringLiteral("Dosya zaten var: %1").arg(shown(path)));
    const QDir dir = target.absoluteDir();
    if (!dir.exists()) throw FileError(QStringLiteral("Klasör bulunamadı: %1").arg(shown(dir.path())));
    if (target.exists()) {
        if (const std::optional<Connection> db = existingCatalogue(path)) {
            // The file itself, also when a server is in use (a copy from it into this file).
            backUp({path, {}, password()}, BackupKind::BeforeReplacement);
            fillCatalogueIn(*db, true, fill);
            return;
        }
    }

    // Journals of the build go with it; a run that was killed leaves them for the next to remove.
    TemporaryBeside temporary(path,
                              {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")});
    if (!temporary.create())
        throw FileError(
            QStringLiteral("'%1' klasörüne yazılamıyor: %2").arg(shown(dir.path()), temporary.errorString()));
    {
        const Connection db = Connection::openFile(temporary.fileName(), password(), true);
        Transaction transaction(db);
        Catalogue::createTables(db);
        Archive::createTables(db);
        if (fill) fill(db);
        transaction.commit();
    }
    // A file that is no catalogue goes only while nobody holds it, and with its log.
    if (target.exists()) clearForReplacement(writtenName(path));
    if (!temporary.commit())
        throw FileError(QStringLiteral("'%1' yazılamadı: %2").arg(shown(path), temporary.errorString()));
}

// A server's catalogue that may be replaced is backed up first.
void fillServer(bool overwrite, const Fill& fill) {
    if (overwrite) takeAutomaticBackup(QString(), BackupKind::BeforeReplacement);
    fillCatalogueIn(Connection::openServer(serverSetting()), overwrite, fill);
}

void buildCatalogue(const QString& path, bool overwrite, const Fill& fill) {
    if (!serverSetting().isEmpty())
        fillServer(overwrite, fill);
    else
        buildCatalogueFile(path, overwrite, fill);
}

// Every category's models as stored, NULL prices too, in the order they came.
using StoredTables = std::array<QList<std::pair<QVariant, QVariant>>, CategoryCount>;

// What the other engine could not hold as it is, or the program not show, is refused by its row
// before anything is written.
void checkStored(int position, int row, const QVariant& parca, const QVariant& fiyat) {
    const auto refuse = [&](const QString& why) {
        return Error(QStringLiteral("'%1' tablosunun %2. satırı kopyalanamaz: %3; hiçbir model kopyalanmadı")
                         .arg(tableOf(position))
                         .arg(row)
                         .arg(why));
    };
    if (parca.typeId() == QMetaType::QString && parca.toString().contains(QChar(0)))
        throw refuse(nulInText());
    const bool number = fiyat.typeId() == QMetaType::Double || fiyat.typeId() == QMetaType::LongLong;
    if (number && !isPlainNumber(fiyat.toDouble()))
        throw refuse(QStringLiteral("'%1' fiyatı alınamaz, %2").arg(fiyat.toString(), plainNumberRule()));
}

// The steps of a copy: each model read, then each written. Counted first, so that the bar
// fills evenly.
struct CopySteps {
    const Progress& progress;
    qint64 total = 0;
    qint64 done = 0;
    void step() { reportProgress(progress, ++done, total); }
};

qint64 modelCount(const Connection& db) {
    qint64 count = 0;
    for (const PartCategory& c : Categories) {
        requireTable(db, c.position);
        Statement rows(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(tableOf(c.position)));
        if (rows.step()) count += rows.column(0).toLongLong();
    }
    return count;
}

StoredTables storedTables(const Connection& db, CopySteps& steps) {
    StoredTables tables;
    for (const PartCategory& c : Categories) {
        requireTable(db, c.position);
        Statement select(db, QStringLiteral("SELECT PARCA, FIYAT FROM \"%1\" ORDER BY %2")
                                 .arg(tableOf(c.position), db.engine().rowOrder()));
        auto& table = tables[c.position - 1];
        while (select.step()) {
            checkStored(c.position, int(table.size()) + 1, select.column(0), select.column(1));
            table.append({select.column(0), select.column(1)});
            steps.step();
        }
    }
    return tables;
}

void insertStored(const Connection& db, const StoredTables& tables, CopySteps& steps) {
    for (const PartCategory& c : Categories) {
        Statement insert(
            db, QStringLiteral("INSERT INTO \"%1\" (PARCA, FIYAT) VALUES (?, ?)").arg(tableOf(c.position)));
        for (const auto& [parca, fiyat] : tables[c.position - 1]) {
            insert.bind(1, parca);
            insert.bind(2, fiyat);
            insert.step();
            insert.reset();
            steps.step();
        }
    }
}

QStringList headerOf(int position) {
    if (position != 0) return {QStringLiteral("PARCA"), QStringLiteral("FIYAT")};
    return {QStringLiteral("KATEGORI"), QStringLiteral("PARCA"), QStringLiteral("FIYAT")};
}

// The first row must name the columns of the form asked for: a file of the other form is
// refused before any of its lines is taken for models.
void checkHeader(const pricelist::Table& table, int position) {
    const QStringList header = headerOf(position);
    const QString headerText = header.join(u';');
    if (table.rows.isEmpty())
        throw Error(
            lineError(1, QStringLiteral("başlık satırı '%1' bekleniyordu, dosya boş").arg(headerText)));
    const pricelist::Row& first = table.rows.first();
    QStringList fields;
    for (const pricelist::Cell& cell : first.cells)
        fields << cell.text;
    bool matches = fields.size() == header.size();
    for (int i = 0; matches && i < header.size(); ++i)
        matches = fields[i].trimmed().compare(header[i], Qt::CaseInsensitive) == 0;
    if (!matches)
        throw Error(lineError(first.line, QStringLiteral("başlık satırı '%1' bekleniyordu, '%2' bulundu")
                                              .arg(headerText, fields.join(u';'))));
}

struct ImportRow {
    int position;
    Model model;
};

ImportRow rowOf(const pricelist::Table& table, const pricelist::Row& row, int position) {
    const qsizetype columns = position == 0 ? 3 : 2;
    QList<pricelist::Cell> cells = row.cells;
    // A sheet keeps no empty cells at the end of a row; a CSV line says how many fields it has.
    if (!table.sheet.isEmpty() && cells.size() < columns) cells.resize(columns);
    if (cells.size() != columns)
        throw Error(lineError(row.line, QStringLiteral("%1 alan bekleniyordu (%2), %3 bulundu")
                                            .arg(columns)
                                            .arg(headerOf(position).join(u';'))
                                            .arg(cells.size())));
    int rowPosition = position;
    if (position == 0) {
        rowPosition = categoryFromText(cells[0].text);
        if (rowPosition == 0)
            throw Error(
                lineError(row.line, QStringLiteral("'%1' bilinmeyen bir kategori").arg(cells[0].text)));
    }
    const pricelist::Cell& priceCell = cells[columns - 1];
    const QString& priceText = priceCell.text;
    if (priceCell.isEmpty()) throw Error(lineError(row.line, QStringLiteral("fiyat boş")));
    double price = priceCell.number;
    if (!priceCell.isNumber && !priceFromText(priceText, price))
        throw Error(lineError(row.line, QStringLiteral("'%1' geçerli bir fiyat değil").arg(priceText)));
    if (price < 0)
        throw Error(lineError(row.line, QStringLiteral("'%1' geçerli bir fiyat değil").arg(priceText)));
    if (!isPlainNumber(price))
        throw Error(
            lineError(row.line, QStringLiteral("'%1' alınamaz: %2").arg(priceText, plainNumberRule())));
    const QString& parca = cells[columns - 2].text;
    if (parca.contains(QChar(0))) throw Error(lineError(row.line, nulInText()));
    return {rowPosition, {parca, price}};
}

// FIYAT as the program shows it; whatever else a hand-made file holds there goes out as it is.
QString priceCell(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
        return priceToText(value.toDouble());
    default:
        return value.toString();
    }
}

QList<Model> modelsOf(const Connection& db, int position) {
    requireTable(db, position);
    Statement select(db, QStringLiteral("SELECT PARCA, FIYAT FROM \"%1\" ORDER BY %2")
                             .arg(tableOf(position), db.engine().rowOrder()));
    QList<Model> models;
    while (select.step())
        models.append({select.column(0).toString(), select.column(1).toDouble()});
    return models;
}

} // namespace

QString tableOf(int position) {
    return QString::fromLatin1(category(position).table);
}

void createCatalogue(const QString& path, bool overwrite) {
    buildCatalogue(path, overwrite, {});
}

void createDemoCatalogue(const QString& path, bool overwrite, int perCategory) {
    buildCatalogue(path, overwrite, [perCategory](const Connection& db) { insertDemo(db, perCategory); });
}

int copyCatalogue(const QString& path, CopyDirection direction, bool overwrite, const Progress& progress) {
    const bool toServer = direction == CopyDirection::ToServer;
    const Connection source =
        toServer ? Connection::openFile(path, password(), false) : Connection::openServer(serverSetting());
    // A model added between the count and the reading only takes the bar to its end sooner.
    CopySteps steps{progress, 2 * modelCount(source)};
    reportProgress(progress, 0, steps.total);
    const StoredTables tables = storedTables(source, steps);
    // The archive of kept quotations goes along, in the same transaction. The last word to stop
    // comes before the commit: stopped, the target keeps nothing of the copy.
    const auto fill = [&](const Connection& db) {
        insertStored(db, tables, steps);
        Archive::copyInto(source, db);
        reportProgress(progress, steps.total, steps.total);
    };
    if (toServer)
        fillServer(overwrite, fill);
    else
        buildCatalogueFile(path, overwrite, fill);
    int count = 0;
    for (const auto& table : tables)
        count += int(table.size());
    return count;
}

void fillDemo(const QString& path, int perCategory) {
    const Connection db = openCatalogue(path);
    for (const PartCategory& c : Categories)
        requireTable(db, c.position);
    Transaction transaction(db);
    insertDemo(db, perCategory);
    transaction.commit();
}

int fillEmptyWithDemo(const QString& path) {
    const auto notEmpty = [](const QString& table) {
        return QStringLiteral("Katalog artık boş değil ('%1' tablosunda model var); örnek modeller eklenmedi")
            .arg(table);
    };
    const Fill fill = [](const Connection& db) { insertDemo(db, 0); };
    if (!serverSetting().isEmpty())
        fillCatalogueIn(Connection::openServer(serverSetting()), false, fill, notEmpty);
    else if (QFileInfo::exists(path))
        rolledBackOrTold(path, [&] {
            fillCatalogueIn(Connection::openFile(path, password(), false), false, fill, notEmpty);
        });
    else
        buildCatalogueFile(path, false, fill);
    int count = 0;
    for (const PartCategory& c : Categories)
        count += defaultDemoCount(c.position);
    return count;
}

ServerContents inspectServer(const QString& conninfo) {
    const Connection db = Connection::openServer(conninfo);
    ServerContents contents;
    for (const PartCategory& c : Categories) {
        const QString table = tableOf(c.position);
        if (db.engine().columnsOf(table).isEmpty()) continue;
        ++contents.tables;
        Statement rows(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
        if (rows.step()) contents.models += rows.column(0).toLongLong();
    }
    return contents;
}

void writeServerFile(const QString& conninfo, const QString& file) {
    const QString section = QStringLiteral("Katalog");
    const QString key = QStringLiteral("Sunucu");
    const QString value = conninfo.trimmed();
    // The file is read as Windows-1254, a line a key, without blanks and quotes around the value:
    // a string that would come back otherwise is refused before the real file is touched.
    QTemporaryDir trial;
    const QString trialFile = trial.filePath(QStringLiteral("Katalog.ssd"));
    try {
        if (!trial.isValid()) throw FileError(trial.errorString());
        IniFile(trialFile).writeStrings(section, {{key, value}});
    } catch (const FileError&) {
        throw FileError(QStringLiteral("Geçici klasöre yazılamadı; Katalog.ssd yazılmadı"));
    }
    if (value.isEmpty() || Connection::catalogueServer(trialFile) != value)
        throw Error(QStringLiteral("Bu bağlantı dizesi Katalog.ssd dosyasına olduğu gibi yazılamaz (boş, "
                                   "Türkçe kod sayfasında olmayan bir harf, satır sonu ya da tırnakla "
                                   "çevrili); Katalog.ssd yazılmadı"));
    try {
        IniFile(file).writeStrings(section, {{key, value}});
    } catch (const FileError&) {
        throw FileError(QStringLiteral("%1 yazılamadı; Teklifo ve teklifo-katalog kataloğu dosyadan "
                                       "okumayı sürdürür")
                            .arg(shown(QFileInfo(file).absoluteFilePath())));
    }
}

int defaultDemoCount(int position) {
    return 20 + (position * 11) % 21;
}

QList<Model> demoModels(int position, int count) {
    QList<Model> models;
    models.reserve(count);
    for (int i = 0; i < count; ++i)
        models << demoModel(position, i);
    return models;
}

namespace {

int importCsvInto(const QString& databasePath, int position, const QString& csvPath,
                  const pricelist::ReadOptions& read) {
    if (!QFileInfo(csvPath).isFile())
        throw FileError(QStringLiteral("CSV dosyası bulunamadı: %1").arg(shown(csvPath)));
    const Connection db = openCatalogue(databasePath);
    if (position != 0) requireTable(db, position);
    const pricelist::Table table = pricelist::readTable(csvPath, read);
    checkHeader(table, position);
    takeAutomaticBackup(databasePath, BackupKind::BeforeImport);

    // Lines are checked as they are inserted; a bad one rolls the whole file back.
    Transaction transaction(db);
    std::array<std::unique_ptr<Statement>, CategoryCount> inserts;
    int count = 0;
    for (qsizetype r = 1; r < table.rows.size(); ++r) {
        const ImportRow row = rowOf(table, table.rows[r], position);
        auto& insert = inserts[row.position - 1];
        if (!insert) {
            requireTable(db, row.position);
            insert = std::make_unique<Statement>(
                db,
                QStringLiteral("INSERT INTO \"%1\" (PARCA, FIYAT) VALUES (?, ?)").arg(tableOf(row.position)));
        }
        insert->bind(1, row.model.parca);
        insert->bind(2, row.model.fiyat);
        insert->step();
        insert->reset();
        ++count;
    }
    transaction.commit();
    return count;
}

} // namespace

namespace {

// A write that failed may leave the file's journal behind when even the rollback could not be
// written (a disk that fails): the file alone then holds part of what failed. A new opening plays
// the journal back; when it can't either, the user learns not to copy the file alone.
QString journalLeftBehind(const QString& path) {
    if (!serverSetting().isEmpty()) return {};
    const QString journal = path + QStringLiteral("-journal");
    if (QFileInfo(journal).size() == 0) return {};
    try {
        Connection::openFile(path, password(), false);
    } catch (const Error&) {
        // Told below: the journal stays.
    }
    if (QFileInfo(journal).size() == 0) return {};
    return QStringLiteral(
               "\nKatalog dosyasının yanında yarım kalan işlemin günlüğü kaldı: %1. Onu silmeyin ve "
               "katalog dosyasını tek başına kopyalamayın: katalog bir sonraki açılışta bu günlükle "
               "eski haline döner. Yedek için teklifo-katalog yedekle komutunu kullanın")
        .arg(shown(journal));
}

} // namespace

void rolledBackOrTold(const QString& path, const std::function<void()>& write) {
    try {
        write();
    } catch (const Error& e) {
        const QString note = journalLeftBehind(path);
        if (note.isEmpty()) throw;
        throw Error(e.message() + note);
    }
}

int importCsv(const QString& databasePath, int position, const QString& csvPath,
              const pricelist::ReadOptions& read) {
    int count = 0;
    rolledBackOrTold(databasePath, [&] { count = importCsvInto(databasePath, position, csvPath, read); });
    return count;
}

int exportCsv(const QString& databasePath, int position, const QString& csvPath) {
    const Connection db = openCatalogue(databasePath);
    const QList<int> positions = positionsOf(position);
    for (int p : positions)
        requireTable(db, p);

    // The old export stays whole until the new one is on disk: it may be the only backup.
    SafeFile file(csvPath);
    const auto failed = [&] {
        return FileError(QStringLiteral("CSV dosyası yazılamadı, önceki dosya olduğu gibi kaldı: %1 (%2)")
                             .arg(shown(csvPath), file.errorString()));
    };
    if (!file.open() || !file.write(csvLine(headerOf(position)).toUtf8())) throw failed();
    int count = 0;
    for (int p : positions) {
        Statement select(db, QStringLiteral("SELECT PARCA, FIYAT FROM \"%1\" ORDER BY %2")
                                 .arg(tableOf(p), db.engine().rowOrder()));
        while (select.step()) {
            QStringList fields;
            if (position == 0) fields << tableOf(p);
            fields << select.column(0).toString() << priceCell(select.column(1));
            if (!file.write(csvLine(fields).toUtf8())) throw failed();
            ++count;
        }
    }
    if (!file.commit()) throw failed();
    return count;
}

QList<Model> readTable(const QString& databasePath, int position) {
    const Connection db = openCatalogue(databasePath);
    return modelsOf(db, position);
}

QList<QList<Model>> readCatalogue(const QString& databasePath) {
    const Connection db = openCatalogue(databasePath);
    QList<QList<Model>> tables;
    for (const PartCategory& c : Categories)
        tables << modelsOf(db, c.position);
    return tables;
}

} // namespace teklifo::katalog
