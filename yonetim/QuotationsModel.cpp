/*
 * Holds the kept quotations as a table model and prepares, once per row, what the filter and
 * sorting need: a folded search text and three integer keys. m_search and m_keys are kept at the
 * same index as m_quotations; setQuotations rebuilds all three inside a reset, and setCustomer
 * rebuilds one row's search text and reports the row changed so the filter tests it again.
 */
#include "yonetim/QuotationsModel.h"

#include "yonetim/QuotationsFilter.h"

namespace teklifo::yonetim {

// Models are simplified, so runs of whitespace inside them become one space, both as searched and
// as shown.
QStringList chosenModels(const Quotation& quotation) {
    QStringList models;
    for (const Quotation::Row& row : quotation.rows)
        if (row.chosen) models << row.model.simplified();
    return models;
}

namespace {

QString searchTextOf(const KeptQuotation& k) {
    // Fields are joined with line breaks, so a pattern without one cannot match across the end of
    // one field and the start of the next.
    return searchFolded(k.number + u'\n' + chosenModels(k.quotation).join(u'\n') + u'\n' + k.customer.name);
}

} // namespace

QuotationsModel::QuotationsModel(QObject* parent) : QAbstractTableModel(parent) {}

void QuotationsModel::setQuotations(QList<KeptQuotation> quotations) {
    beginResetModel();
    m_quotations = std::move(quotations);
    m_search.clear();
    m_search.reserve(m_quotations.size());
    m_keys.clear();
    m_keys.reserve(m_quotations.size());
    for (const KeptQuotation& k : m_quotations) {
        m_search << searchTextOf(k);
        // The part before the first dash times 100,000,000 plus the rest, so numbers sort by first
        // part and then serial: "12-345" gives 1,200,000,345. A part that is not a number counts
        // as 0.
        const qint64 number =
            k.number.section(u'-', 0, 0).toLongLong() * 100'000'000 + k.number.section(u'-', 1).toLongLong();
        m_keys.append({k.time.toSecsSinceEpoch(), number, k.time.date().toJulianDay()});
    }
    endResetModel();
}

void QuotationsModel::setCustomer(int row, const CustomerDetails& customer) {
    m_quotations[row].customer = customer;
    m_search[row] = searchTextOf(m_quotations[row]);
    // The whole row is reported changed; the filter's rowsChanged tests it again for the shown
    // search.
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int QuotationsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_quotations.size());
}

int QuotationsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant QuotationsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_quotations.size()) return {};
    const KeptQuotation& k = m_quotations.at(index.row());
    // For sorting by date the stored date-time is given, not the shown day-first text, which would
    // sort by day before year.
    if (role == SortRole && index.column() == Date) return k.time;
    if (role == Qt::TextAlignmentRole && (index.column() == TotalWithVat || index.column() == Converted))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // Display, sort and tooltip roles share one value for each column.
    if (role != Qt::DisplayRole && role != SortRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
    case Number:
        return k.number;
    case Date:
        return k.time.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    case Computer:
        return k.computer;
    case Customer:
        return k.customer.name.simplified();
    case TotalWithVat:
        return k.quotation.totalWithVat;
    case Converted:
        // A dash is shown when currencyOf gives an empty result for the converted total.
        return currencyOf(k.quotation.convertedTotal).isEmpty() ? QStringLiteral("-")
                                                                : k.quotation.convertedTotal.simplified();
    case Models:
        return chosenModels(k.quotation).join(QStringLiteral(", "));
    default:
        return {};
    }
}

QVariant QuotationsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const QStringList titles = {QStringLiteral("Numara"),     QStringLiteral("Tarih"),
                                       QStringLiteral("Bilgisayar"), QStringLiteral("Müşteri"),
                                       QStringLiteral("KDV dahil"),  QStringLiteral("TL / YTL"),
                                       QStringLiteral("Modeller")};
    // A section past the titles gets an empty string.
    return titles.value(section);
}

} // namespace teklifo::yonetim
