// Timings of the catalogue editor on a catalogue of 19 × 10,000 models: emptying all nineteen
// categories with the bulk deletion, and "Pc Hazırla" reloading the catalogue; also painting
// the grid over a table of 100,000 rows. Prints the median of several runs of each.
//   bench_editor [models per category, default 10000] [pc: only "Pc Hazırla"]
#include "app/Startup.h"
#include "app/Unit1.h"
#include "catalogue/Connection.h"
#include "catalogue/DataSource.h"
#include "catalogue/Query.h"
#include "datacontrols/DBGrid.h"
#include "datacontrols/UnitVeriSil.h"
#include "support/Fixtures.h"
#include "toolkit/Controls.h"
#include "tools/katalog/Katalog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLocale>
#include <QProgressBar>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace teklifo;
using namespace testing_support;

namespace {

int PerCategory = 10000;

double milliseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(const char* name, const std::vector<double>& runs) {
    std::printf("%-58s median %8.1f ms  (runs:", name, median(runs));
    for (double r : runs)
        std::printf(" %.1f", r);
    std::printf(")\n");
    std::fflush(stdout);
}

// Each run starts the program on a fresh copy of the full catalogue.
void startOnCopy(const QString& master, const QString& path) {
    QFile::remove(path);
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
    QFile::copy(master, path);
    startUp();
}

void bulkDeletion(const QString& master, const QString& path) {
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        startOnCopy(master, path);
        Form1()->Button1->click();
        TFrmVeriSil* dialog = FrmVeriSil();
        dialog->show(); // so the label and the bar really paint while the run goes on
        QApplication::processEvents();
        dialog->SpeedButton1->click();
        MessageBoxWatcher yes("Evet");
        runs.push_back(milliseconds([&] { dialog->BtnSil->click(); }));
        if (Form1()->Tablo(19)->recordCount() != 0 || dialog->ProgressBar1->value() != 0)
            std::printf("the run did not empty the catalogue\n");
        dialog->hide();
        shutDown();
    }
    std::printf("bulk deletion, 19 x %d models (target < 3000 ms at 10,000)\n", PerCategory);
    report("", runs);
}

void pcHazirla(const QString& master, const QString& path) {
    startOnCopy(master, path);
    // Three kinds of visit to the editor: nothing changed; one price edited in one category;
    // another program changed the file, so every category is read again.
    enum Change { Nothing, OnePrice, Elsewhere };
    std::vector<double> runs[3];
    for (int run = 0; run < 21; ++run) {
        const Change change = Change(run % 3);
        Form1()->Button1->click();
        if (change == OnePrice) {
            Query* query = Form1()->Tablo(7);
            query->edit();
            query->setFieldValue("FIYAT", 100 + run);
            query->post();
        } else if (change == Elsewhere) {
            execOnCatalogue(path, QStringLiteral("UPDATE kasa SET FIYAT = %1 WHERE rowid = 1").arg(run));
        }
        runs[change].push_back(milliseconds([] { Form1()->BitBtn1->click(); }));
        if (Form1()->ComboBox(1)->count() != PerCategory) std::printf("the selectors were not refilled\n");
    }
    // Its three parts, done by hand: letting the old rows and lists go; reading (on the
    // connection's thread) with each list sorted while the next table is read; listing.
    std::vector<double> freeing, reading, listing;
    for (int run = 0; run < 5; ++run) {
        TForm1* form = Form1();
        freeing.push_back(milliseconds([form] {
            for (Query* query : form->queries())
                query->close();
            for (int position = 1; position <= CategoryCount; ++position)
                form->ComboBox(position)->clear();
        }));
        std::array<TForm1::ModelList, CategoryCount> sorted;
        reading.push_back(milliseconds([form, &sorted] {
            form->catalogue()->readAhead(TForm1::allPositions());
            form->openAndSort(TForm1::allPositions(), sorted);
        }));
        listing.push_back(milliseconds([form, &sorted] {
            for (int position = 1; position <= CategoryCount; ++position)
                form->FillComboBox(position, std::move(sorted[position - 1]));
        }));
    }
    shutDown();
    std::printf("\"Pc Hazırla\", 19 x %d models (target < 300 ms at 10,000)\n", PerCategory);
    report("  nothing changed", runs[Nothing]);
    report("  one price edited in the editor", runs[OnePrice]);
    report("  the file changed by another program (all read again)", runs[Elsewhere]);
    report("  of which letting the old rows and lists go", freeing);
    report("  of which reading the tables and sorting each list meanwhile", reading);
    report("  of which listing", listing);
}

void gridPaint(const QString& path) {
    QList<Row> rows;
    rows.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        rows.append({QStringLiteral("Model %1").arg(i), i * 0.5});
    makeCatalogue(path, {{1, rows}});
    Connection connection;
    Query query(&connection);
    query.setTableName("islemci");
    query.open();
    DataSource source;
    source.setDataSet(&query);
    TSrDBGrid grid;
    grid.setColumns({{"PARCA", " Ürün Marka / Modeli", 550}, {"FIYAT", " Tutarı ($)", 83}});
    grid.setDataSource(&source);
    grid.resize(657, 241);
    grid.show();
    QApplication::processEvents();
    std::vector<double> runs;
    for (int run = 0; run < 9; ++run)
        runs.push_back(milliseconds([&] {
            query.moveToIndex(run * 10000 + 5000);
            grid.viewport()->repaint();
        }));
    report("grid: move and repaint over 100,000 rows", runs);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    auto app = createApplication(argc, argv);

    if (argc > 1) PerCategory = std::max(1, std::atoi(argv[1]));
    const bool onlyPcHazirla = argc > 2 && std::string(argv[2]) == "pc";
    TempWorkDir dir;
    const QString master = dir.file("katalog.mdb");
    std::printf("building the catalogue (19 x %d models)...\n", PerCategory);
    std::fflush(stdout);
    katalog::createDemoCatalogue(master, true, PerCategory);

    if (!onlyPcHazirla) bulkDeletion(master, dir.file("Data.mdb"));
    pcHazirla(master, dir.file("Data.mdb"));
    if (!onlyPcHazirla) gridPaint(dir.file("grid.mdb"));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of the run: %.1f MiB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
