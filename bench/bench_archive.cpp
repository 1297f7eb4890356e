// What keeping a printed quotation adds to "Sistemi Yazdır": on the file, the archive's
// transaction and the PDF copy, each and together (median and slowest of many); on a local
// PostgreSQL server, the statements each keeping sends (each a round trip of libpq's
// synchronous calls, counted in the server's statement log) and its time.
//
// Run: bench_archive [SAMPLES, default 200]
#include "app/Startup.h"
#include "catalogue/Archive.h"
#include "catalogue/Catalogue.h"
#include "report/QuotationCopy.h"
#include "report/print.h"
#include "support/PgServer.h"
#include "tools/katalog/Katalog.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace teklifo;

namespace {

using Clock = std::chrono::steady_clock;

// Builds quotation i: each row is chosen unless its position is a multiple of three (3, 6, 9, …),
// each chosen model carrying i and Turkish letters and priced at position × 37 (position 2 gives
// "74"); the other rows get an empty model and price "0". The totals are fixed texts, not sums of
// the rows.
Quotation sample(int i) {
    Quotation q;
    q.company = {"Işık Bilgisayar", "Kışla Cad. 4 / İZMİR", "232 - 111 11 11", "Konak V.D.", "0042",
                 "Ayşe Öğüt"};
    for (int position = 1; position <= CategoryCount; ++position) {
        Quotation::Row& row = q.row(position);
        row.category = QString::fromUtf16(category(position).name);
        row.chosen = position % 3 != 0;
        row.model = row.chosen ? QStringLiteral("Model %1 / %2 ğüşiöç").arg(position).arg(i) : QString();
        row.price = row.chosen ? QString::number(position * 37) : QStringLiteral("0");
    }
    q.total = "1.234 $";
    q.vatRate = "18";
    q.totalWithVat = "1.456,12 $";
    q.convertedTotal = "2.155.057.600  TL";
    q.rate = "1480000";
    return q;
}

// Takes the timings by value, so sorting leaves the caller's vector as it was; ms must not be
// empty, since the middle element and back() are read. With 200 samples the median is the element
// at index 100.
void report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-44s median %7.3f ms   slowest %7.3f ms   (%zu)\n", what, ms[ms.size() / 2], ms.back(),
                ms.size());
}

// Times each run(i) on its own with the steady clock, in milliseconds, and passes the sample's
// index so every run builds its own quotation.
std::vector<double> measure(int samples, const std::function<void(int)>& run) {
    std::vector<double> ms;
    for (int i = 0; i < samples; ++i) {
        const auto start = Clock::now();
        run(i);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return ms;
}

// The demo catalogue is made as Data.mdb in a temporary directory that is made current for the
// whole run; the previous working directory is restored at the end.
void onFile(int samples) {
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    katalog::createDemoCatalogue(dir.filePath("Data.mdb"), false);
    Connection connection; // the program's own: write-ahead log, as "Sistemi Yazdır" finds it
    connection.open();
    TFrmPrint page;
    const QString folder = dir.filePath("Teklifler");
    QDir().mkpath(folder);
    Archive archive(connection);
    // This keeping is left untimed, so every timed sample after it finds the archive already in
    // place.
    archive.keep(sample(0), QDateTime::currentDateTime(), "PC"); // the tables of an old catalogue
    std::printf("On the file (Data.mdb, SQLCipher, WAL):\n");
    report("archive only (transaction, 19 rows)",
           measure(samples, [&](int i) { archive.keep(sample(i), QDateTime::currentDateTime(), "PC"); }));
    report("PDF page rendered into memory", measure(samples, [&](int i) {
               QByteArray bytes;
               QBuffer buffer(&bytes);
               buffer.open(QIODevice::WriteOnly);
               page.setQuotation(sample(i));
               page.QuickRep1()->renderToPdf(&buffer, QStringLiteral("Teklif"));
           }));
    // Numbers the copies "pdf-1", "pdf-2", and so on, so that each sample writes a file of its own
    // instead of overwriting one.
    int n = 0;
    report("PDF copy only (render + whole write)", measure(samples, [&](int i) {
               KeptQuotation k{
                   QStringLiteral("pdf-%1").arg(++n), QDateTime::currentDateTime(), "PC", sample(i), {}};
               writeQuotationPdf(page, k, QDir(folder).filePath(k.number + ".pdf"));
           }));
    report("keeping as \"Sistemi Yazdır\" does (both)",
           measure(samples, [&](int i) { keepQuotation(connection, page, sample(i), folder); }));
    QDir::setCurrent(previous);
}

// Reads the log only from byte offset from, so only lines written since that size was taken are
// counted; both plain statements and executions of prepared ones match.
qint64 statementsLogged(const QString& log, qint64 from) {
    QFile file(log);
    file.open(QIODevice::ReadOnly);
    file.seek(from);
    const QString text = QString::fromUtf8(file.readAll());
    return text.count(QRegularExpression(QStringLiteral("LOG:  (statement|execute)")));
}

void onServer(int samples) {
    if (!testing_support::PgServer::available()) {
        std::printf("No PostgreSQL server binaries: the server part is left out.\n");
        return;
    }
    testing_support::PgServer server;
    server.createDatabase("arsiv");
    const Connection connection = Connection::openServer(server.conninfo("arsiv"));
    Catalogue::createTables(connection);
    // Every statement is logged, and the reload makes the setting take effect without a restart,
    // so each statement the archive sends appears in the log.
    server.psql("ALTER SYSTEM SET log_statement = 'all'");
    server.psql("SELECT pg_reload_conf()");
    const QString log = QDir(server.socketDir()).filePath("server.log");
    Archive archive(connection);

    std::printf("On a local PostgreSQL server (Unix socket):\n");
    // The log's size before each phase is the offset where counting for that phase starts.
    qint64 before = QFile(log).size();
    archive.keep(sample(0), QDateTime::currentDateTime(), "PC");
    std::printf("%-44s %lld statements\n", "first keeping, archive tables made",
                statementsLogged(log, before));
    before = QFile(log).size();
    const std::vector<double> ms =
        measure(samples, [&](int i) { archive.keep(sample(i), QDateTime::currentDateTime(), "PC"); });
    // The average per keeping is the logged count divided by samples: 1,000 statements over 200
    // samples prints 5.00.
    std::printf("%-44s %.2f statements (round trips) each\n", "each further keeping",
                double(statementsLogged(log, before)) / samples);
    report("archive on the server, time", ms);
}

} // namespace

int main(int argc, char** argv) {
    // Set before the application is created, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = createApplication(argc, argv);
    // A count below 1, or text that toInt cannot read (giving 0), becomes 1.
    const int samples = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    onFile(samples);
    onServer(samples);
    return 0;
}
