#pragma once

#include "pricelist/Table.h"
#include "pricelist/Update.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <array>
#include <memory>

namespace teklifo::yonetim {

// The columns a price list is read by, as the page names and marks them.
enum ColumnRole { ModelColumn, PriceColumn, CategoryColumn, ColumnRoleCount };

// The first rows of a list as the file holds them, one column per spreadsheet column; the columns
// read for the model, price and category are marked in their header.
class PreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ShownRows = 200;
    using QAbstractTableModel::QAbstractTableModel;
    void setTable(std::shared_ptr<const pricelist::Table> table);
    // The column of each role, -1 for none.
    void setMarks(const std::array<int, ColumnRoleCount>& columns);
    const std::array<int, ColumnRoleCount>& marks() const { return m_marks; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int roleOf(int column) const;
    std::shared_ptr<const pricelist::Table> m_table;
    int m_rows = 0;
    int m_columns = 0;
    std::array<int, ColumnRoleCount> m_marks = {-1, -1, -1};
};

// A comparison's rows: model, category, old price, new price, per cent, what happens to it.
class ChangesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Model, Category, OldPrice, NewPrice, Percent, What, ColumnCount };
    // The number a column sorts by, and the row's kind for the filter.
    static constexpr int SortRole = Qt::UserRole;
    static constexpr int KindRole = Qt::UserRole + 1;
    static constexpr int LargeRole = Qt::UserRole + 2;

    using QAbstractTableModel::QAbstractTableModel;
    void setChanges(QList<pricelist::Change> changes);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<pricelist::Change> m_changes;
};

// Which rows of a comparison are shown.
class ChangesFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum Filter { All, Changed, Added, Missing, Large };
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setFilter(Filter filter);
    Filter filter() const { return m_filter; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    Filter m_filter = All;
};

} // namespace teklifo::yonetim
