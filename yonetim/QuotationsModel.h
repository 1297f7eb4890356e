#pragma once

#include "catalogue/Archive.h"

#include <QAbstractTableModel>

namespace teklifo::yonetim {

// The kept quotations as read, one a row: number, date, computer, total with VAT, converted total
// and the chosen models. Holds what was read; it never asks the database.
class QuotationsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number, Date, Computer, TotalWithVat, Converted, Models, ColumnCount };
    // The text a search looks in (number and models), and the value a column sorts by.
    static constexpr int SearchRole = Qt::UserRole + 1;
    static constexpr int SortRole = Qt::UserRole + 2;

    explicit QuotationsModel(QObject* parent = nullptr);

    void setQuotations(QList<KeptQuotation> quotations);
    const KeptQuotation& quotation(int row) const { return m_quotations.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<KeptQuotation> m_quotations;
    QStringList m_search; // one a row, made once when read
};

// The chosen models of a quotation, in the order of its rows.
QStringList chosenModels(const Quotation& quotation);

} // namespace teklifo::yonetim
