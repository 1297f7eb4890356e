/*
 * Compares a price list with the catalogue's category tables and later writes the result back.
 * comparePriceList reads each category's rows in stored order and matches them against the list's
 * entries by a folded key. It records one Change per stored row and one per list entry left
 * unmatched. Between the two calls the PriceUpdate is a plain value the caller can show;
 * applyPriceUpdate never matches models again. Instead it reads the same tables once more inside
 * one transaction, checks that every row it will touch still holds the PARCA and FIYAT seen during
 * comparison, and only then updates, inserts and deletes.
 */
#include "pricelist/Update.h"

#include "catalogue/Categories.h"
#include "text/Collation.h"
#include "text/Errors.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace teklifo::pricelist {

namespace {

// The category's table name, read as Latin-1 from its catalogue entry; it is used both inside SQL
// and in messages.
QString tableName(int position) {
    return QString::fromLatin1(category(position).table);
}

// Models meet as locate meets them: letter case folded, blanks at the ends and repeated ones ignored.
QString matchKey(const QString& parca) {
    // simplified() trims the ends and turns each inner run of blanks into one space, so "  ab   cd
    // " and "ab cd" give the same key before case is folded.
    return foldCase(parca.simplified());
}

// Position 0 yields every category in Categories' order. Any other value yields that position only
// if some category has it; otherwise the list is empty and a comparison covers nothing.
QList<int> positionsOf(int position) {
    QList<int> positions;
    for (const PartCategory& c : Categories)
        if (position == 0 || c.position == position) positions << c.position;
    return positions;
}

// A row's PARCA and FIYAT kept as QVariants, so applyPriceUpdate compares them with
// Change::oldFiyat with their type intact: NULL differs from 0.
struct StoredRow {
    QVariant parca;
    QVariant fiyat;
};

// %2 is the engine's row id expression, used as the first column and as the order. Compare and
// apply therefore walk rows in the same order, and column 0 is always the id that later WHERE
// clauses use.
QString selectRows(const Connection& db, int position) {
    return QStringLiteral("SELECT %2, PARCA, FIYAT FROM \"%1\" ORDER BY %2")
        .arg(tableName(position), db.engine().rowOrder());
}

} // namespace

// SQLite's own messages for a missing table are English and name no category.
void requireCategoryTable(const Connection& db, int position) {
    // An empty column list is taken to mean there is no such table, and it is checked first so
    // that case gets its own message. When both columns are missing, the message names PARCA.
    const QStringList columns = db.engine().columnsOf(tableName(position));
    const bool parca = columns.contains(u"PARCA", Qt::CaseInsensitive);
    const bool fiyat = columns.contains(u"FIYAT", Qt::CaseInsensitive);
    if (columns.isEmpty())
        throw DatabaseError(QStringLiteral("Veritabanında '%1' tablosu yok (%2 kategorisi)")
                                .arg(tableName(position), QString::fromUtf16(category(position).name)));
    if (!parca || !fiyat)
        throw DatabaseError(
            QStringLiteral("'%1' tablosunda %2 sütunu yok")
                .arg(tableName(position), parca ? QStringLiteral("FIYAT") : QStringLiteral("PARCA")));
}

bool Change::hasOldPrice() const {
    // Only a numeric value counts as an old price. NULL does not, and neither does a stored text,
    // even one that reads as a number.
    return oldFiyat.typeId() == QMetaType::Double || oldFiyat.typeId() == QMetaType::LongLong ||
           oldFiyat.typeId() == QMetaType::Int;
}

double Change::percent() const {
    // Traced: old 100 and new 125 give +25; old 0 and new 0 give 0; old 0 and new 5, or no old
    // price at all, give infinity, which sorts first in largestChanges.
    if (!hasOldPrice() || oldPrice() == 0)
        return newFiyat == 0 && hasOldPrice() ? 0 : std::numeric_limits<double>::infinity();
    return (newFiyat - oldPrice()) / oldPrice() * 100.0;
}

int PriceUpdate::count(ChangeKind kind) const {
    // Adds the rows dropped under Keep::Writes to those kept in changes, so the totals are the
    // same whichever Keep the comparison used.
    const int notKept = kind == ChangeKind::Unchanged ? unchangedNotKept
                        : kind == ChangeKind::Missing ? missingNotKept
                                                      : 0;
    return notKept + int(std::count_if(changes.begin(), changes.end(),
                                       [kind](const Change& c) { return c.kind == kind; }));
}

QList<Change> PriceUpdate::largestChanges(int most) const {
    QList<Change> changed;
    for (const Change& c : changes)
        if (c.kind == ChangeKind::Changed) changed << c;
    // The absolute value ranks a 30% drop above a 20% rise. stable_sort keeps stored order among
    // equal moves. When most exceeds the count, all changed rows are returned.
    std::stable_sort(changed.begin(), changed.end(), [](const Change& a, const Change& b) {
        return std::abs(a.percent()) > std::abs(b.percent());
    });
    if (changed.size() > most) changed.resize(most);
    return changed;
}

