/*
 * Serves a flat list of UTF-8 texts to Qt views without turning them into QStrings up front.
 * rowCount and data read m_texts, and data converts one entry only when a view asks for it.
 * removeRows and the setters change the vector between the begin/end notifications that views rely
 * on. The texts point into the stores in m_stores, so the two are always replaced together.
 */
#include "toolkit/TextListModel.h"

namespace teklifo {

int TextListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_texts.size());
}

QVariant TextListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_texts.size()) || index.column() != 0) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return m_texts[size_t(index.row())].toString();
}

bool TextListModel::removeRows(int row, int count, const QModelIndex& parent) {
    // Rejects any range that runs past the end. With 5 texts, row 3 and count 3 would reach index
    // 5 and fail, while row 3 and count 2 removes rows 3 and 4.
    if (parent.isValid() || row < 0 || count < 0 || row + count > int(m_texts.size())) return false;
    if (count == 0) return true;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_texts.erase(m_texts.begin() + row, m_texts.begin() + row + count);
    if (m_texts.empty()) {
        // An emptied list lets go of its stores (and so of its memory) at once.
        m_texts.shrink_to_fit();
        m_stores.clear();
    }
    endRemoveRows();
    return true;
}

void TextListModel::setTexts(std::vector<Utf8Text> texts, std::vector<SharedTextStore> stores) {
    beginResetModel();
    m_texts = std::move(texts);
    m_stores = std::move(stores);
    endResetModel();
}

void TextListModel::setStrings(const QStringList& strings) {
    auto store = std::make_shared<TextStore>();
    std::vector<Utf8Text> texts;
    texts.reserve(size_t(strings.size()));
    for (const QString& s : strings)
        texts.push_back(store->add(QStringView(s)));
    setTexts(std::move(texts), {std::move(store)});
}

} // namespace teklifo
