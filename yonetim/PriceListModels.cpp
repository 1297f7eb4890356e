/*
 * Gives the price-list page three Qt models. PreviewModel shows the first rows of a read table and
 * colours and labels the columns currently marked for model, price and category. ChangesModel
 * turns a comparison's list of changes into six columns, with display text plus a numeric SortRole
 * and the KindRole and LargeRole that ChangesFilter reads through its source model to pick rows.
 * setTable clears the marks, so setMarks has to follow it once the list has been mapped.
 */
#include "yonetim/PriceListModels.h"

#include "catalogue/Categories.h"
#include "pricelist/UpdateText.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <algorithm>
#include <cmath>
#include <limits>

namespace teklifo::yonetim {

namespace {

// Indexed by ColumnRole, the header labels a marked column as its letter followed by this name.
const std::array<QString, ColumnRoleCount> RoleNames = {QStringLiteral("Model"), QStringLiteral("Fiyat"),
                                                        QStringLiteral("Kategori")};
// Soft colours that keep the text readable in light and dark themes alike.
const std::array<QColor, ColumnRoleCount> RoleColours = {QColor(0x9f, 0xc5, 0xe8), QColor(0xb6, 0xd7, 0xa8),
                                                         QColor(0xff, 0xe5, 0x99)};

// The text of the What column: a Changed row adds a note when isLarge holds, and an Added row
// tells the line it came from; a kind outside the switch gives an empty string.
QString whatText(const pricelist::Change& c) {
    using pricelist::ChangeKind;
    switch (c.kind) {
    case ChangeKind::Changed:
        return pricelist::isLarge(c) ? QStringLiteral("değişir (büyük fark)") : QStringLiteral("değişir");
    case ChangeKind::Added:
        return QStringLiteral("yeni (%1. satır)").arg(c.line);
    case ChangeKind::Unchanged:
        return QStringLiteral("aynı");
    case ChangeKind::Missing:
        return QStringLiteral("listede yok, kalır");
    case ChangeKind::Removed:
        return QStringLiteral("listede yok, silinir");
    }
    return {};
}

// Rows not in the list carry no price from it, so their new price column stays empty and sorts as
// -1.
bool hasNewPrice(const pricelist::Change& c) {
    return c.kind != pricelist::ChangeKind::Missing && c.kind != pricelist::ChangeKind::Removed;
}

} // namespace

// Shows at most ShownRows rows: a 1000-row table shows 200. Rows can hold different numbers of
// cells, so the column count is the widest shown row; a null table gives no rows and no columns.
void PreviewModel::setTable(std::shared_ptr<const pricelist::Table> table) {
    beginResetModel();
    m_table = std::move(table);
    m_rows = m_table ? int(std::min<qsizetype>(m_table->rows.size(), ShownRows)) : 0;
    m_columns = 0;
    for (int r = 0; r < m_rows; ++r)
        m_columns = std::max(m_columns, int(m_table->rows[r].cells.size()));
    // Marks belong to the previous table's columns, so they are cleared here.
    m_marks = {-1, -1, -1};
    endResetModel();
}

void PreviewModel::setMarks(const std::array<int, ColumnRoleCount>& columns) {
    m_marks = columns;
    // A column read beyond the shown rows' cells is shown empty, so that its mark can be seen.
    const int needed = *std::max_element(columns.begin(), columns.end()) + 1;
    if (m_table && needed > m_columns) {
        beginInsertColumns({}, m_columns, needed - 1);
        m_columns = needed;
        endInsertColumns();
    }
    // Repaints the headers even when no column was added, so labels and colours follow the new
    // marks.
    if (m_columns > 0) Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

// Returns the first role whose mark is this column, so the lower role wins if two share a column;
// -1 when none does.
int PreviewModel::roleOf(int column) const {
    for (int role = 0; role < ColumnRoleCount; ++role)
        if (m_marks[role] == column) return role;
    return -1;
}

int PreviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int PreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

// cell() gives null for a column past this row's own cells, shown empty. A marked cell gets a
// lighter shade of the colour its header wears in full.
QVariant PreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows) return {};
    const pricelist::Cell* cell = m_table->rows[index.row()].cell(index.column());
    if (role == Qt::DisplayRole) return cell ? cell->text : QString();
    if (role == Qt::TextAlignmentRole && cell && cell->isNumber)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::BackgroundRole) {
        const int marked = roleOf(index.column());
        if (marked >= 0) return QBrush(RoleColours[marked].lighter(115));
    }
    return {};
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // Each row is headed by its line field rather than its place in the view.
        if (role == Qt::DisplayRole && m_table && section < m_rows) return m_table->rows[section].line;
        return {};
    }
    const int marked = roleOf(section);
    switch (role) {
    case Qt::DisplayRole:
        return marked < 0 ? pricelist::columnLetter(section)
                          : QStringLiteral("%1: %2").arg(pricelist::columnLetter(section), RoleNames[marked]);
    case Qt::ToolTipRole:
        return QStringLiteral("Bu sütunun model, fiyat ya da kategori sütunu olduğunu seçmek için tıklayın");
    case Qt::BackgroundRole:
        return marked < 0 ? QVariant() : QVariant(QBrush(RoleColours[marked]));
    case Qt::FontRole:
        if (marked >= 0) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

// A full reset: the whole list is replaced at once.
void ChangesModel::setChanges(QList<pricelist::Change> changes) {
    beginResetModel();
    m_changes = std::move(changes);
    endResetModel();
}

int ChangesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_changes.size());
}

int ChangesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// SortRole gives numbers so that prices sort numerically rather than as text; -1 stands for no
// price, placing those rows first in ascending order.
QVariant ChangesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_changes.size()) return {};
    const pricelist::Change& c = m_changes.at(index.row());
    const bool priced = hasNewPrice(c);
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Model:
            return c.parca;
        case Category:
            return QString::fromUtf16(category(c.position).name);
        case OldPrice:
            return c.kind == pricelist::ChangeKind::Added ? QString() : pricelist::oldPriceText(c);
        case NewPrice:
            return priced ? pricelist::priceText(c.newFiyat) : QString();
        case Percent:
            return c.kind == pricelist::ChangeKind::Changed ? pricelist::percentText(c) : QString();
        case What:
            return whatText(c);
        }
        return {};
    case SortRole:
        switch (index.column()) {
        case Category:
            return c.position;
        case OldPrice:
            return c.hasOldPrice() ? c.oldPrice() : -1.0;
        case NewPrice:
            return priced ? c.newFiyat : -1.0;
        case Percent: {
            // Rows that are not Changed sort below every per cent, and a non-finite per cent above
            // every finite one.
            if (c.kind != pricelist::ChangeKind::Changed) return -std::numeric_limits<double>::max();
            const double percent = c.percent();
            return std::isfinite(percent) ? percent : std::numeric_limits<double>::max();
        }
        case What:
            // The What column sorts by the kind's enum order, grouping rows of one kind.
            return int(c.kind);
        default:
            // Other columns, such as Model, sort by their display text.
            return data(index, Qt::DisplayRole);
        }
    case KindRole:
        return int(c.kind);
    case LargeRole:
        return pricelist::isLarge(c);
    case Qt::TextAlignmentRole:
        // OldPrice to Percent are consecutive in Column, so this covers the three number columns.
        if (index.column() >= OldPrice && index.column() <= Percent)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole:
        if (pricelist::isLarge(c)) return QBrush(QColor(0xb0, 0x00, 0x20));
        return {};
    default:
        return {};
    }
}

QVariant ChangesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case Model:
        return QStringLiteral("Model");
    case Category:
        return QStringLiteral("Kategori");
    case OldPrice:
        return QStringLiteral("Eski fiyat ($)");
    case NewPrice:
        return QStringLiteral("Yeni fiyat ($)");
    case Percent:
        return QStringLiteral("Değişim");
    case What:
        return QStringLiteral("Ne olur");
    }
    return {};
}

void ChangesFilter::setFilter(Filter filter) {
    // Refiltering only when the filter really changes; invalidateRowsFilter runs filterAcceptsRow
    // again for every row.
    if (filter == m_filter) return;
    m_filter = filter;
    invalidateRowsFilter();
}

bool ChangesFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    using pricelist::ChangeKind;
    // KindRole and LargeRole do not depend on the column, so column 0 serves for every row.
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const auto kind = ChangeKind(index.data(ChangesModel::KindRole).toInt());
    switch (m_filter) {
    case All:
        return true;
    case Changed:
        return kind == ChangeKind::Changed;
    case Added:
        return kind == ChangeKind::Added;
    case Missing:
        // "Missing" shows both kinds of rows absent from the list, whether they are kept or
        // deleted.
        return kind == ChangeKind::Missing || kind == ChangeKind::Removed;
    case Large:
        return index.data(ChangesModel::LargeRole).toBool();
    }
    return true;
}

} // namespace teklifo::yonetim
