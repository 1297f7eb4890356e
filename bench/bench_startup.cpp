// Start-up of the program until its first idle pass, and its peak memory, on catalogues of
// 19 × 0, 1,000, 10,000 and 100,000 models; beside it the floor: an empty Qt window until its
// first idle, plus a bare read of the same rows with the SQLCipher C API. The last column is the
// program's own engine reading those rows on one thread, without a window.
//
// Run: bench_startup [RUNS]   (each measurement is a fresh process; medians are printed)
#include "BenchSupport.h"
#include "app/Startup.h"
#include "catalogue/Categories.h"
#include "catalogue/Connection.h"
#include "tools/katalog/Katalog.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>
#include <vector>

using namespace teklifo;

static int childProgram(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    auto app = createApplication(argc, argv);
    QDir::setCurrent(QString::fromLocal8Bit(argv[3]));
    startUp();
    const int code = bench::untilFirstIdle(*app, clock);
    shutDown();
    return code;
}

static int childRead(char** argv) {
    QElapsedTimer clock;
    clock.start();
    const QString path = QDir(QString::fromLocal8Bit(argv[3])).filePath(QStringLiteral("Data.mdb"));
    // Opened as the engine opens it, without the program's own layers.
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    const QByteArray key = Connection().password().toUtf8();
    sqlite3_key(db, key.constData(), int(key.size()));
    sqlite3_exec(db, "PRAGMA cipher_compatibility = 3", nullptr, nullptr,
                 nullptr); // ignored before SQLCipher 4
    long rows = 0;
    double sum = 0;
    for (const PartCategory& c : Categories) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = "SELECT rowid, * FROM " + QByteArray(c.table);
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            sum += sqlite3_column_bytes(st, 1) + sqlite3_column_double(st, 2);
            (void)sqlite3_column_text(st, 1);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    std::printf("%.6f %ld\n", clock.nsecsElapsed() / 1e9, bench::peakKiB());
    std::fprintf(stderr, "%ld rows read (%.0f)\n", rows, sum);
    return 0;
}

// The program's own engine reading the same rows into its cells and text store, on one thread.
static int childEngine(char** argv) {
    QElapsedTimer clock;
    clock.start();
    QDir::setCurrent(QString::fromLocal8Bit(argv[3]));
    Connection connection;
    connection.open();
    long rows = 0;
    for (const PartCategory& c : Categories) {
        auto table = connection.engine().openTable(QString::fromLatin1(c.table));
        rows += long(table->takeRows().ids.size());
    }
    std::printf("%.6f %ld\n", clock.nsecsElapsed() / 1e9, bench::peakKiB());
    std::fprintf(stderr, "%ld rows read\n", rows);
    return 0;
}

struct Figure {
    double seconds;
    long kib;
};

// One measurement in a fresh process.
static bool measureOnce(const QString& self, const QStringList& args, double& seconds, long& kib) {
    QProcess p;
    p.start(self, args);
    p.waitForFinished(-1);
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 2) {
        std::fprintf(stderr, "measurement failed: %s\n", p.readAllStandardError().constData());
        return false;
    }
    seconds = parts[0].toDouble();
    kib = parts[1].toLong();
    return true;
}

// The medians of several kinds of measurement taken in turns, one of each a round, so that a
// slower spell of a shared machine weighs on all of them alike.
static std::vector<Figure> medians(const QString& self, const QList<QStringList>& kinds, int runs) {
    std::vector<std::vector<double>> seconds(size_t(kinds.size()));
    std::vector<std::vector<long>> kib(size_t(kinds.size()));
    for (int i = 0; i < runs; ++i) {
        for (qsizetype k = 0; k < kinds.size(); ++k) {
            double s = 0;
            long m = 0;
            if (!measureOnce(self, kinds[k], s, m))
                return std::vector<Figure>(size_t(kinds.size()), Figure{0, 0});
            seconds[size_t(k)].push_back(s);
            kib[size_t(k)].push_back(m);
        }
    }
    std::vector<Figure> figures;
    for (size_t k = 0; k < seconds.size(); ++k) {
        std::sort(seconds[k].begin(), seconds[k].end());
        std::sort(kib[k].begin(), kib[k].end());
        figures.push_back({seconds[k][seconds[k].size() / 2], kib[k][kib[k].size() / 2]});
    }
    return figures;
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (argc >= 4 && std::string(argv[1]) == "--child") {
        const std::string mode = argv[2];
        if (mode == "program") return childProgram(argc, argv);
        if (mode == "window") return bench::childWindow(argc, argv);
        if (mode == "engine") return childEngine(argv);
        return childRead(argv);
    }
    QCoreApplication core(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString self = QCoreApplication::applicationFilePath();

    std::printf("%-10s %12s %10s %12s %12s %10s %8s %10s\n", "models", "start-up s", "peak MiB", "window s",
                "read s", "floor s", "ratio", "engine s");
    for (int perCategory : {0, 1000, 10000, 100000}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Data.mdb"));
        // The run folder of a real installation: the catalogue and the navigator pictures.
        QDir().mkpath(dir.filePath(QStringLiteral("Btn")));
        const QDir pictures(QStringLiteral(TEKLIFO_SOURCE_DIR "/assets/Btn"));
        for (const QString& file : pictures.entryList(QDir::Files))
            QFile::copy(pictures.filePath(file), dir.filePath(QStringLiteral("Btn/") + file));
        if (perCategory == 0)
            katalog::createCatalogue(path, true);
        else
            katalog::createDemoCatalogue(path, true, perCategory);
        const std::vector<Figure> figures = medians(self,
                                                    {{"--child", "program", dir.path()},
                                                     {"--child", "window", dir.path()},
                                                     {"--child", "read", dir.path()},
                                                     {"--child", "engine", dir.path()}},
                                                    runs);
        const Figure &program = figures[0], &window = figures[1], &read = figures[2], &engine = figures[3];
        const double floor = window.seconds + read.seconds;
        std::printf("19 x %-6d %11.3f %10.1f %12.3f %12.3f %10.3f %8.2f %10.3f\n", perCategory,
                    program.seconds, program.kib / 1024.0, window.seconds, read.seconds, floor,
                    program.seconds / floor, engine.seconds);
        std::fflush(stdout);
    }
    return 0;
}
