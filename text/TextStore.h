#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

namespace teklifo {

// A text kept as UTF-8 in a TextStore: where its bytes start and how many there are.
struct Utf8Text {
    const char* data = nullptr;
    qsizetype size = 0;

    QByteArrayView bytes() const { return {data, size}; }
    QString toString() const { return QString::fromUtf8(data, size); }
};

// Texts kept once, as UTF-8 in large blocks that never move: a query's rows and the selector
// lists made of them point into the same store, which lives as long as the last of its users.
// One thread adds; any thread may read what was added before it was handed over.
class TextStore {
public:
    TextStore() = default;
    ~TextStore();
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;

    Utf8Text add(QByteArrayView utf8);
    Utf8Text add(QStringView text);
    // Room for about this many more bytes in one piece: a large table, once its first rows
    // told the size of a text, is kept in one block of large pages.
    void reserve(qsizetype bytes);
    // The bytes held.
    qsizetype size() const { return m_used; }

private:
    struct Block {
        char* data;
        qsizetype size;
    };
    char* newBlock(qsizetype size);

    std::vector<Block> m_blocks;
    char* m_free = nullptr;
    qsizetype m_left = 0;
    qsizetype m_used = 0;
};

using SharedTextStore = std::shared_ptr<TextStore>;

} // namespace teklifo
