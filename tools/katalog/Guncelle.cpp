/*
 * Updates the catalogue's prices from a price list. It reads the list with the request's read and
 * map settings, then compares it with the catalogue for one category position. It prints what was
 * read and what changes, and, unless this is a trial run, backs the catalogue up and then writes
 * the changes.
 */
#include "tools/katalog/Guncelle.h"

#include "pricelist/UpdateText.h"
#include "tools/katalog/Katalog.h"

namespace teklifo::katalog {

namespace {

using pricelist::Change;
using pricelist::ChangeKind;
using pricelist::isLarge;
using pricelist::oldPriceText;
using pricelist::percentText;

// Changed gives table, part, old → new and percent, with "  !" only when isLarge holds. Added
// gives the new price and the list line; Removed gives the old price; any other kind gives only
// table and part. The line number goes through a second arg call because it is an int.
QString changeLine(const Change& c) {
    const QString where = QStringLiteral("%1  %2").arg(tableOf(c.position), c.parca);
    switch (c.kind) {
    case ChangeKind::Changed:
        return QStringLiteral("%1  %2 → %3  %4%5")
            .arg(where, oldPriceText(c), priceToText(c.newFiyat), percentText(c),
                 isLarge(c) ? QStringLiteral("  !") : QString());
    case ChangeKind::Added:
        return QStringLiteral("%1  %2 (yeni, %3. satır)").arg(where, priceToText(c.newFiyat)).arg(c.line);
    case ChangeKind::Removed:
        return QStringLiteral("%1  %2 (listede yok, silinir)").arg(where, oldPriceText(c));
    default:
        return where;
    }
}

} // namespace

// One percent sign is allowed at either end, so "%15" and "15%" both read as 15, with "," as the
// decimal mark. The parser's reason text is dropped, so callers see only true or false.
bool numberOption(const QString& text, double& value) {
    QString t = text.trimmed();
    if (t.startsWith(u'%'))
        t.remove(0, 1);
    else if (t.endsWith(u'%'))
        t.chop(1);
    QString why;
    return pricelist::priceFromText(t, pricelist::DecimalMark::Comma, value, why);
}

void updateFromPriceList(const UpdateRequest& request, const QString& targetText, QTextStream& out) {
    // The list first: a file that can't be read never reaches the catalogue.
    const pricelist::PriceList list = pricelist::readPriceList(request.listPath, request.read, request.map);
    const Connection db = openCatalogue(request.databasePath);
    const pricelist::PriceUpdate update = pricelist::comparePriceList(
        db, list, request.position, request.removeMissing, pricelist::Keep::Writes);

    for (const QString& choice : list.choices)
        out << choice << '\n';
    if (request.map.rate > 0)
        out << QStringLiteral("Liste TL: fiyatlar 1 $ = %1 TL kuruyla dolara çevrildi\n")
                   .arg(priceToText(request.map.rate));
    // In the text, "%%1" keeps a literal "%" before the filled number, so a margin of 15 prints as
    // %15. The same holds for "%%2" in the large-change warning below.
    if (request.map.margin != 0)
        out << QStringLiteral("Fiyatlara %%1 kâr eklendi\n").arg(priceToText(request.map.margin));
    if (list.pricelessRows > 0)
        out << QStringLiteral("Fiyatı olmayan %1 satır (ara başlıklar) atlandı\n").arg(list.pricelessRows);

    if (request.dryRun) {
        out << QStringLiteral("Yapılacak değişiklikler:\n");
        for (const Change& c : update.changes)
            if (c.kind == ChangeKind::Changed || c.kind == ChangeKind::Added || c.kind == ChangeKind::Removed)
                out << "  " << changeLine(c) << '\n';
    }
    const QList<Change> largest = update.largestChanges(10);
    if (!largest.isEmpty()) {
        out << QStringLiteral("En büyük değişiklikler:\n");
        for (const Change& c : largest)
            out << "  " << changeLine(c) << '\n';
    }
    // The backup comes before applyPriceUpdate, so the catalogue as it was is saved before any
    // write.
    if (!request.dryRun) {
        // An update can't be undone: the catalogue as it was is kept first.
        takeAutomaticBackup(request.databasePath, BackupKind::BeforeUpdate);
        pricelist::applyPriceUpdate(db, update);
    }

    out << pricelist::countsText(update) << '\n';
    const int large = pricelist::largeCount(update);
    if (large > 0)
        out << QStringLiteral("Dikkat: %1 fiyat %%2'den fazla değişti (! ile işaretli); bir fiyat yanlış "
                              "okunmuş olabilir\n")
                   .arg(large)
                   .arg(int(pricelist::LargeChange));
    if (request.dryRun)
        out << QStringLiteral("Deneme (--dene): kataloğa hiçbir şey yazılmadı\n");
    else
        out << QStringLiteral("Katalog güncellendi: %1\n").arg(targetText);
}

} // namespace teklifo::katalog
