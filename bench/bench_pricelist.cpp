// guncelle hepsi on a catalogue of 19 × 10,000 models from a 50,000-row .xlsx list (shared strings
// as Excel writes them; 47,500 models of the catalogue, a third of them at a new price, and 2,500
// new ones), and from a 5,000-row list beside it, so that memory can be seen to follow the list.
// Each update runs in a fresh process on a fresh copy of the catalogue: reading the list, comparing
// it with the catalogue (keeping what the tool keeps: the rows to write), writing the changes, and
// the peak memory of the process.
//
// Run: bench_pricelist [RUNS]   (medians are printed)
#include "BenchSupport.h"
#include "PriceListFile.h"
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
        bench::writePriceList(list, rows);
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
