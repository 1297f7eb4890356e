#pragma once

#include "pricelist/Csv.h"

#include <QString>
#include <QStringList>

// The CSV files the companion tool writes: UTF-8, ";" between fields, the header first.
namespace teklifo::katalog {

// Price texts of the CSV files. Written with "," as the program shows them (shortest form);
// read with "," or "." as decimal separator, no grouping. fromText is false for an invalid
// or negative price.
QString priceToText(double price);
bool priceFromText(const QString& text, double& price);

// CSV with ";" between fields; fields holding ";", quotes or line breaks are quoted.
QString csvField(const QString& value);
QString csvLine(const QStringList& fields); // with its CR LF

// The CSV reader is the price lists' own: the tool's files are read as any list is.
using pricelist::CsvReader;
using pricelist::CsvRecord;
using pricelist::lineError;

// Why a text with a NUL character is refused: a server would cut it short there.
QString nulInText();

} // namespace teklifo::katalog
