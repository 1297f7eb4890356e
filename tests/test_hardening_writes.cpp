// Honest writes and private files: a full disk, a flush that fails, the umask, links, the
// leftovers of a killed run; prices no plain number shows and NUL
// characters refused on the way in; the server's password kept off the process list.
#include "catalogue/Connection.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/PgServer.h"
#include "text/Errors.h"
#include "text/IniFile.h"
#include "tools/katalog/Katalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace teklifo;
using namespace testing_support;

namespace {

// Lists every plain file in the folder, hidden ones included, so a temporary left behind under a
// dot-name shows up in the exact listings the tests compare against. Directories are not listed.
QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Returns only the nine permission bits, or 0 when stat fails. A missing file therefore never
// matches an expected mode such as 0600.
mode_t modeOf(const QString& path) {
    struct stat s {};
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? s.st_mode & 0777 : 0;
}

// A small tmpfs of the test's own: a disk that fills up. Mounting needs root.
class SmallDisk {
public:
    // Mounts a tmpfs of the given size, such as "256k", over the temporary folder. Success is only
    // recorded, so a test checks mounted() through REQUIRE_SMALL_DISK and is skipped, not failed,
    // where the mount is refused.
    explicit SmallDisk(const char* size) {
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                            (QByteArray("size=") + size).constData()) == 0;
    }
    // Unmounts only what this object mounted. The QTemporaryDir member is destroyed after this
    // body runs, so it then removes the folder that lay under the tmpfs.
    ~SmallDisk() {
        if (m_mounted) ::umount(QFile::encodeName(m_dir.path()).constData());
    }
    bool mounted() const { return m_mounted; }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    QString path() const { return m_dir.path(); }
    // Leaves about `room` bytes free.
    void fill(qint64 room) const {
        // The filler lives in the small disk's own folder, which is why the full-disk test expects
        // ".dolgu" among the files that remain.
        QFile filler(file(QStringLiteral(".dolgu")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        // Unbuffered 4 KiB writes go on until one comes up short, which on the tmpfs means it is
        // full. Shrinking the filler by `room` then frees that much again: fill(8192) leaves about
        // 8 KiB for the tool under test, and qMax keeps the size from going below 0.
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        filler.resize(qMax<qint64>(0, filler.size() - room));
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// Both lines leave the test through GTEST_SKIP: first when the process is not root, then when the
// mount failed anyway. The second line has no semicolon, so the use site supplies it.
#define REQUIRE_SMALL_DISK(disk)                                                                             \
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";                               \
    if (!(disk).mounted()) GTEST_SKIP() << "this system does not let root mount a tmpfs here"

// The 2000-row catalogue is built on the normal disk before the small one exists. A first export
// and the company file are written while room remains; only then is the disk filled. The full
// export, a new 2000-row catalogue and a 20000-character company value must then each fail without
// touching what was already there.
TEST(FullDisk, ExportInitAndTheCompanyFileFailAndKeepTheOldFile) {
    QTemporaryDir home;
    const QString catalogue = home.filePath(QStringLiteral("Data.mdb"));
    ASSERT_EQ(runTool({"demo", catalogue, "--adet", "2000"}).code, 0);
    SmallDisk disk("256k");
    REQUIRE_SMALL_DISK(disk);
    const QString csv = disk.file(QStringLiteral("yedek.csv"));
    ASSERT_EQ(runTool({"export", "1", csv, catalogue}).code, 0);
    const QByteArray good = readFile(csv);
    // Requiring more than 10000 bytes makes the later byte comparison show that a real export
    // survived, not an empty file.
    ASSERT_GT(good.size(), 10000);
    const QString company = disk.file(QStringLiteral("PcFirma.ssd"));
    IniFile(company).writeString(QStringLiteral("Firma Bilgileri"), QStringLiteral("F.Adı"),
                                 QStringLiteral("Eski"));
    const QByteArray companyBefore = readFile(company);
    disk.fill(8192);

    const ToolOutcome exported = runTool({"export", "hepsi", csv, catalogue});
    EXPECT_EQ(exported.code, 1);
    EXPECT_TRUE(
        exported.err.contains(QStringLiteral("CSV dosyası yazılamadı, önceki dosya olduğu gibi kaldı")))
        << exported.err.toStdString();
    EXPECT_TRUE(readFile(csv) == good) << "the export before is whole";

    const ToolOutcome init = runTool({"demo", disk.file(QStringLiteral("Yeni.mdb")), "--adet", "2000"});
    EXPECT_EQ(init.code, 1) << init.out.toStdString();
    // A catalogue that could not be finished must not appear under its target name at all.
    EXPECT_FALSE(QFile::exists(disk.file(QStringLiteral("Yeni.mdb"))));

    QList<QPair<QString, QString>> values{{QStringLiteral("F.Adı"), QString(20000, u'a')}};
    EXPECT_THROW(IniFile(company).writeStrings(QStringLiteral("Firma Bilgileri"), values), FileError);
    EXPECT_TRUE(readFile(company) == companyBefore);
    // The exact listing shows that the export, the demo and the company write all left no
    // temporary on the disk.
    EXPECT_EQ(leftovers(disk.path()), QStringList({QStringLiteral(".dolgu"), QStringLiteral("PcFirma.ssd"),
                                                   QStringLiteral("yedek.csv")}))
        << "no temporaries stay behind";
}

// The catalogue itself lives on a 512 KiB disk, while the CSV comes from the normal disk. The CSV
// has 20000 rows of roughly 50 bytes, about 1 MB, so the import runs out of room part way. The
// error must carry both the Turkish text and the database's own reason.
TEST(FullDisk, AnImportThatFillsTheDiskSaysSoInTurkishAndAddsNothing) {
    SmallDisk disk("512k");
    REQUIRE_SMALL_DISK(disk);
    const QString catalogue = disk.file(QStringLiteral("Data.mdb"));
    ASSERT_EQ(runTool({"demo", catalogue, "--adet", "3"}).code, 0);
    QTemporaryDir home;
    QByteArray csv = "PARCA;FIYAT\n";
    for (int i = 0; i < 20000; ++i)
        csv += "Model " + QByteArray::number(i) + QByteArray(40, 'x') + ";1\n";
    writeFile(home.filePath(QStringLiteral("buyuk.csv")), csv);

    const ToolOutcome import =
        runTool({"import", "islemci", home.filePath(QStringLiteral("buyuk.csv")), catalogue});
    EXPECT_EQ(import.code, 1);
    EXPECT_TRUE(import.err.contains(QStringLiteral("Disk dolu"))) << import.err.toStdString();
    EXPECT_TRUE(import.err.contains(QStringLiteral("(sebep: database or disk is full)")))
        << import.err.toStdString();
    // The three demo rows are still all that category 1 holds, so the import added none of the
    // rows written before the disk filled.
    EXPECT_EQ(katalog::readTable(catalogue, 1).size(), 3);
}

// LD_PRELOAD makes the loader put the library named by FAILING_SYNC into the tool, so its flush
// fails. The export must exit with 1, keep the old CSV byte for byte, and leave nothing but the
// two files in the folder.
TEST(FailingFlush, ExportSaysSoAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString catalogue = dir.filePath(QStringLiteral("Data.mdb"));
    const QString csv = dir.filePath(QStringLiteral("yedek.csv"));
    ASSERT_EQ(runTool({"demo", catalogue, "--adet", "3"}).code, 0);
    writeFile(csv, "eski yedek\r\n");
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAILING_SYNC));
    // A sanitizer build wants its own library first; the shim only replaces two calls.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       QStringLiteral("verify_asan_link_order=0:detect_leaks=0"));
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(KATALOG_TOOL), {"export", "hepsi", csv, catalogue});
    // Waits up to 60 seconds; a hung tool fails the assertion instead of blocking the run.
    ASSERT_TRUE(tool.waitForFinished(60000));
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_EQ(tool.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("önceki dosya olduğu gibi kaldı"))) << err.toStdString();
    EXPECT_EQ(readFile(csv), "eski yedek\r\n");
    EXPECT_EQ(leftovers(dir.path()), QStringList({QStringLiteral("Data.mdb"), QStringLiteral("yedek.csv")}));
}