PriceUpdate comparePriceList(const Connection& db, const PriceList& list, int position, bool removeMissing,
                             Keep keep) {
    PriceUpdate update;
    update.positions = positionsOf(position);
    // The list's models by category and key; each catalogue row is looked up once.
    QList<QHash<QString, int>> byKey(CategoryCount + 1);
    for (int i = 0; i < list.entries.size(); ++i)
        byKey[list.entries[i].position].insert(matchKey(list.entries[i].parca), i);
    QList<bool> matched(list.entries.size(), false);

    // Every table is checked before any is read, so a missing one throws before rows are read.
    for (int p : update.positions)
        requireCategoryTable(db, p);
    for (int p : update.positions) {
        Statement select(db, selectRows(db, p));
        const QHash<QString, int>& entries = byKey[p];
        while (select.step()) {
            Change change{ChangeKind::Missing, p, select.column(0).toLongLong(), select.column(1).toString(),
                          select.column(2)};
            const auto at = entries.constFind(matchKey(change.parca));
            if (at == entries.constEnd()) {
                if (removeMissing) change.kind = ChangeKind::Removed;
            } else {
                const ListEntry& entry = list.entries[*at];
                // Marked so the loop below does not also add the entry. Two stored rows with the
                // same key both match the same entry.
                matched[*at] = true;
                change.newFiyat = entry.fiyat;
                change.line = entry.line;
                // Exact equality of doubles. A stored NULL or text price always makes the row
                // Changed.
                change.kind = change.hasOldPrice() && change.oldPrice() == entry.fiyat ? ChangeKind::Unchanged
                                                                                       : ChangeKind::Changed;
            }
            // Only Unchanged and Missing rows are dropped under Keep::Writes; Removed rows are
            // always kept because they must be written.
            if (keep == Keep::Writes && change.kind == ChangeKind::Unchanged)
                ++update.unchangedNotKept;
            else if (keep == Keep::Writes && change.kind == ChangeKind::Missing)
                ++update.missingNotKept;
            else
                update.changes.append(std::move(change));
        }
        // Unmatched entries come after the category's stored rows, with row -1 and a null old
        // price.
        for (int i = 0; i < list.entries.size(); ++i) {
            const ListEntry& entry = list.entries[i];
            if (entry.position == p && !matched[i])
                update.changes.append({ChangeKind::Added, p, -1, entry.parca, {}, entry.fiyat, entry.line});
        }
    }
    return update;
}

void applyPriceUpdate(const Connection& db, const PriceUpdate& update, const Progress& progress) {
    // Only these three kinds issue a statement, and total counts only them so progress ends at
    // total.
    const auto writes = [](const Change& c) {
        return c.kind == ChangeKind::Changed || c.kind == ChangeKind::Added || c.kind == ChangeKind::Removed;
    };
    const qint64 total = std::count_if(update.changes.begin(), update.changes.end(), writes);
    qint64 done = 0;
    reportProgress(progress, done, total);
    Transaction transaction(db);
    // The engine's id expression fills %2 of every write statement below.
    const QString id = db.engine().rowOrder();
    for (int p : update.positions) {
        // The rows to be written must still be as they were compared: another program may have
        // changed them between the preview and now.
        QHash<qint64, StoredRow> stored;
        // The whole table is read again into a hash by id, inside the transaction, before any of
        // its rows is written.
        Statement select(db, selectRows(db, p));
        while (select.step())
            stored.insert(select.column(0).toLongLong(), {select.column(1), select.column(2)});
        // Each statement is prepared on its first use for this category and then reused. A new set
        // is made per category because the table name differs.
        std::unique_ptr<Statement> updatePrice, insert, remove;
        for (const Change& c : update.changes) {
            if (c.position != p || !writes(c)) continue;
            if (c.kind != ChangeKind::Added) {
                const auto at = stored.constFind(c.row);
                // PARCA is compared as exact text and FIYAT as a QVariant. A row that another
                // program deleted, renamed or repriced throws before commit, which also undoes
                // rows already written. Added changes have no stored row to check.
                if (at == stored.constEnd() || at->parca.toString() != c.parca || at->fiyat != c.oldFiyat)
                    throw Error(
                        QStringLiteral("'%1' modeli (%2) karşılaştırıldıktan sonra başka bir programda "
                                       "değişti; hiçbir şey yazılmadı. Listeyi kataloğun şimdiki "
                                       "haliyle yeniden karşılaştırın")
                            .arg(c.parca, tableName(p)));
            }
            const auto prepared = [&](std::unique_ptr<Statement>& statement,
                                      const QString& sql) -> Statement& {
                // %1 is the table, %2 the id expression.
                if (!statement) statement = std::make_unique<Statement>(db, sql.arg(tableName(p), id));
                return *statement;
            };
            Statement* statement = nullptr;
            switch (c.kind) {
            case ChangeKind::Changed:
                statement =
                    &prepared(updatePrice, QStringLiteral("UPDATE \"%1\" SET FIYAT = ? WHERE %2 = ?"));
                statement->bindAll({c.newFiyat, c.row});
                break;
            case ChangeKind::Added:
                statement =
                    &prepared(insert, QStringLiteral("INSERT INTO \"%1\" (PARCA, FIYAT) VALUES (?, ?)"));
                statement->bindAll({c.parca, c.newFiyat});
                break;
            case ChangeKind::Removed:
                statement = &prepared(remove, QStringLiteral("DELETE FROM \"%1\" WHERE %2 = ?"));
                statement->bindAll({c.row});
                break;
            default:
                // Kinds other than the three writes were already skipped above.
                continue;
            }
            statement->step();
            // reset lets the same prepared statement be bound again for the next row.
            statement->reset();
            // Stopped halfway, the transaction is rolled back as it goes out of scope.
            reportProgress(progress, ++done, total);
        }
    }
    // Reached only when every change passed its check and progress never asked to stop.
    transaction.commit();
}

} // namespace teklifo::pricelist
