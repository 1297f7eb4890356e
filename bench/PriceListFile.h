#pragma once

// The distributor's list the price-list benchmarks read: an .xlsx with shared strings as Excel
// writes them.
#include "catalogue/Categories.h"
#include "support/Zip.h"
#include "tools/katalog/Katalog.h"

#include <QByteArray>
#include <QString>

namespace bench {

// A list of about rows models: for each category its first demo models (every third at a new
// price) and new ones, with a category column.
inline void writePriceList(const QString& path, int rows) {
    using namespace teklifo;
    const auto escaped = [](const QString& text) { return text.toHtmlEscaped().toUtf8(); };
    const int perCategory = rows / CategoryCount * 95 / 100;
    const int fresh = rows / CategoryCount - perCategory;
    QByteArray sheet = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                       "<c r=\"C1\" t=\"s\"><v>2</v></c></row>";
    QByteArray strings = "<si><t>Kategori</t></si><si><t>Ürün Adı</t></si><si><t>Bayi Fiyatı</t></si>";
    int stringCount = 3;
    int row = 2;
    for (const PartCategory& c : Categories) {
        const int caption = stringCount++;
        strings += "<si><t>" + escaped(QString::fromUtf16(c.name)) + "</t></si>";
        const QList<katalog::Model> models = katalog::demoModels(c.position, perCategory);
        for (int i = 0; i < perCategory + fresh; ++i) {
            const bool isNew = i >= perCategory;
            const QString parca =
                isNew ? QStringLiteral("Yeni Model %1-%2").arg(c.position).arg(i) : models[i].parca;
            const double price = isNew ? 10 + i : models[i].fiyat * (i % 3 == 0 ? 1.03 : 1.0);
            strings += "<si><t>" + escaped(parca) + "</t></si>";
            const QByteArray r = QByteArray::number(row++);
            sheet += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"s\"><v>" + QByteArray::number(caption) +
                     "</v></c><c r=\"B" + r + "\" t=\"s\"><v>" + QByteArray::number(stringCount++) +
                     "</v></c><c r=\"C" + r + "\"><v>" + QByteArray::number(price, 'g', 15) +
                     "</v></c></row>";
        }
    }
    testing_support::writeZip(path, testing_support::minimalXlsx(sheet, strings));
}

} // namespace bench