TEST(PrivateFiles, CataloguesExportsAndTheCompanyFileAreTheOwnersAlone) {
    // With mask 022 and with 077, 0600 & ~mask is 0600 both times. Every kind of write must
    // therefore create owner-only files even when the umask would allow group and other read.
    for (const mode_t mask : {mode_t(022), mode_t(077)}) {
        SCOPED_TRACE(mask);
        QTemporaryDir dir;
        const auto file = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
        // The umask is process-wide and inherited by the tool processes runTool starts, so it is
        // set before them and put back before any assertion can leave the loop.
        const mode_t previous = ::umask(mask);
        runTool({"init", file("bos.mdb")});
        runTool({"demo", file("Data.mdb"), "--adet", "2"});
        runTool({"export", "hepsi", file("disari.csv"), file("Data.mdb")});
        // The second demo overwrites the existing catalogue, so the mode of a rewritten file is
        // checked as well as that of a new one.
        runTool({"demo", file("Data.mdb"), "--adet", "3", "--uzerine-yaz"});
        IniFile(file("PcFirma.ssd"))
            .writeString(QStringLiteral("Firma Bilgileri"), QStringLiteral("F.Adı"), "A");
        ::umask(previous);
        const mode_t expected = 0600 & ~mask;
        for (const char* name : {"bos.mdb", "Data.mdb", "disari.csv", "PcFirma.ssd"}) {
            ASSERT_TRUE(QFile::exists(file(name))) << name;
            EXPECT_EQ(modeOf(file(name)), expected) << name;
        }
    }
}

