#pragma once

#include "catalogue/Backup.h"
#include "catalogue/Connection.h"
#include "pricelist/CategoryText.h"
#include "pricelist/PriceList.h"
#include "text/Progress.h"
#include "tools/katalog/Csv.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// teklifo-katalog: the dealer's way to a catalogue database. The program itself only opens
// Data.mdb; this tool creates it, fills it with demo models, and moves models in and out as CSV
// (Csv.h). Its command line is CommandLine.h.
namespace teklifo::katalog {

// One model of a category.
struct Model {
    QString parca;
    double fiyat = 0;
    bool operator==(const Model&) const = default;
};

// From now on the tool works on the catalogue of a PostgreSQL server (a libpq connection string or
// URI) instead of the files it is given; empty: on the files again. The setting is the calling
// thread's own, so that works running side by side in one program each name their catalogue.
void useServer(const QString& conninfo);

// The catalogue to work on: the file at path (keyed with the program's database password), or
// the server in use. Throws DatabaseError.
Connection openCatalogue(const QString& path);
// A table the tool reads or writes must be there with both columns; throws DatabaseError.
void requireTable(const Connection& db, int position);

// The catalogue of path, or the server in use, as the backups see it.
CatalogueSource sourceOf(const QString& path);
// The backup the tool takes by itself before what can't be undone (an import, an update, a
// replacement): into the catalogue's Yedekler folder, the older ones of its kind thinned. Throws
// Error, and then nothing more is done. The files taken are kept for the tool to print: handed
// over once.
void takeAutomaticBackup(const QString& path, BackupKind reason);
QStringList takeAutomaticBackupsTaken();

// Copies a whole catalogue between the file at path and the server in use, in one transaction on
// the target, NULL prices included; a target that holds models is replaced only with overwrite.
// progress hears of every model read and written; when it says to stop, the target is left as it
// was and Cancelled is thrown. Returns the number of models copied. Throws Error.
enum class CopyDirection { ToServer, ToFile };
int copyCatalogue(const QString& path, CopyDirection direction, bool overwrite,
                  const Progress& progress = {});

// What a server holds of a catalogue: how many of the nineteen tables, and models in them.
struct ServerContents {
    int tables = 0;
    qint64 models = 0;
};
// Connects to the server (with the bounded wait of every connection) and looks. Throws Error with
// the reason when it can't be reached or refuses.
ServerContents inspectServer(const QString& conninfo);

// Writes the Katalog.ssd that makes Teklifo and the tool use the server: [Katalog] Sunucu=conninfo,
// whole or not at all, readable by its owner alone (the string may hold a password). Refuses a
// string the file can't hold as it is. Throws Error.
void writeServerFile(const QString& conninfo, const QString& file = QStringLiteral("Katalog.ssd"));

// The catalogue table of a category position.
QString tableOf(int position);

// The catalogue file at path, opened with the program's database password. Throws Error.
Connection openCatalogue(const QString& path);
// Throws DatabaseError unless the catalogue has the table of a category with PARCA and FIYAT.
void requireTable(const Connection& db, int position);

// Creates an empty catalogue: the nineteen tables, keyed with the program's database password.
// An existing file is replaced only with overwrite. Throws Error.
void createCatalogue(const QString& path, bool overwrite);

// Creates a catalogue filled with demo models, perCategory per table (0: a few dozen each).
// The file appears only when complete. Throws Error.
void createDemoCatalogue(const QString& path, bool overwrite, int perCategory = 0);

// Appends demo models to every table of an existing catalogue, in one transaction.
void fillDemo(const QString& path, int perCategory = 0);

// Fills an empty catalogue (the file at path, or the server in use) with demo models in one
// transaction, making the file or any missing table first; a catalogue that holds models by then
// is left as it is and refused. Returns the number of models added. Throws Error.
int fillEmptyWithDemo(const QString& path);

// How many demo models a category gets when no count is asked for (20 to 40).
int defaultDemoCount(int position);

// The demo models of a category, in the order they are stored (deliberately unsorted).
// The same arguments always give the same models.
QList<Model> demoModels(int position, int count);

// Models of one category (position 1 to 19) or of all (position 0), in position order.
// importCsv appends the whole file in one transaction, or nothing when any line is bad; it reads
// what a price list may be (CSV in UTF-8 or Windows-1254 with any separator, .xlsx, .ods: the
// first sheet), with the header PARCA;FIYAT or KATEGORI;PARCA;FIYAT.
// Both return the number of models moved. Throw Error.
int importCsv(const QString& databasePath, int position, const QString& csvPath,
              const pricelist::ReadOptions& read = {});
// Runs a write of the catalogue at path; when it fails and leaves the file's journal behind
// (played back by a new opening when the disk lets it), the error says so.
void rolledBackOrTold(const QString& path, const std::function<void()>& write);
int exportCsv(const QString& databasePath, int position, const QString& csvPath);

// The rows of one table of a catalogue, in table order, and those of all nineteen tables in
// position order (for checks and tests; opening a keyed file is costly, so read all at once).
QList<Model> readTable(const QString& databasePath, int position);
QList<QList<Model>> readCatalogue(const QString& databasePath);

} // namespace teklifo::katalog
