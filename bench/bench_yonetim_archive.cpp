// The Teklifler page's list with 100,000 kept quotations: the time of each keystroke of a search
// typed as one types (the filter and the table's update), letters added and then taken back one by
// one, median and slowest, and a date range switched on and off. Each figure twice: the time on the
// clock, and the processor time of the window's thread, which other programs on a busy machine
// do not add to.
//
// Run: QT_QPA_PLATFORM=offscreen bench_yonetim_archive [QUOTATIONS, default 100000]
#include "yonetim/QuotationsFilter.h"
#include "yonetim/QuotationsModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace teklifo;
using namespace teklifo::yonetim;

namespace {

// A model name is taken from these lists by the row's index (see choose), so the search texts
// below match a fixed share of rows.
const QStringList Processors = {"Intel Core i3 12100", "Intel Core i5 13400F", "Intel Core i7 13700K",
                                "AMD Ryzen 5 7600",    "AMD Ryzen 7 7700X",    "AMD Ryzen 9 7950X"};
const QStringList Memories = {"Kingston Fury 16 GB DDR5", "Corsair Vengeance 32 GB", "G.Skill Ripjaws 8 GB",
                              "Kingston ValueRAM 8 GB DDR4"};
const QStringList Disks = {"Samsung 980 Pro 1 TB", "WD Blue SN570 500 GB", "Kingston NV2 2 TB",
                           "Seagate Barracuda 2 TB"};
// The empty name gives every seventh quotation (i % 7 == 6) no customer name.
const QStringList Customers = {"Işık Bilişim", "Ayşe Öğüt", "Çağlar Ticaret", "İlhan Öztürk", "Deniz Yazılım",
                               "Gülşen Kaya",  ""};

// Builds count quotations half an hour apart from 09:00 on 2020-01-01; for example i = 3 gives
// 10:30, number "2020-00004" and computer "KASA-1".
QList<KeptQuotation> quotations(int count) {
    QList<KeptQuotation> kept;
    kept.reserve(count);
    const QDateTime start(QDate(2020, 1, 1), QTime(9, 0));
    for (int i = 0; i < count; ++i) {
        KeptQuotation k;
        k.time = start.addSecs(qint64(i) * 1800);
        // The year comes from the time, and 48 quotations a day make about 17,520 a year, so
        // 100,000 rows run from 2020 into 2025 and numbers such as "2023-5…" exist for the search.
        k.number = QStringLiteral("%1-%2").arg(k.time.date().year()).arg(i + 1, 5, 10, QLatin1Char('0'));
        k.computer = QStringLiteral("KASA-%1").arg(i % 3 + 1);
        Quotation& q = k.quotation;
        // Each position gets a category label, but only positions 1, 3 and 5 are marked chosen.
        for (int position = 1; position <= CategoryCount; ++position)
            q.row(position).category = QStringLiteral("Kategori %1").arg(position);
        // Model index is (i * 7 + salt) modulo the list size; for example i = 10 in Processors
        // gives 70 % 6 = 4, so "AMD Ryzen 7 7700X #10", priced "110".
        const auto choose = [&](int position, const QStringList& from, int salt) {
            q.row(position).chosen = true;
            q.row(position).model =
                from.at((i * 7 + salt) % from.size()) + QStringLiteral(" #%1").arg(i % 97);
            q.row(position).price = QString::number(100 + i % 900);
        };
        choose(1, Processors, 0);
        choose(3, Memories, 3);
        choose(5, Disks, 5);
        // For example i = 10 gives "510 $" and, at 32 TL each, "16320 TL".
        q.totalWithVat = QStringLiteral("%1 $").arg(500 + i % 1000);
        q.convertedTotal = QStringLiteral("%1 TL").arg((500 + i % 1000) * 32);
        k.customer.name = Customers.at(i % Customers.size());
        kept.append(k);
    }
    return kept;
}

// The processor time this thread has used, in milliseconds (Linux).
double threadMs() {
    timespec now{};
    // Only the processor time of the calling thread is counted, so waiting and other programs'
    // work do not show in it.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The clock and processor lists are filled in pairs but sorted apart, so the two medians and
// slowests may come from different keystrokes.
struct Figures {
    std::vector<double> ms;
    std::vector<double> cpu;
    void add(std::pair<double, double> took) {
        ms.push_back(took.first);
        cpu.push_back(took.second);
    }
    void print(const char* what) {
        std::sort(ms.begin(), ms.end());
        std::sort(cpu.begin(), cpu.end());
        // The median is the element at size / 2; for the 13 keys of "kingston fury" that is the
        // seventh fastest.
        std::printf("%-24s keys %3zu  clock: median %6.2f ms, slowest %6.2f ms   processor: median %6.2f ms, "
                    "slowest %6.2f ms\n",
                    what, ms.size(), ms[ms.size() / 2], ms.back(), cpu[cpu.size() / 2], cpu.back());
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;

    QuotationsModel model;
    QuotationsFilter filter(&model);
    filter.setSortRole(QuotationsModel::SortRole);
    QWidget window;
    auto* search = new QLineEdit(&window);
    auto* table = new QTableView(&window);
    table->setModel(&filter);
    table->setSortingEnabled(true);
    table->sortByColumn(QuotationsModel::Date, Qt::DescendingOrder);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(search);
    layout->addWidget(table);
    // Every change of the field's text goes straight to the filter, so each key filters the whole
    // list again.
    QObject::connect(search, &QLineEdit::textChanged, &filter, &QuotationsFilter::setSearchText);
    window.resize(1024, 768);
    window.show();

    QElapsedTimer clock;
    clock.start();
    // The first figure covers building the quotations, loading them into the model and one pass of
    // events.
    model.setQuotations(quotations(count));
    QApplication::processEvents();
    std::printf("%d quotations in the list: %.1f ms\n", count, clock.nsecsElapsed() / 1e6);

    // A keystroke: the key to the field, the filter, the table laid out and painted again.
    const auto keystroke = [&](auto press) {
        QElapsedTimer each;
        each.start();
        const double cpu = threadMs();
        press();
        // Delivers the events the key and the filter queued, so the table's update is inside the
        // measured time.
        QApplication::processEvents();
        // Paints at once rather than scheduling a paint, so painting is counted in both clock and
        // processor time.
        table->viewport()->repaint();
        return std::pair{each.nsecsElapsed() / 1e6, threadMs() - cpu};
    };
    for (const QString& text : {QStringLiteral("kingston fury"), QStringLiteral("ışık"),
                                QStringLiteral("ryzen 7 7700x #4"), QStringLiteral("2023-5")}) {
        Figures typing, erasing;
        search->setFocus();
        for (const QChar c : text)
            typing.add(keystroke([&] {
                // Key_unknown with the character as text lets letters such as 'ı' reach the field
                // as typed text.
                QTest::sendKeyEvent(QTest::Click, search, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }));
        // Taken after the whole text is typed and before any of it is taken back.
        const int shown = filter.rowCount();
        // One backspace per character leaves the field empty, so the next text starts from
        // nothing.
        for (qsizetype i = 0; i < text.size(); ++i)
            erasing.add(keystroke([&] { QTest::keyClick(search, Qt::Key_Backspace); }));
        std::printf("\"%s\": %d shown at the end\n", qPrintable(text), shown);
        typing.print("  typed");
        erasing.print("  taken back");
    }
    Figures range;
    for (int i = 0; i < 10; ++i) {
        // Each round adds two figures, switching on and then off, so twenty are printed.
        range.add(keystroke([&] { filter.setDateRange(QDate(2022, 1, 1), QDate(2022, 6, 30)); }));
        range.add(keystroke([&] { filter.clearDateRange(); }));
    }
    range.print("date range on and off");
    return 0;
}
