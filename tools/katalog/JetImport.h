#pragma once

#include "catalogue/Connection.h"
#include "tools/katalog/JetReader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Bringing an old catalogue over: the models of an old Access (.mdb) file go into a catalogue
// through the facade, all in one transaction.
namespace teklifo::katalog {

struct MdbTableMapping {
    QString source; // the old file's table, matched ignoring letter case
    int position;   // the category it goes to, 1 to 19
};

struct MdbImportOptions {
    QList<MdbTableMapping> tables; // empty: the nineteen catalogue tables by name
    QString parca;                 // the model text's column; empty: PARCA
    QString fiyat;                 // the price's column; empty: FIYAT
    QString codePage;              // of Jet 3 texts; empty: Windows-1254
};

// One model as read: a price the old file left empty stays empty.
struct MdbModel {
    QString parca;
    std::optional<double> fiyat;
};

struct MdbTable {
    QString source;
    int position;
    QStringList skippedColumns;
    QList<MdbModel> models;
};

struct MdbImport {
    int version = 0;           // 3 or 4
    QList<MdbTable> tables;    // in the order read
    QStringList missingTables; // catalogue tables the old file lacks (without a mapping)
};

// Reads what an import takes from an opened file: every mapped table, with each price checked.
// Throws Error naming the file, and for a bad price the table, row and value.
MdbImport readMdb(const JetFile& file, const MdbImportOptions& options);

// Appends the models read to the catalogue of a connection in one transaction: any failure
// leaves the catalogue as it was. Throws Error.
void writeMdb(const Connection& db, const MdbImport& import);

// Reads the old file whole and checks every price, then opens the catalogue file at
// databasePath and writes. Throws Error.
MdbImport importMdb(const QString& databasePath, const QString& mdbPath, const MdbImportOptions& options);

} // namespace teklifo::katalog
