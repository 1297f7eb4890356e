// guncelle hepsi on a catalogue of 19 × 10,000 models from a 50,000-row .xlsx list (shared strings
// as Excel writes them; 47,500 models of the catalogue, a third of them at a new price, and 2,500
// new ones), and from a 5,000-row list beside it, so that memory can be seen to follow the list.
// Each update runs in a fresh process on a fresh copy of the catalogue: reading the list, comparing
// it with the catalogue (keeping what the tool keeps: the rows to write), writing the changes, and
// the peak memory of the process.
//
// Run: bench_pricelist [RUNS]   (medians are printed)
#include "BenchSupport.h"
#include "catalogue/Categories.h"
#include "pricelist/Update.h"
#include "support/Zip.h"
#include "tools/katalog/Katalog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace teklifo;

namespace {

QByteArray escaped(const QString& text) {
    return text.toHtmlEscaped().toUtf8();
}

// A list of about rows models: for each category its first models (every third at a new price)
// and new ones, with a category column.
void writeList(const QString& path, int rows) {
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

int child(const QString& database, const QString& list) {
    QElapsedTimer clock;
    clock.start();
    pricelist::MapOptions options;
    const pricelist::PriceList read = pricelist::readPriceList(list, {}, options);
    const double readSeconds = clock.nsecsElapsed() / 1e9;
    const Connection db = katalog::openCatalogue(database);
    const double openSeconds = clock.nsecsElapsed() / 1e9;
    const pricelist::PriceUpdate update =
        pricelist::comparePriceList(db, read, 0, false, pricelist::Keep::Writes);
    const double compareSeconds = clock.nsecsElapsed() / 1e9;
    pricelist::applyPriceUpdate(db, update);
    const double total = clock.nsecsElapsed() / 1e9;
    std::printf("%.4f %.4f %.4f %.4f %.4f %ld %d %d\n", readSeconds, openSeconds - readSeconds,
                compareSeconds - openSeconds, total - compareSeconds, total, bench::peakKiB(),
                update.count(pricelist::ChangeKind::Changed), update.count(pricelist::ChangeKind::Added));
    return 0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "child")
        return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("katalog.mdb"));
    katalog::createDemoCatalogue(original, true, 10000);
    std::printf(
        "catalogue 19 x 10000; %d runs each, medians; seconds: list read, open, compare, write, total\n",
        runs);
    for (const int rows : {50000, 5000}) {
        const QString list = dir.filePath(QStringLiteral("liste-%1.xlsx").arg(rows));
        writeList(list, rows);
        std::vector<double> columns[6];
        QString counts;
        for (int run = 0; run < runs; ++run) {
            const QString copy = dir.filePath(QStringLiteral("Data.mdb"));
            QFile::remove(copy);
            QFile::copy(original, copy);
            QProcess process;
            process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("child"), copy, list});
            process.waitForFinished(-1);
            const QStringList fields = QString::fromLocal8Bit(process.readAllStandardOutput()).split(u' ');
            if (fields.size() < 8) {
                std::fprintf(stderr, "child failed: %s\n", process.readAllStandardError().constData());
                return 1;
            }
            for (int i = 0; i < 6; ++i)
                columns[i].push_back(fields[i].toDouble());
            counts = QStringLiteral("%1 changed, %2 added").arg(fields[6], fields[7].trimmed());
        }
        std::printf("%6d rows (%lld KiB .xlsx): %.3f %.3f %.3f %.3f  total %.3f s, peak %.0f MiB (%s)\n",
                    rows, QFile(list).size() / 1024, median(columns[0]), median(columns[1]),
                    median(columns[2]), median(columns[3]), median(columns[4]), median(columns[5]) / 1024,
                    counts.toUtf8().constData());
    }
    return 0;
}
