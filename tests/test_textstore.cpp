// The store that keeps a catalogue's texts once, and the memory of its large arrays.
#include "text/LargeMemory.h"
#include "text/TextStore.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <vector>

using namespace teklifo;

namespace {

// Texts of every size, before and after room is reserved, stay where they were put.
TEST(TextStore, KeepsEveryTextWhereItWasPut) {
    TextStore store;
    QRandomGenerator random(5);
    std::vector<std::pair<Utf8Text, QString>> kept;
    for (int i = 0; i < 20000; ++i) {
        if (i == 300) store.reserve(3 << 20); // as a large table does after its first rows
        const int length = i % 997 == 0 ? 100000 + i : int(random.bounded(60));
        QString text(length, QChar(u'a' + i % 26));
        if (i % 3 == 0) text += QStringLiteral("ğüşİıöç");
        kept.emplace_back(store.add(QStringView(text)), text);
    }
    for (const auto& [utf8, text] : kept)
        ASSERT_EQ(utf8.toString(), text);
    EXPECT_EQ(store.add(QByteArrayView()).size, 0) << "an empty text takes no room";
}

// Arrays of megabytes grow, keep their values and give their memory back.
TEST(LargeMemory, ArraysOfAnySizeKeepTheirValues) {
    for (size_t count : {size_t(10), size_t(300000), size_t(1500000)}) {
        std::vector<quint64, LargeAllocator<quint64>> values;
        values.reserve(count / 2);
        for (size_t i = 0; i < count; ++i)
            values.push_back(i * 2654435761u);
        for (size_t i = 0; i < count; i += 997)
            ASSERT_EQ(values[i], i * 2654435761u) << count;
        values.shrink_to_fit();
        EXPECT_EQ(values.size(), count);
    }
}

} // namespace
