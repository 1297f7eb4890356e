#pragma once

#include "pricelist/PriceList.h"

#include <QString>
#include <QTextStream>

// guncelle: a category (or all) brought up to a distributor's price list. The list is read and
// compared first; what would change is printed; then exactly that is written, unless only tried.
namespace teklifo::katalog {

struct UpdateRequest {
    int position = 0; // 0: every row of the list names its category
    QString listPath;
    QString databasePath;
    pricelist::ReadOptions read;
    pricelist::MapOptions map;
    bool dryRun = false;
    bool removeMissing = false;
};

// Prints how the list was read, the changes (every one when only tried), the largest moves and the
// counts; returns 0. Throws Error, and then nothing is written.
void updateFromPriceList(const UpdateRequest& request, const QString& targetText, QTextStream& out);

// A rate or a per cent as the user writes it ("32,5", "32.5", "%12"); false when it is none.
bool numberOption(const QString& text, double& value);

} // namespace teklifo::katalog
