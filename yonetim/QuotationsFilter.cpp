#include "yonetim/QuotationsFilter.h"

#include "yonetim/QuotationsModel.h"

#include <algorithm>

namespace teklifo::yonetim {

namespace {

constexpr char16_t CapitalI = u'I';
constexpr char16_t DotlessI = u'ı';

bool sameLetter(QChar a, QChar b) {
    if (a == b) return true;
    if (a == CapitalI) return b == u'i' || b == DotlessI;
    if (b == CapitalI) return a == u'i' || a == DotlessI;
    return false;
}

} // namespace

QString searchFolded(QStringView text) {
    QString folded;
    folded.reserve(text.size());
    for (const QChar c : text) {
        if (c == CapitalI || c == DotlessI || c == u'i')
            folded += c;
        else if (c == u'İ')
            folded += u'i';
        else
            folded += c.toCaseFolded();
    }
    return folded;
}

bool containsFolded(QStringView text, QStringView pattern) {
    if (pattern.isEmpty()) return true;
    return std::search(text.begin(), text.end(), pattern.begin(), pattern.end(), sameLetter) != text.end();
}

QuotationsFilter::QuotationsFilter(QuotationsModel* model, QObject* parent)
    : QSortFilterProxyModel(parent), m_model(model) {
    setSourceModel(model);
}

void QuotationsFilter::setSearchText(const QString& text) {
    const QString pattern = searchFolded(text.trimmed());
    if (pattern == m_pattern) return;
    m_pattern = pattern;
    invalidateRowsFilter();
}

void QuotationsFilter::setDateRange(const QDate& from, const QDate& to) {
    if (from == m_from && to == m_to) return;
    m_from = from;
    m_to = to;
    invalidateRowsFilter();
}

bool QuotationsFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (m_from.isValid() || m_to.isValid()) {
        const QDate date = m_model->quotation(sourceRow).time.date();
        if ((m_from.isValid() && date < m_from) || (m_to.isValid() && date > m_to)) return false;
    }
    return containsFolded(m_model->searchText(sourceRow), m_pattern);
}

} // namespace teklifo::yonetim