// Data.mdb is a relative symlink into gercek. Overwriting through it must keep the link, put the
// new 5-row catalogue at its target, and leave no temporary in the target's folder. The export
// through a linked CSV then does the same.
TEST(Links, OverwritingALinkedCatalogueReplacesTheFileItPointsTo) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("gercek")));
    const QString real = dir.filePath(QStringLiteral("gercek/Katalog.mdb"));
    const QString link = dir.filePath(QStringLiteral("Data.mdb"));
    ASSERT_EQ(runTool({"demo", real, "--adet", "2"}).code, 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("gercek/Katalog.mdb"), link));
    const ToolOutcome o = runTool({"demo", link, "--adet", "5", "--uzerine-yaz"});
    ASSERT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link stays";
    EXPECT_EQ(katalog::readTable(real, 1).size(), 5) << "the file it points to is the new catalogue";
    EXPECT_EQ(leftovers(dir.filePath(QStringLiteral("gercek"))),
              QStringList({QStringLiteral("Katalog.mdb")}));

    writeFile(dir.filePath(QStringLiteral("gercek/liste.csv")), "eski");
    ASSERT_TRUE(QFile::link(QStringLiteral("gercek/liste.csv"), dir.filePath(QStringLiteral("liste.csv"))));
    ASSERT_EQ(runTool({"export", "1", dir.filePath(QStringLiteral("liste.csv")), link}).code, 0);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("liste.csv"))).isSymLink());
    EXPECT_TRUE(readFile(dir.filePath(QStringLiteral("gercek/liste.csv"))).startsWith("PARCA;FIYAT"));
}

