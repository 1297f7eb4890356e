#pragma once

#include <QList>
#include <QString>

// A price list as read from its file, before any column means anything: rows of cells, numbered
// as the spreadsheet or the text editor shows them.
namespace teklifo::pricelist {

// A cell: its text as shown, and for a cell the spreadsheet holds as a number, that number.
struct Cell {
    QString text;
    double number = 0;
    bool isNumber = false;
    bool isEmpty() const { return !isNumber && text.trimmed().isEmpty(); }
};

// A row that holds something; empty rows are not kept.
struct Row {
    int line = 0; // from 1: the spreadsheet's row number, or the CSV line where the record starts
    QList<Cell> cells;
    const Cell* cell(int column) const { return column < cells.size() ? &cells[column] : nullptr; }
};

struct Table {
    QList<Row> rows;
    QString sheet;       // the sheet read (empty for CSV)
    QString description; // how the file was read, as the tool prints it
};

// What a list may be, so that a broken or hostile file ends in a message instead of filling memory.
struct Limits {
    qint64 fileBytes = 200ll << 20;  // the file itself
    qint64 entryBytes = 256ll << 20; // one part of a zipped sheet, unpacked
    qint64 cells = 20'000'000;       // cells kept, blanks between them counted
    int rows = 1'048'576;            // the largest row number a spreadsheet can have
    int columns = 16'384;            // the largest column number a spreadsheet can have
};

// The column letters a spreadsheet shows: 0 is "A", 26 is "AA".
QString columnLetter(int column);

} // namespace teklifo::pricelist
