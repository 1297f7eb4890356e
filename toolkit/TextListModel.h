#pragma once

#include "text/TextStore.h"

#include <QAbstractListModel>
#include <QStringList>
#include <vector>

namespace teklifo {

// A selector's entries as UTF-8 texts in the stores they came from (a query's rows): a list of
// 100,000 models holds sixteen bytes an entry and makes a string only for the entries shown.
class TextListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    const std::vector<Utf8Text>& texts() const { return m_texts; }
    const std::vector<SharedTextStore>& stores() const { return m_stores; }
    // The entries, kept alive by the stores they point into.
    void setTexts(std::vector<Utf8Text> texts, std::vector<SharedTextStore> stores);
    void setStrings(const QStringList& strings);

private:
    std::vector<Utf8Text> m_texts;
    std::vector<SharedTextStore> m_stores;
};

} // namespace teklifo
