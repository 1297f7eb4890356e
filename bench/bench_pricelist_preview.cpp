// The "Fiyat listesi" page of Teklifo Yönetim on a catalogue of 19 × 10,000 models and a
// 50,000-row .xlsx list: from the moment the file is handed to the page until its first rows are
// shown and the changes table is filled (the reading and the comparison run off the window's
// thread, the window shows the result), in a shown window under whatever platform Qt is given.
//
// Run: bench_pricelist_preview [RUNS]   (QT_QPA_PLATFORM=offscreen for no display; median printed)
#include "BenchSupport.h"
#include "PriceListFile.h"
#include "yonetim/PriceListPage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace teklifo;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    katalog::createDemoCatalogue(dir.filePath(QStringLiteral("Data.mdb")), true, 10000);
    const QString list = dir.filePath(QStringLiteral("liste.xlsx"));
    bench::writePriceList(list, 50000);

    std::vector<double> seconds;
    qsizetype shown = 0;
    for (int run = 0; run < runs; ++run) {
        yonetim::PriceListPage page;
        page.resize(1024, 768);
        page.show();
        auto* changes = page.findChild<QTableView*>(QStringLiteral("changes"));
        QElapsedTimer clock;
        clock.start();
        page.openFile(list);
        while (page.busy()) {
            QSignalSpy finished(&page, &yonetim::Page::workFinished);
            finished.wait(600000);
        }
        // The rows the table shows are laid out and painted before the clock stops.
        changes->viewport()->repaint();
        seconds.push_back(clock.nsecsElapsed() / 1e9);
        shown = changes->model()->rowCount();
        if (!page.shownUpdate()) {
            std::fprintf(stderr, "no comparison: %s\n", page.status().toUtf8().constData());
            return 1;
        }
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("50,000-row .xlsx, catalogue 19 x 10000: shown in %.3f s (median of %d; min %.3f, max %.3f), "
                "%lld rows in the changes table, peak %ld MiB\n",
                seconds[seconds.size() / 2], runs, seconds.front(), seconds.back(), qlonglong(shown),
                bench::peakKiB() / 1024);
    return 0;
}
