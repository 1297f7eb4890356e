#pragma once

#include "pricelist/Update.h"

#include <QString>

// A price update in words, the same wherever it is shown: prices as the program writes them, the
// move in per cent, the counts.
namespace teklifo::pricelist {

// A price with "," as the program shows it, in its shortest form.
QString priceText(double price);
// The catalogue's price as stored: the number, "(boş)" for none, or the stored text quoted.
QString oldPriceText(const Change& change);
// "+%6,7", "-%12,0", or "(önceki fiyat yok)".
QString percentText(const Change& change);
// A changed price that moved beyond LargeChange per cent (or had none to move from).
bool isLarge(const Change& change);
int largeCount(const PriceUpdate& update);
// "Değişen: 1, eklenen: 1, aynı kalan: 1, listede olmayan: 1, silinen: 0".
QString countsText(const PriceUpdate& update);

} // namespace teklifo::pricelist
