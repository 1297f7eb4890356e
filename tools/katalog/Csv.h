#pragma once

#include <QString>
#include <QStringList>

// The CSV files of the companion tool: UTF-8, ";" between fields, the header first.
namespace teklifo::katalog {

// Price texts of the CSV files. Written with "," as the program shows them (shortest form);
// read with "," or "." as decimal separator, no grouping. fromText is false for an invalid
// or negative price.
QString priceToText(double price);
bool priceFromText(const QString& text, double& price);

// CSV with ";" between fields; fields holding ";", quotes or line breaks are quoted.
QString csvField(const QString& value);
QString csvLine(const QStringList& fields); // with its CR LF

struct CsvRecord {
    int line; // where the record starts in the file, from 1
    QStringList fields;
};
// Reads the records of a CSV text one by one, so that a large file is never held twice;
// blank lines are skipped. next() throws Error naming the line of an unclosed quote or of
// text after a closing quote.
class CsvReader {
public:
    explicit CsvReader(const QString& text);
    bool next(CsvRecord& record); // false at the end
private:
    const QString& m_text;
    qsizetype m_at = 0;
    int m_line = 1;
};

// The whole text of a CSV file; throws FileError when it is missing, unreadable or not UTF-8.
QString readCsvText(const QString& path);

// Why a text with a NUL character is refused: a server would cut it short there.
QString nulInText();

// A message about one line of a CSV file.
QString lineError(int line, const QString& message);

} // namespace teklifo::katalog
