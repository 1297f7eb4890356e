// The catalogue on a local PostgreSQL server: start-up until the first idle pass and "Pc Hazırla",
// at 19 × 10,000 and 19 × 100,000 models; beside them the floor, an empty Qt window until its
// first idle plus a bare read of the same rows with libpq, in the same run.
//
// Run: bench_server [RUNS] [MODELS...]   (each measurement is a fresh process; medians printed)
#include "BenchSupport.h"
#include "app/Startup.h"
#include "app/Unit1.h"
#include "catalogue/Categories.h"
#include "support/PgServer.h"
#include "tools/katalog/Katalog.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <vector>

using namespace teklifo;

namespace {

int childProgram(int argc, char** argv, bool reload) {
    QElapsedTimer clock;
    clock.start();
    auto app = createApplication(argc, argv);
    QDir::setCurrent(QString::fromLocal8Bit(argv[3]));
    startUp();
    const int code = bench::untilFirstIdle(*app, clock,
                                           reload ? std::function<double()>([] {
                                               Form1()->Button1Click();
                                               QElapsedTimer pc;
                                               pc.start();
                                               Form1()->BitBtn1Click();
                                               return pc.nsecsElapsed() / 1e9;
                                           })
                                                  : std::function<double()>());
    shutDown();
    return code;
}

// The same rows with the same client library, nothing else.
int childRead(char** argv) {
    QElapsedTimer clock;
    clock.start();
    PGconn* conn = PQconnectdb(argv[3]);
    long rows = 0;
    double sum = 0;
    for (const PartCategory& c : Categories) {
        const QByteArray sql = "SELECT id, parca, fiyat FROM " + QByteArray(c.table) + " ORDER BY id";
        PGresult* result = PQexec(conn, sql.constData());
        for (int r = 0; r < PQntuples(result); ++r) {
            ++rows;
            sum += PQgetlength(result, r, 1) + std::atof(PQgetvalue(result, r, 2));
        }
        PQclear(result);
    }
    PQfinish(conn);
    std::printf("%.6f\n", clock.nsecsElapsed() / 1e9);
    std::fprintf(stderr, "%ld rows read (%.0f)\n", rows, sum);
    return 0;
}

double median(const QString& self, const QStringList& args, int runs) {
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.start(self, args);
        p.waitForFinished(-1);
        bool ok = false;
        const double s = p.readAllStandardOutput().trimmed().split(' ').value(0).toDouble(&ok);
        if (!ok) {
            std::fprintf(stderr, "measurement failed: %s\n", p.readAllStandardError().constData());
            return 0;
        }
        seconds.push_back(s);
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (argc >= 4 && std::string(argv[1]) == "--child") {
        const std::string mode = argv[2];
        if (mode == "program") return childProgram(argc, argv, false);
        if (mode == "reload") return childProgram(argc, argv, true);
        if (mode == "window") return bench::childWindow(argc, argv);
        return childRead(argv);
    }
    QCoreApplication core(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(atoi(argv[i]));
    if (sizes.empty()) sizes = {10000, 100000};
    const QString self = QCoreApplication::applicationFilePath();
    testing_support::PgServer server;

    std::printf("%-10s %12s %12s %10s %10s %10s %10s %8s\n", "models", "start-up s", "Pc Hazırla s",
                "window s", "read s", "floor s", "ratio", "ratio PH");
    for (int perCategory : sizes) {
        const QString database = QStringLiteral("bench%1").arg(perCategory);
        server.createDatabase(database);
        const QString conninfo = server.conninfo(database);
        katalog::useServer(conninfo);
        katalog::createDemoCatalogue(QString(), true, perCategory);
        // A run folder on the server: Katalog.ssd and the navigator pictures.
        QTemporaryDir dir;
        QFile katalogFile(dir.filePath(QStringLiteral("Katalog.ssd")));
        katalogFile.open(QIODevice::WriteOnly);
        katalogFile.write("[Katalog]\r\nSunucu=" + conninfo.toUtf8() + "\r\n");
        katalogFile.close();
        QDir().mkpath(dir.filePath(QStringLiteral("Btn")));
        const QDir pictures(QStringLiteral(TEKLIFO_SOURCE_DIR "/assets/Btn"));
        for (const QString& file : pictures.entryList(QDir::Files))
            QFile::copy(pictures.filePath(file), dir.filePath(QStringLiteral("Btn/") + file));

        const double program = median(self, {"--child", "program", dir.path()}, runs);
        const double reload = median(self, {"--child", "reload", dir.path()}, runs);
        const double window = median(self, {"--child", "window", dir.path()}, runs);
        const double read = median(self, {"--child", "read", conninfo}, runs);
        const double floor = window + read;
        std::printf("19 x %-5d %12.3f %12.3f %10.3f %10.3f %10.3f %10.2f %8.2f\n", perCategory, program,
                    reload, window, read, floor, program / floor, reload / read);
        std::fflush(stdout);
    }
    return 0;
}