// Three files look like leftovers of earlier runs: a temporary with its journal, and a temporary
// another run still holds under flock. The demo must remove the unlocked pair and keep the locked
// one, so the folder ends with only that file and the new catalogue.
TEST(Leftovers, TheTemporaryOfAKilledRunGoesWithItsJournalOneInUseStays) {
    QTemporaryDir dir;
    const auto file = [&](const QString& name) { return dir.filePath(name); };
    writeFile(file(".Yedek.mdb.a1B2c3"), QByteArray(4096, 'x'));
    writeFile(file(".Yedek.mdb.a1B2c3-journal"), QByteArray(512, 'j'));
    writeFile(file(".Yedek.mdb.kullan"), QByteArray(4096, 'y'));
    // Another run still building its file holds the lock on it.
    const int held = ::open(QFile::encodeName(file(".Yedek.mdb.kullan")).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const ToolOutcome o = runTool({"demo", file("Yedek.mdb"), "--adet", "2"});
    ASSERT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_EQ(leftovers(dir.path()), QStringList({".Yedek.mdb.kullan", "Yedek.mdb"}));
    ::close(held);
}

// Prices and texts that can't come in: by import, on the file and on the server, each naming
// its line; nothing of the file is added.
TEST(Refused, ImportNamesTheLineOfAPriceNoPlainNumberShowsOrOfANul) {
    const QList<std::pair<QByteArray, QString>> cases = {
        {"PARCA;FIYAT\nA;1\nB;0,00001\n", "3. satır: '0,00001' alınamaz"},
        {"PARCA;FIYAT\nA;1000000000000000\n", "2. satır: '1000000000000000' alınamaz"},
        {"PARCA;FIYAT\nA;1e308\n", "2. satır: '1e308' alınamaz"},
        {QByteArrayLiteral("PARCA;FIYAT\nA;1\nN\0L;2\n"), "3. satır: model metninde NUL karakteri var"},
    };
    QTemporaryDir dir;
    const QString catalogue = dir.filePath(QStringLiteral("Data.mdb"));
    ASSERT_EQ(runTool({"demo", catalogue, "--adet", "1"}).code, 0);
    // A file catalogue and a server database each get one demo row, and every case is imported
    // into both.
    PgServer& server = testServer();
    server.createDatabase(QStringLiteral("reddet"));
    const QString sunucu = QStringLiteral("--sunucu=") + server.conninfo(QStringLiteral("reddet"));
    ASSERT_EQ(runTool({"demo", sunucu, "--adet", "1"}).code, 0);
    for (const auto& [bytes, message] : cases) {
        SCOPED_TRACE(message.toStdString());
        writeFile(dir.filePath(QStringLiteral("in.csv")), bytes);
        for (const QString& target : {catalogue, sunucu}) {
            const ToolOutcome o = runTool({"import", "1", dir.filePath(QStringLiteral("in.csv")), target});
            EXPECT_EQ(o.code, 1);
            EXPECT_TRUE(o.err.contains(message)) << o.err.toStdString();
        }
        // After every case both targets must still hold exactly their one row, so nothing of a
        // refused file was added.
        EXPECT_EQ(katalog::readTable(catalogue, 1).size(), 1);
        EXPECT_EQ(
            server.psql(QStringLiteral("SELECT count(*) FROM islemci"), QStringLiteral("reddet")).trimmed(),
            "1");
    }
}

TEST(Refused, ACopyOfACatalogueHoldingSuchAValueNamesItsRowAndWritesNothing) {
    QTemporaryDir dir;
    PgServer& server = testServer();
    server.createDatabase(QStringLiteral("kopya"));
    const QString sunucu = QStringLiteral("--sunucu=") + server.conninfo(QStringLiteral("kopya"));
    const QString catalogue = dir.filePath(QStringLiteral("Data.mdb"));
    // Each SQL statement plants one value that can't be copied into a row of the kasa table, and
    // the expected message names that table and row.
    const QList<std::pair<QString, QString>> cases = {
        {"UPDATE kasa SET FIYAT = 1e-5 WHERE rowid = 2", "'kasa' tablosunun 2. satırı kopyalanamaz"},
        {"UPDATE kasa SET PARCA = 'N' || char(0) || 'L' WHERE rowid = 3",
         "'kasa' tablosunun 3. satırı kopyalanamaz: model metninde NUL karakteri var"},
    };
    for (const auto& [sql, message] : cases) {
        SCOPED_TRACE(message.toStdString());
        // Each case starts from a fresh 3-row catalogue, so the bad value of an earlier case can't
        // change the outcome.
        ASSERT_EQ(runTool({"demo", catalogue, "--adet", "3", "--uzerine-yaz"}).code, 0);
        execOnCatalogue(catalogue, sql);
        const ToolOutcome o = runTool({"kopyala", catalogue, "sunucu", sunucu});
        EXPECT_EQ(o.code, 1);
        EXPECT_TRUE(o.err.contains(message)) << o.err.toStdString();
        // Zero tables in the public schema shows that the failed copy created nothing on the
        // server.
        EXPECT_EQ(server
                      .psql(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE "
                                           "table_schema = 'public'"),
                            QStringLiteral("kopya"))
                      .trimmed(),
                  "0");
    }
}

