/*
 * Filters the archive's rows by a folded search text and a date range, as a sort proxy over
 * QuotationsModel. searchFolded folds the typed text; find then scans each row's prepared search
 * text, first for a plain anchor and then, only where the pattern has an I-like letter, letter by
 * letter with sameLetter. Results are kept per pattern in m_recent, newest last, and
 * filterAcceptsRow reads only the newest. A model reset or changed rows rebuild that newest result
 * and drop the others, and dates are compared as Julian day numbers with zero for an open end.
 */
#include "yonetim/QuotationsFilter.h"

#include "yonetim/QuotationsModel.h"

#include <algorithm>

namespace teklifo::yonetim {

namespace {

constexpr char16_t CapitalI = u'I';
constexpr char16_t DotlessI = u'ı';

// True for I, ı and i, the letters sameLetter may match across; searchFolded leaves them as typed
// and anchorOf splits patterns at them.
bool iLike(QChar c) {
    return c == CapitalI || c == DotlessI || c == u'i';
}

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
        if (iLike(c))
            folded += c;
        else if (c == u'İ')
            folded += u'i';
        else
            folded += c.toCaseFolded();
    }
    return folded;
}

bool containsFolded(QStringView text, QStringView pattern) {
    // An empty pattern is held by any text.
    if (pattern.isEmpty()) return true;
    return std::search(text.begin(), text.end(), pattern.begin(), pattern.end(), sameLetter) != text.end();
}

namespace {

// How many searches m_recent keeps; past this the oldest is dropped.
constexpr qsizetype RecentSearches = 32;

// The longest piece of pattern without an "i"-like letter, and whether it is the whole pattern:
// looked for as it is, it passes over most rows at the speed of a plain search.
std::pair<QString, bool> anchorOf(const QString& pattern) {
    QString anchor;
    bool exact = true;
    qsizetype start = 0;
    // The loop runs one past the end to close the last piece, and a tie keeps the earlier piece.
    // Example: "abcide" gives anchor "abc" and exact false, "xyz" gives "xyz" and exact true, "ı"
    // gives an empty anchor.
    for (qsizetype i = 0; i <= pattern.size(); ++i) {
        if (i < pattern.size() && !iLike(pattern[i])) continue;
        if (i < pattern.size()) exact = false;
        if (i - start > anchor.size()) anchor = pattern.mid(start, i - start);
        start = i + 1;
    }
    return {anchor, exact};
}

} // namespace

QuotationsFilter::QuotationsFilter(QuotationsModel* model, QObject* parent)
    : QSortFilterProxyModel(parent), m_model(model) {
    // Connected before the proxy's own handlers, so the rows found are right when it asks.
    connect(model, &QAbstractItemModel::modelReset, this, &QuotationsFilter::forget);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                rowsChanged(topLeft.row(), bottomRight.row());
            });
    setSourceModel(model);
}

bool QuotationsFilter::holds(int sourceRow, const QString& pattern, const QString& anchor, bool exact) const {
    const QString& text = m_model->searchText(sourceRow);
    // The anchor holds no I-like letter, so a plain contains rejects a row exactly when the full
    // match must fail; only patterns with such letters need the slower letter-by-letter search.
    if (!anchor.isEmpty() && !text.contains(anchor)) return false;
    return exact || containsFolded(text, pattern);
}

QuotationsFilter::Found QuotationsFilter::find(const QString& pattern) const {
    Found found{pattern, std::vector<char>(size_t(m_model->rowCount()), 0)};
    // A shorter text kept that this one holds has found every row this one can.
    const Found* base = nullptr;
    // Any text holding pattern also holds each kept pattern inside it, so the longest one limits
    // the rows looked at; the && below skips holds for rows it rejected.
    for (const Found& recent : m_recent)
        if (pattern.contains(recent.pattern) && (!base || recent.pattern.size() > base->pattern.size()))
            base = &recent;
    const auto [anchor, exact] = anchorOf(pattern);
    for (int row = 0; row < m_model->rowCount(); ++row)
        found.rows[size_t(row)] = (!base || base->rows[size_t(row)]) && holds(row, pattern, anchor, exact);
    return found;
}

void QuotationsFilter::setSearchText(const QString& text) {
    const QString pattern = searchFolded(text.trimmed());
    // A text that folds to the pattern shown, such as one with a space added at an end, changes
    // nothing.
    if (pattern == (m_recent.isEmpty() ? QString() : m_recent.last().pattern)) return;
    if (pattern.isEmpty()) {
        // An empty search lets every row pass filterAcceptsRow, and the kept results are dropped.
        m_recent.clear();
    } else {
        const auto kept = std::find_if(m_recent.begin(), m_recent.end(),
                                       [&](const Found& f) { return f.pattern == pattern; });
        // A pattern searched before is taken back and moved to the end, becoming the one shown;
        // otherwise it is searched, within a shorter kept result when there is one.
        Found found = kept != m_recent.end() ? std::move(*kept) : find(pattern);
        if (kept != m_recent.end()) m_recent.erase(kept);
        m_recent.append(std::move(found));
        if (m_recent.size() > RecentSearches) m_recent.removeFirst();
    }
    invalidate();
}

void QuotationsFilter::forget() {
    if (m_recent.isEmpty()) return;
    // After a reset the row vectors no longer fit the model, so only the shown search is found
    // again over the new rows.
    const QString pattern = m_recent.last().pattern;
    m_recent.clear();
    m_recent.append(find(pattern));
}

void QuotationsFilter::rowsChanged(int first, int last) {
    if (m_recent.isEmpty()) return;
    // Only the changed rows of the shown search are tested again, from scratch; the other kept
    // results may be stale for those rows, so they are dropped rather than used as bases.
    Found shown = std::move(m_recent.last());
    m_recent.clear();
    const auto [anchor, exact] = anchorOf(shown.pattern);
    for (int row = first; row <= last; ++row)
        shown.rows[size_t(row)] = holds(row, shown.pattern, anchor, exact);
    m_recent.append(std::move(shown));
}

void QuotationsFilter::setDateRange(const QDate& from, const QDate& to) {
    // Zero marks an open end, and filterAcceptsRow checks each end on its own.
    const qint64 first = from.isValid() ? from.toJulianDay() : 0;
    const qint64 last = to.isValid() ? to.toJulianDay() : 0;
    if (first == m_from && last == m_to) return;
    m_from = first;
    m_to = last;
    invalidate();
}

bool QuotationsFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (m_from || m_to) {
        const qint64 day = m_model->dayKey(sourceRow);
        if ((m_from && day < m_from) || (m_to && day > m_to)) return false;
    }
    return m_recent.isEmpty() || m_recent.last().rows[size_t(sourceRow)];
}

bool QuotationsFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const int a = left.row();
    const int b = right.row();
    switch (left.column()) {
    case QuotationsModel::Date:
        // Date and Number compare by the model's precomputed keys; other columns fall to the
        // default comparison of the sort role's values.
        return m_model->timeKey(a) < m_model->timeKey(b);
    case QuotationsModel::Number:
        return m_model->numberKey(a) < m_model->numberKey(b);
    default:
        return QSortFilterProxyModel::lessThan(left, right);
    }
}

} // namespace teklifo::yonetim
