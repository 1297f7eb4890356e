#pragma once

#include <QDate>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringView>

namespace teklifo::yonetim {

class QuotationsModel;

// Letter case folded for the archive's search. Dotted "i" and "İ" are one letter, dotless "ı" is
// another, and a capital "I" stands for either, since it is the capital of "i" in English and of
// "ı" in Turkish.
QString searchFolded(QStringView text);
// Whether folded text holds folded pattern, a capital "I" on either side matching "i" or "ı".
bool containsFolded(QStringView text, QStringView pattern);

// The archive's rows that hold the search text (number, models or customer) and fall within the
// date range, when one is set. Reads the model's prepared rows, never the database.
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

private:
    QuotationsModel* m_model;
    QString m_pattern; // folded
    QDate m_from;
    QDate m_to;
};

} // namespace teklifo::yonetim
