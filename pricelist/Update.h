#pragma once

#include "catalogue/Connection.h"
#include "pricelist/PriceList.h"
#include "text/Progress.h"

#include <QList>
#include <QString>
#include <QVariant>

// A price list compared with the catalogue, as a value: what would change, be added, stay, be
// missing or removed, with old and new prices. It is computed and shown first, then applied
// exactly as it is, in one transaction.
namespace teklifo::pricelist {

enum class ChangeKind { Changed, Added, Unchanged, Missing, Removed };

struct Change {
    ChangeKind kind;
    int position;      // the category
    qint64 row = -1;   // the catalogue row (rowid or the server's id); -1 for an added model
    QString parca;     // the model as the catalogue writes it (as the list does for an added one)
    QVariant oldFiyat; // the catalogue's price as stored (NULL, a number, or whatever a file holds)
    double newFiyat = 0;
    int line = 0; // the list's line; 0 for a model the list lacks
    bool hasOldPrice() const;
    double oldPrice() const { return oldFiyat.toDouble(); }
    // Per cent from the old price to the new; infinite when there was none or it was zero.
    double percent() const;
};

// What a comparison keeps of the rows that need no writing (unchanged, and missing ones that stay):
// every one, for a table that shows them all, or only their number, so that memory follows the
// list rather than the catalogue.
enum class Keep { Everything, Writes };

struct PriceUpdate {
    QList<int> positions;  // the categories compared
    QList<Change> changes; // in category order, each category's rows as they are stored, added ones last
    int unchangedNotKept = 0;
    int missingNotKept = 0;
    int count(ChangeKind kind) const;
    // The changed models with the largest moves first.
    QList<Change> largestChanges(int most) const;
};

// Changes beyond this many per cent are marked for the user to look at.
inline constexpr double LargeChange = 50.0;

// Throws DatabaseError unless the catalogue has the table of a category with PARCA and FIYAT.
void requireCategoryTable(const Connection& db, int position);

// Compares the list with the catalogue's categories it covers (position 0: all nineteen). A model
// matches a catalogue row of its category when the texts are equal ignoring letter case and blanks
// at the ends and repeated blanks. With removeMissing the rows the list lacks are removed.
// Throws DatabaseError, also for a category whose table is missing.
PriceUpdate comparePriceList(const Connection& db, const PriceList& list, int position, bool removeMissing,
                             Keep keep = Keep::Everything);

// Writes exactly the update in one transaction: new prices for the changed rows, the added models,
// the removed rows gone. When a row it names is no longer as it was read, nothing is written and
// Error says so. progress learns of each row written; when it says to stop, nothing is written and
// Cancelled is thrown.
void applyPriceUpdate(const Connection& db, const PriceUpdate& update, const Progress& progress = {});

} // namespace teklifo::pricelist
