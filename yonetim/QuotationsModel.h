#pragma once

#include "catalogue/Archive.h"

#include <QAbstractTableModel>

namespace teklifo::yonetim {

// The kept quotations as read, one a row: number, date, computer, customer, total with VAT,
// converted total and the chosen models. Holds what was read; it never asks the database.
class QuotationsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Date, Computer, Customer, TotalWithVat, Converted, Models, ColumnCount };
    // The value a column sorts by.
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit QuotationsModel(QObject* parent = nullptr);

    void setQuotations(QList<KeptQuotation> quotations);
    const KeptQuotation& quotation(int row) const { return m_quotations.at(row); }
    // The row's number, models and customer, folded for the search; made once when read.
    const QString& searchText(int row) const { return m_search.at(row); }
    // When the row's quotation was kept, in seconds, and its place in the series (year, serial):
    // what the table sorts by without asking data() for values to compare.
    qint64 timeKey(int row) const { return m_keys.at(row).time; }
    qint64 numberKey(int row) const { return m_keys.at(row).number; }
    // The row's date as a day number (QDate's Julian day).
    qint64 dayKey(int row) const { return m_keys.at(row).day; }
    // The row's customer details as just saved.
    void setCustomer(int row, const CustomerDetails& customer);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<KeptQuotation> m_quotations;
    QStringList m_search;
    struct Keys {
        qint64 time;
        qint64 number;
        qint64 day;
    };
    QList<Keys> m_keys;
};

// The chosen models of a quotation, in the order of its rows.
QStringList chosenModels(const Quotation& quotation);

} // namespace teklifo::yonetim
