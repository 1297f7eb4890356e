#pragma once

#include "pricelist/Csv.h"
#include "pricelist/PriceText.h"
#include "pricelist/Table.h"

#include <QList>
#include <QString>

// A distributor's price list read into models: the file into rows (CSV, .xlsx, .ods), the header
// found by its names, the model, price and category columns chosen, every price read as a number.
namespace teklifo::pricelist {

struct ReadOptions {
    QString sheet;                        // the first sheet when empty
    Encoding encoding = Encoding::Detect; // of a CSV file
    Limits limits;
};

// The rows of the file at path, whatever its kind (told by its bytes, not its name). Throws
// FileError naming the file with the cause in Turkish.
Table readTable(const QString& path, const ReadOptions& options = {});
// The same for bytes already read; name is what messages call them.
Table readTableBytes(const QByteArray& bytes, const QString& name, const ReadOptions& options = {});

// The columns as the user names them: a header text, a letter ("B") or a number from 1; empty
// ones are found by the header's names.
struct ColumnChoice {
    QString parca;
    QString fiyat;
    QString kategori;
};

struct MapOptions {
    ColumnChoice columns;
    int position = 0;  // the category of the whole list; 0: every row names its own
    double rate = 0;   // --kur: the list is in TL at this rate to the dollar
    double margin = 0; // --kar: per cent added to every price
    // The columns are chosen by clicking a table's header rather than by options: what the
    // messages tell the user to do.
    bool byClicking = false;
};

struct ListEntry {
    int line;     // where the row is in the file
    int position; // its category
    QString parca;
    double fiyat; // in dollars, margin included
};

struct PriceList {
    QList<ListEntry> entries;
    QStringList choices;   // how the list was read, one sentence each, for the user to check
    int pricelessRows = 0; // rows with a model but no price (group titles), left out
    // The columns read (from 0; -1: not read) and the header's line (0: none), for a view to mark.
    int parcaColumn = -1;
    int fiyatColumn = -1;
    int kategoriColumn = -1;
    int headerLine = 0;
};

// Maps a table's rows to models. Throws Error naming the line, column and value of the first bad
// row, or two rows that name the same model.
PriceList mapPriceList(const Table& table, const MapOptions& options);

// Reads and maps in one go.
PriceList readPriceList(const QString& path, const ReadOptions& read, const MapOptions& map);

} // namespace teklifo::pricelist
