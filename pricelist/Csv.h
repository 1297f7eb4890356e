#pragma once

#include "pricelist/Table.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// CSV files as spreadsheets and distributors write them: UTF-8 (with or without a byte order mark)
// or Windows-1254, ";", "," or a tab between fields, quoted fields holding the separator, quotes
// or line breaks.
namespace teklifo::pricelist {

struct CsvRecord {
    int line; // where the record starts in the file, from 1
    QStringList fields;
};

// Reads the records of a CSV text one by one, so that a large file is never held twice; blank
// lines are skipped. next() throws Error naming the line of an unclosed quote or of text after a
// closing quote.
class CsvReader {
public:
    explicit CsvReader(const QString& text, char16_t separator = u';');
    bool next(CsvRecord& record); // false at the end

private:
    const QString& m_text;
    char16_t m_separator;
    qsizetype m_at = 0;
    int m_line = 1;
};

// A message about one line of a file.
QString lineError(int line, const QString& message);

enum class Encoding { Detect, Utf8, Windows1254 };
// The encoding named on the command line ("utf-8", "windows-1254", "cp1254", …); false when unknown.
bool encodingFromText(const QString& text, Encoding& encoding);

// The text of a CSV file's bytes: a byte order mark (UTF-8 or UTF-16) decides, then the encoding
// asked for; told apart by the bytes, text that is valid UTF-8 is UTF-8, any other Windows-1254.
// encodingName says which it was. Throws Error when the bytes are not in the encoding asked for.
QString decodeCsv(const QByteArray& bytes, Encoding encoding, QString* encodingName = nullptr);

// The separator the file uses: of ";", tab and ",", the one that splits the most of the first
// lines into the same number of fields (";" first on a tie, as Turkish spreadsheets write).
char16_t detectSeparator(const QString& text);

// The whole CSV file as rows; fields are texts.
Table readCsv(const QByteArray& bytes, Encoding encoding, const Limits& limits = {});

} // namespace teklifo::pricelist
