#pragma once

#include "catalogue/Archive.h"

#include <QTextStream>

// teklifo-katalog teklifler: the kept quotations as a table on the terminal or as a CSV file.
namespace teklifo::katalog {

// The kept quotations of the catalogue at path (or of the server in use), newest first.
QList<KeptQuotation> keptQuotations(const QString& path, const ArchiveFilter& filter);

// The chosen models of a quotation in short, for one line.
QString modelsInShort(const Quotation& quotation, int width);

// One line a quotation under a heading: number, date, computer, total with VAT, converted total,
// the customer (once any quotation has one) and the models in short.
void printQuotations(const QList<KeptQuotation>& kept, QTextStream& out);

// The same as CSV (UTF-8, ";"), every chosen model in full. Throws FileError.
void writeQuotationsCsv(const QList<KeptQuotation>& kept, const QString& path);

// Makes the archive's tables in an existing catalogue that lacks them; false when it has them.
bool addArchiveTables(const QString& path);

} // namespace teklifo::katalog
