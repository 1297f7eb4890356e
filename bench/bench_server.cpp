// The catalogue on a PostgreSQL server, near and far: start-up until the first idle pass and
// "Pc Hazırla" (nothing changed, and one table changed), on the server's own socket and through a
// proxy on 127.0.0.1 that holds every piece of data back 0, 15 or 50 ms each way. Beside them the
// floors of the same run: an empty Qt window until its first idle, a bare libpq read of the same
// rows (pipelined, and one table after another), and one bare round trip.
//
// Run: bench_server [--before OLD_BENCH_SERVER] [RUNS] [MODELS...]
//   (each measurement is a fresh process; medians printed. OLD_BENCH_SERVER is this benchmark
//   built from older code: its start-up and "Pc Hazırla" are measured in the same run.)
#include "BenchSupport.h"
#include "app/Startup.h"
#include "app/Unit1.h"
#include "catalogue/Categories.h"
#include "support/LoopbackProxy.h"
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
#include <memory>
#include <vector>

using namespace teklifo;
using testing_support::LoopbackProxy;

namespace {

// reload: "Pc Hazırla" after another client changed one table (change) or nothing.
int childProgram(int argc, char** argv, bool reload, const QByteArray& change) {
    QElapsedTimer clock;
    clock.start();
    auto app = createApplication(argc, argv);
    QDir::setCurrent(QString::fromLocal8Bit(argv[3]));
    startUp();
    const int code = bench::untilFirstIdle(*app, clock,
                                           reload ? std::function<double()>([&] {
                                               Form1()->Button1Click();
                                               if (!change.isEmpty()) {
                                                   PGconn* other = PQconnectdb(change.constData());
                                                   PQclear(PQexec(other, "UPDATE islemci SET fiyat = fiyat "
                                                                         "WHERE id = 1"));
                                                   PQfinish(other);
                                               }
                                               QElapsedTimer pc;
                                               pc.start();
                                               Form1()->BitBtn1Click();
                                               return pc.nsecsElapsed() / 1e9;
                                           })
                                                  : std::function<double()>());
    shutDown();
    return code;
}

QByteArray readSql(const PartCategory& c) {
    return "SELECT id, parca, fiyat FROM " + QByteArray(c.table) + " ORDER BY id";
}

void count(PGresult* result, long& rows, double& sum) {
    for (int r = 0; r < PQntuples(result); ++r) {
        ++rows;
        sum += PQgetlength(result, r, 1) + std::atof(PQgetvalue(result, r, 2));
    }
    PQclear(result);
}

// The same rows with the same client library, nothing else: connecting, then the nineteen
// reads one after another, or all sent at once in a pipeline.
int childRead(const char* conninfo, bool pipelined) {
    QElapsedTimer clock;
    clock.start();
    PGconn* conn = PQconnectdb(conninfo);
    long rows = 0;
    double sum = 0;
    if (pipelined) {
        PQenterPipelineMode(conn);
        for (const PartCategory& c : Categories) {
            PQsendQueryParams(conn, readSql(c).constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
            PQpipelineSync(conn);
        }
        for (size_t i = 0; i < Categories.size(); ++i) {
            count(PQgetResult(conn), rows, sum);
            PQclear(PQgetResult(conn)); // the end of the statement
            PQclear(PQgetResult(conn)); // its sync
        }
        PQexitPipelineMode(conn);
    } else {
        for (const PartCategory& c : Categories)
            count(PQexec(conn, readSql(c).constData()), rows, sum);
    }
    PQfinish(conn);
    std::printf("%.6f\n", clock.nsecsElapsed() / 1e9);
    std::fprintf(stderr, "%ld rows read (%.0f)\n", rows, sum);
    return 0;
}

// One round trip on a connection made before: what "Pc Hazırla" costs at least.
int childRoundTrip(const char* conninfo) {
    PGconn* conn = PQconnectdb(conninfo);
    PQclear(PQexec(conn, "SELECT 1"));
    QElapsedTimer clock;
    clock.start();
    PQclear(PQexec(conn, "SELECT 1"));
    std::printf("%.6f\n", clock.nsecsElapsed() / 1e9);
    PQfinish(conn);
    return 0;
}

double median(const QString& program, const QStringList& args, int runs) {
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.start(program, args);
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

// A run folder: Katalog.ssd naming the server, and the navigator pictures.
void writeRunFolder(const QString& dir, const QString& conninfo) {
    QFile katalogFile(dir + QStringLiteral("/Katalog.ssd"));
    katalogFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
    katalogFile.write("[Katalog]\r\nSunucu=" + conninfo.toUtf8() + "\r\n");
    katalogFile.close();
    QDir().mkpath(dir + QStringLiteral("/Btn"));
    const QDir pictures(QStringLiteral(TEKLIFO_SOURCE_DIR "/assets/Btn"));
    for (const QString& file : pictures.entryList(QDir::Files))
        QFile::copy(pictures.filePath(file), dir + QStringLiteral("/Btn/") + file);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (argc >= 4 && std::string(argv[1]) == "--child") {
        const std::string mode = argv[2];
        if (mode == "program") return childProgram(argc, argv, false, {});
        if (mode == "reload")
            return childProgram(argc, argv, true, argc > 4 ? QByteArray(argv[4]) : QByteArray());
        if (mode == "window") return bench::childWindow(argc, argv);
        if (mode == "roundtrip") return childRoundTrip(argv[3]);
        return childRead(argv[3], mode == "pipeline");
    }
    QCoreApplication core(argc, argv);
    QString before;
    int arg = 1;
    if (argc > 2 && std::string(argv[1]) == "--before") {
        before = QString::fromLocal8Bit(argv[2]);
        arg = 3;
    }
    const int runs = argc > arg ? std::max(1, atoi(argv[arg])) : 3;
    std::vector<int> sizes;
    for (int i = arg + 1; i < argc; ++i)
        sizes.push_back(atoi(argv[i]));
    if (sizes.empty()) sizes = {1000, 10000};
    const QString self = QCoreApplication::applicationFilePath();
    testing_support::PgServer server;
    const QString socket = server.socketDir() + QStringLiteral("/.s.PGSQL.") + QString::number(server.port());

    const double window = median(self, {"--child", "window", QDir::tempPath()}, runs);
    std::printf("empty window until its first idle: %.3f s\n", window);
    std::printf("floor = window + bare pipelined read; PH = \"Pc Hazırla\"; before = %s\n\n",
                before.isEmpty() ? "not measured" : qPrintable(before));
    std::printf("%-7s %-9s %9s %9s %9s %9s %9s %7s %9s %9s %9s %9s\n", "delay", "models", "start old",
                "start new", "floor", "pipe rd", "seq rd", "new/flr", "PH old", "PH new", "PH 1 chg",
                "1 rtt");
    for (int perCategory : sizes) {
        const QString database = QStringLiteral("bench%1").arg(perCategory);
        server.createDatabase(database);
        const QString direct = server.conninfo(database);
        katalog::useServer(direct);
        katalog::createDemoCatalogue(QString(), true, perCategory);
        // The server's own socket, then the proxy at each delay.
        const int delays[] = {-1, 0, 15, 50};
        for (int delay : delays) {
            std::unique_ptr<LoopbackProxy> proxy;
            if (delay >= 0) proxy = std::make_unique<LoopbackProxy>(socket, std::chrono::milliseconds(delay));
            const QString conninfo = proxy ? proxy->conninfo(database) : direct;
            QTemporaryDir dir;
            writeRunFolder(dir.path(), conninfo);
            const auto measure = [&](const QString& program, const QStringList& args) {
                return program.isEmpty() ? 0.0 : median(program, args, runs);
            };
            const double oldStart = measure(before, {"--child", "program", dir.path()});
            const double oldReload = measure(before, {"--child", "reload", dir.path()});
            const double start = measure(self, {"--child", "program", dir.path()});
            const double reload = measure(self, {"--child", "reload", dir.path()});
            const double reloadChanged = measure(self, {"--child", "reload", dir.path(), direct});
            const double pipe = measure(self, {"--child", "pipeline", conninfo});
            const double seq = measure(self, {"--child", "read", conninfo});
            const double rtt = measure(self, {"--child", "roundtrip", conninfo});
            const double floor = window + pipe;
            std::printf("%-7s 19x%-6d %9.3f %9.3f %9.3f %9.3f %9.3f %7.2f %9.3f %9.3f %9.3f %9.4f\n",
                        delay < 0 ? "socket" : qPrintable(QStringLiteral("%1 ms").arg(delay)), perCategory,
                        oldStart, start, floor, pipe, seq, start / floor, oldReload, reload, reloadChanged,
                        rtt);
            std::fflush(stdout);
        }
    }
    return 0;
}
