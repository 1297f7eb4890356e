/*
 * Turns a PriceUpdate and its Changes into Turkish text, formatting numbers with a Turkish locale
 * so decimals take a comma. The figures come from Change::percent and PriceUpdate::count, so each
 * view shows the same numbers.
 */
#include "pricelist/UpdateText.h"

#include "text/NumberText.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace teklifo::pricelist {

namespace {

const QLocale& turkish() {
    // Built once on first call and shared by every formatter here.
    static const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    return locale;
}

} // namespace

QString priceText(double price) {
    return numberToText(static_cast<long double>(price), turkish());
}

QString oldPriceText(const Change& change) {
    if (change.hasOldPrice()) return priceText(change.oldPrice());
    // NULL shows a placeholder; any other non-numeric value, such as a stored text, is shown
    // quoted.
    return change.oldFiyat.isNull() ? QStringLiteral("(boş)")
                                    : QStringLiteral("'%1'").arg(change.oldFiyat.toString());
}

QString percentText(const Change& change) {
    const double percent = change.percent();
    if (!std::isfinite(percent)) return QStringLiteral("(önceki fiyat yok)");
    // The sign is placed before the percent sign and the magnitude is given one decimal: -12.04
    // becomes "-%12,0".
    return QStringLiteral("%1%%2").arg(percent >= 0 ? QStringLiteral("+") : QStringLiteral("-"),
                                       turkish().toString(std::abs(percent), 'f', 1));
}

bool isLarge(const Change& change) {
    // Written as !(<=) so an infinite percent counts as large. Going from 100 to 151 is 51% and
    // large; going to 150 is not.
    return change.kind == ChangeKind::Changed && !(std::abs(change.percent()) <= LargeChange);
}

int largeCount(const PriceUpdate& update) {
    return int(std::count_if(update.changes.begin(), update.changes.end(),
                             [](const Change& c) { return isLarge(c); }));
}

QString countsText(const PriceUpdate& update) {
    // The fourth count adds Removed to Missing, so every row the list lacks is counted whether or
    // not it is removed; the fifth shows the removed ones alone.
    return QStringLiteral("Değişen: %1, eklenen: %2, aynı kalan: %3, listede olmayan: %4, silinen: %5")
        .arg(update.count(ChangeKind::Changed))
        .arg(update.count(ChangeKind::Added))
        .arg(update.count(ChangeKind::Unchanged))
        .arg(update.count(ChangeKind::Missing) + update.count(ChangeKind::Removed))
        .arg(update.count(ChangeKind::Removed));
}

} // namespace teklifo::pricelist