// The tool finds the server as the program does: Katalog.ssd in the current folder, or the file
// of --sunucu-dosyasi; the lock timeout stays 5 s whatever options the shop's string sets.
TEST(ServerSetting, TakenFromKatalogSsdAndTheShopsOptionsKeepTheLockTimeout) {
    PgServer& server = testServer();
    server.createDatabase(QStringLiteral("ayar"));
    TempWorkDir dir;
    // The shop's options set work_mem to 8MB. The final query reads back both settings to show
    // that the tool's 5s lock_timeout holds alongside them.
    const QString conninfo =
        server.conninfo(QStringLiteral("ayar")) + QStringLiteral(" options='-c work_mem=8MB'");
    writeFile(dir.file(QStringLiteral("baska.ssd")), "[Katalog]\r\nSunucu=" + conninfo.toUtf8() + "\r\n");
    ToolOutcome o =
        runTool({"demo", "--adet", "2", "--sunucu-dosyasi", dir.file(QStringLiteral("baska.ssd"))});
    ASSERT_EQ(o.code, 0) << o.err.toStdString();
    // With the server named in the file, no local Data.mdb may appear in the working folder.
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Data.mdb"))));
    EXPECT_EQ(server.psql(QStringLiteral("SELECT count(*) FROM kasa"), QStringLiteral("ayar")).trimmed(),
              "2");

    // Once named Katalog.ssd, the same file must be found with no server option, as the export of
    // the two demo rows shows.
    QFile::rename(dir.file(QStringLiteral("baska.ssd")), dir.file(QStringLiteral("Katalog.ssd")));
    o = runTool({"export", "kasa", QStringLiteral("kasa.csv")});
    ASSERT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_TRUE(o.out.startsWith(QStringLiteral("2 model yazıldı"))) << o.out.toStdString();
    // A --sunucu-dosyasi naming a file that does not exist is an error with its own message, not a
    // fallback.
    o = runTool({"export", "kasa", "x.csv", "--sunucu-dosyasi", dir.file(QStringLiteral("yok.ssd"))});
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(o.err.contains(QStringLiteral("Sunucu dosyası bulunamadı"))) << o.err.toStdString();

    // The connection opened through the library with the shop's string must report the 5s lock
    // timeout beside the shop's own work_mem.
    const Connection db = Connection::openServer(conninfo);
    Statement show(db, QStringLiteral("SELECT current_setting('lock_timeout'), current_setting('work_mem')"));
    ASSERT_TRUE(show.step());
    EXPECT_EQ(show.column(0).toString(), "5s");
    EXPECT_EQ(show.column(1).toString(), "8MB");
}

// Another user's ps reads /proc/PID/cmdline: the password is gone from it while the tool still
// waits for a server that never answers.
TEST(ServerPassword, IsWipedFromTheProcessArgumentsAtOnceWithAWarning) {
    // The socket listens on a free local port but nothing ever answers. The tool keeps waiting,
    // which leaves time to read its /proc entry.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString secret = QStringLiteral("cokgizli42");
    // The password is given once in key=value form and once inside a URI.
    const QStringList forms = {
        QStringLiteral("host=127.0.0.1 port=%1 dbname=x password=%2").arg(silent.serverPort()).arg(secret),
        QStringLiteral("postgresql://satis:%2@127.0.0.1:%1/x").arg(silent.serverPort()).arg(secret),
    };
    for (const QString& form : forms) {
        // Each form is passed both as --sunucu=VALUE and as --sunucu VALUE in two arguments.
        for (const bool inline_ : {false, true}) {
            SCOPED_TRACE(form.toStdString());
            QTemporaryDir dir;
            QProcess tool;
            const QStringList server = inline_ ? QStringList{QStringLiteral("--sunucu=") + form}
                                               : QStringList{QStringLiteral("--sunucu"), form};
            tool.start(QStringLiteral(KATALOG_TOOL),
                       QStringList{"export", "1", dir.filePath("x.csv")} + server);
            ASSERT_TRUE(tool.waitForStarted());
            QByteArray err;
            // Reads standard error until the first full line, the warning, arrives. By then the
            // password must already be gone from the arguments.
            while (!err.contains('\n') && tool.state() == QProcess::Running) {
                tool.waitForReadyRead(100);
                err += tool.readAllStandardError();
            }
            // A tool that has already ended has no /proc entry left to check.
            ASSERT_EQ(tool.state(), QProcess::Running) << "the tool ended before it could be looked at";
            // cmdline holds the arguments separated by NUL bytes. Finding "export" shows a live
            // argument list was read, while the secret must be absent from it.
            const QByteArray cmdline = readFile(QStringLiteral("/proc/%1/cmdline").arg(tool.processId()));
            EXPECT_TRUE(cmdline.contains("export")) << cmdline.toStdString();
            EXPECT_FALSE(cmdline.contains(secret.toUtf8())) << cmdline.toStdString();
            EXPECT_TRUE(QString::fromUtf8(err).contains(QStringLiteral("~/.pgpass"))) << err.toStdString();
            // The tool would wait on the silent server, so it is killed before the next form.
            tool.kill();
            tool.waitForFinished();
        }
    }
    // The help text must also point to ~/.pgpass and to --sunucu-dosyasi.
    const ToolOutcome help = runTool({"--help"});
    EXPECT_TRUE(help.out.contains(QStringLiteral("~/.pgpass"))) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--sunucu-dosyasi")));
}

} // namespace
