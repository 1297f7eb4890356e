#pragma once

#include <QDate>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringView>
#include <vector>

namespace teklifo::yonetim {

class QuotationsModel;

// Letter case folded for the archive's search. Dotted "i" and "İ" are one letter, dotless "ı" is
// another, and a capital "I" stands for either, since it is the capital of "i" in English and of
// "ı" in Turkish.
QString searchFolded(QStringView text);
// Whether folded text holds folded pattern, a capital "I" on either side matching "i" or "ı".
bool containsFolded(QStringView text, QStringView pattern);

// The archive's rows that hold the search text (number, models or customer) and fall within the
// date range, when one is set. Reads the model's prepared rows, never the database. A change of
// the search is one pass over every row and one sort of what is left, then one layout change for
// the table: with 100,000 rows, row-by-row insertions and removals would cost seconds a keystroke.
// The rows found for the last few texts are kept, so a letter added looks only among the rows the
// shorter text found, and a letter taken back finds its answer kept.
class QuotationsFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit QuotationsFilter(QuotationsModel* model, QObject* parent = nullptr);

    void setSearchText(const QString& text);
    // Both dates included; an invalid date leaves that end open.
    void setDateRange(const QDate& from, const QDate& to);
    void clearDateRange() { setDateRange({}, {}); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // A folded search text and whether each row holds it.
    struct Found {
        QString pattern;
        std::vector<char> rows;
    };
    bool holds(int sourceRow, const QString& pattern, const QString& anchor, bool exact) const;
    Found find(const QString& pattern) const;
    void rowsChanged(int first, int last);
    void forget();

    QuotationsModel* m_model;
    QList<Found> m_recent; // the newest last; m_recent.last() is the search shown, if any
    qint64 m_from = 0;     // days, both included; 0 when open
    qint64 m_to = 0;
};

} // namespace teklifo::yonetim
