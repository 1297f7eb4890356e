// Backups of the catalogue, on the file and (as test_hardening_backup_sunucu) on a server: taken
// while another program writes, encrypted and private, put back in one piece, refused while the
// catalogue is in use, taken by the tool before an import, thinned.
#include "catalogue/Backup.h"
#include "catalogue/Connection.h"
#include "helpers/WorkerProcess.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "text/Errors.h"
#include "text/Progress.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

using namespace teklifo;
using namespace testing_support;
using hardening::WorkerProcess;

namespace {

// The key that backupModels opens every backup copy with; the first test checks that an empty key
// does not open one.
const QString Key = QStringLiteral("zq_mev");

QStringList models(const Connection& db, const QString& table) {
    // Rows are ordered by the engine's own rowOrder(), so file and server runs compare lists in
    // one order.
    Statement rows(db, QStringLiteral("SELECT PARCA FROM %1 ORDER BY %2").arg(table, db.engine().rowOrder()));
    QStringList texts;
    while (rows.step())
        texts << rows.column(0).toString();
    return texts;
}

QStringList backupModels(const QString& file, const QString& table) {
    // Opens a backup as a catalogue file with Key; openFile throws EngineError when the file is
    // not a catalogue or the key does not fit.
    return models(Connection::openFile(file, Key, false), table);
}

QStringList filesIn(const QString& folder, const QString& pattern) {
    // Returns names only, files only, sorted by name, so the lists compare in a fixed order.
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

class Backups : public ::testing::Test {
protected:
    void SetUp() override {
        // The seed is positions 1 (islemci: P1, P2) and 2 (anakart: A1); several tests count on
        // exactly these three models.
        makeCatalogue(dir.file("Data.mdb"), {{1, {{"P1", 10}, {"P2", 20}}}, {2, {{"A1", 5}}}});
        // The quotation archive's tables go with the catalogue.
        execOnCatalogue(dir.file("Data.mdb"), "CREATE TABLE teklifler (no integer, musteri text)");
        // This archive row's customer text is what a restore must bring back after it is changed.
        execOnCatalogue(dir.file("Data.mdb"), "INSERT INTO teklifler VALUES (1, 'Ayşe Hanım')");
        // Every backup, restore and daily backup here goes through the program's own catalogue
        // source.
        source = CatalogueSource::program();
    }

    // Reads the live Data.mdb through readTable, not through Connection as models() does.
    QStringList current(const QString& table) const {
        QStringList texts;
        for (const Row& row : readTable(dir.file("Data.mdb"), table))
            texts << row.parca.toString();
        return texts;
    }

    TempWorkDir dir;
    CatalogueSource source;
};

TEST_F(Backups, TakenWhileAnotherProgramWritesAreWholeEncryptedAndPrivate) {
    WorkerProcess writer(dir.path(), {QStringLiteral("pairs")});
    // Waiting for "D 1" ensures the writer has committed its first pair before any backup starts.
    ASSERT_EQ(writer.readLine(), "D 1");
    for (int i = 0; i < 3; ++i) {
        const QString file = dir.file(QStringLiteral("yedek%1.mdb").arg(i));
        const BackupSummary summary = backupCatalogue(source, file);
        EXPECT_EQ(summary.tables, 20);

        // Without the key the copy is no database: SQLite's backup interface would have written
        // plain text.
        QFile raw(file);
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        // The first 16 bytes are compared with SQLite's plain file header; an encrypted copy does
        // not start with it.
        EXPECT_NE(raw.read(16), QByteArray("SQLite format 3\0", 16));
        // Masking out owner read and write leaves nothing, so group and others get no access to
        // the copy.
        EXPECT_EQ(raw.permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::Permissions());
        try {
            // An empty key must fail with NotACatalogue rather than open the copy.
            Connection::openFile(file, QString(), false);
            ADD_FAILURE() << "opened without the key";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.kind(), EngineError::Kind::NotACatalogue);
        }

        // One moment of the catalogue: every pair the writer committed, both halves.
        const QStringList processors = backupModels(file, "islemci");
        const QStringList boards = backupModels(file, "anakart");
        ASSERT_GE(processors.size(), 3);
        // The seed gives islemci two rows and anakart one. Each pair the writer commits adds one
        // row to both, so the tails must match; a backup that caught half a pair would differ
        // here.
        EXPECT_EQ(processors.mid(2), boards.mid(1));
        // summary.models must equal the two category tables' rows together.
        EXPECT_EQ(summary.models, processors.size() + boards.size());
        // Waits for the writer's next report, so the next round backs up a later moment.
        writer.readLine();
    }
}

TEST_F(Backups, PutBackInOnePieceWithTheCatalogueAsItWasKept) {
    const QString file = dir.file("yedek.mdb");
    backupCatalogue(source, file);
    execOnCatalogue(dir.file("Data.mdb"), "DELETE FROM islemci");
    execOnCatalogue(dir.file("Data.mdb"), "INSERT INTO islemci (PARCA, FIYAT) VALUES ('Yeni', 1)");
    execOnCatalogue(dir.file("Data.mdb"), "UPDATE teklifler SET musteri = 'Başkası'");

    // The catalogue was changed in three ways after the backup. The restore must undo all three,
    // including the archive table.
    const RestoreSummary restored = restoreCatalogue(source, file);
    EXPECT_EQ(current("islemci"), QStringList({"P1", "P2"}));
    EXPECT_EQ(current("anakart"), QStringList({"A1"}));
    {
        const Connection db = secondConnection(dir.file("Data.mdb"));
        Statement quotation(db, "SELECT musteri FROM teklifler");
        ASSERT_TRUE(quotation.step());
        EXPECT_EQ(quotation.column(0).toString(), "Ayşe Hanım");
    }
    // 3 is P1, P2 and A1.
    EXPECT_EQ(restored.restored.models, 3);
    ASSERT_FALSE(restored.safetyBackup.isEmpty());
    // Before restoring, the catalogue as it then was is saved under this prefix, so the restore
    // itself can be undone.
    EXPECT_TRUE(QFileInfo(restored.safetyBackup).fileName().startsWith("otomatik-geri-yukleme-oncesi-"));
    // The safety backup holds the state the restore replaced: only "Yeni".
    EXPECT_EQ(backupModels(restored.safetyBackup, "islemci"), QStringList({"Yeni"}));
}

// Stops the work at its n-th report (0: at the one that says it is whole), counting what it was told.
struct StopAt {
    int n;
    QList<std::pair<qint64, qint64>> reports;
    Progress progress() {
        return [this](qint64 done, qint64 total) {
            reports.append({done, total});
            // With n = 0, the callback returns false at the report whose done reaches total.
            // Otherwise it returns false at the n-th report. For example, with n = 2 it returns
            // true at the first report (size 1 < 2) and false at the second.
            return n == 0 ? done < total : reports.size() < n;
        };
    }
};

TEST_F(Backups, ProgressIsToldAndACancelKeepsNothing) {
    // Told in full: the steps go forward to the last, which is the whole.
    StopAt whole{1000, {}};
    const QString file = dir.file("yedek.mdb");
    backupCatalogue(source, file, whole.progress());
    ASSERT_GE(whole.reports.size(), 2);
    EXPECT_EQ(whole.reports.last().first, whole.reports.last().second);
    // done never goes backwards between reports.
    for (qsizetype i = 1; i < whole.reports.size(); ++i)
        EXPECT_LE(whole.reports[i - 1].first, whole.reports[i].first);

    // A backup cancelled leaves no file; a restore cancelled leaves the catalogue as it was.
    for (int n : {1, 2}) {
        StopAt stop{n, {}};
        const QString cancelled = dir.file(QStringLiteral("iptal%1.mdb").arg(n));
        EXPECT_THROW(backupCatalogue(source, cancelled, stop.progress()), Cancelled) << n;
        EXPECT_FALSE(QFileInfo::exists(cancelled)) << n;
        // *.mdb-* would match a temporary copy; a cancel leaves none behind.
        EXPECT_EQ(filesIn(dir.path(), "*.mdb-*"), QStringList()) << "no temporary left";
    }
    // A row is added after the backup, so any restore that went through would lose it.
    execOnCatalogue(dir.file("Data.mdb"), "INSERT INTO islemci (PARCA, FIYAT) VALUES ('Sonra', 1)");
    // n = 0 stops at the final report, after everything was copied, yet the catalogue still keeps
    // Sonra.
    for (int n : {1, 5, 0}) {
        StopAt stop{n, {}};
        EXPECT_THROW(restoreCatalogue(source, file, stop.progress()), Cancelled) << n;
        EXPECT_EQ(current("islemci"), QStringList({"P1", "P2", "Sonra"})) << n;
    }
}

TEST_F(Backups, RefusedWhileAnotherProgramUsesTheCatalogue) {
    const QString file = dir.file("yedek.mdb");
    backupCatalogue(source, file);
    {
        WorkerProcess writer(dir.path(), {QStringLiteral("pairs")});
        // Once the writer has reported its first pair, it holds the catalogue open.
        ASSERT_EQ(writer.readLine(), "D 1");
        try {
            restoreCatalogue(source, file);
            ADD_FAILURE() << "restored while in use";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains("kullanılıyor")) << e.message().toStdString();
        }
        // The restore is refused before any safety backup is taken.
        EXPECT_TRUE(filesIn(dir.file("Yedekler"), "otomatik-geri-yukleme-oncesi-*").isEmpty());
        writer.kill();
    }
    // The refused restore removed nothing the writer had added.
    EXPECT_GE(current("islemci").size(), 3) << "the writer's rows are still there";
    // Once the other program is gone (killed), the restore goes ahead; a server may need a moment
    // to see the session gone.
    for (int attempt = 0;; ++attempt) {
        try {
            restoreCatalogue(source, file);
            break;
        } catch (const Error& e) {
            // On a file the first try must succeed. On a server, up to 200 tries 50 ms apart
            // (about ten seconds) are allowed before failing.
            ASSERT_TRUE(onServer() && attempt < 200) << e.message().toStdString();
            QThread::msleep(50);
        }
    }
    EXPECT_EQ(current("islemci"), QStringList({"P1", "P2"}));
}

TEST_F(Backups, ABackupFileThatIsNoCatalogueIsRefusedAndNothingChanges) {
    const QString file = dir.file("bozuk.mdb");
    // 4096 'x' bytes form no SQLite file at all.
    writeFile(file, QByteArray(4096, 'x'));
    try {
        restoreCatalogue(source, file);
        ADD_FAILURE() << "restored a file that is no backup";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("bir Teklifo yedeği değil")) << e.message().toStdString();
    }
    EXPECT_EQ(current("islemci"), QStringList({"P1", "P2"}));
    // The Yedekler folder is not even created, so the file is checked before any safety backup is
    // taken.
    EXPECT_FALSE(QFileInfo::exists(dir.file("Yedekler")));
}

TEST_F(Backups, TheDaysFirstBackupIsTakenOnce) {
    // A fixed moment gives known file names.
    const QDateTime morning(QDate(2024, 5, 17), QTime(9, 0));
    ASSERT_TRUE(takeDailyBackup(source, morning));
    // An hour later on the same day, no second backup is taken and the call returns false.
    EXPECT_FALSE(takeDailyBackup(source, morning.addSecs(3600)));
    ASSERT_TRUE(takeDailyBackup(source, morning.addDays(1)));
    // Each name carries the day and time of the moment passed in.
    EXPECT_EQ(filesIn(dir.file("Yedekler"), "*"), QStringList({"otomatik-gunluk-2024-05-17_09-00-00.mdb",
                                                               "otomatik-gunluk-2024-05-18_09-00-00.mdb"}));
    // The backup folder is readable by neither group nor others.
    EXPECT_EQ(QFile::permissions(dir.file("Yedekler")) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

TEST_F(Backups, TheToolBacksUpBeforeAnImportAndOnAsking) {
    if (onServer()) GTEST_SKIP() << "the tool's commands on a file";
    writeFile(dir.file("yeni.csv"), "PARCA;FIYAT\nP9;9\n");
    const ToolOutcome import = runTool({"import", "islemci", dir.file("yeni.csv"), dir.file("Data.mdb")});
    ASSERT_EQ(import.code, 0) << import.err.toStdString();
    // The import took exactly one automatic backup first, holding the catalogue from before P9.
    const QStringList before = filesIn(dir.file("Yedekler"), "otomatik-ice-aktarma-oncesi-*.mdb");
    ASSERT_EQ(before.size(), 1);
    EXPECT_TRUE(import.out.contains("Önce kendiliğinden yedek alındı")) << import.out.toStdString();
    EXPECT_EQ(backupModels(dir.file("Yedekler/" + before[0]), "islemci"), QStringList({"P1", "P2"}));

    // yedekle without a path writes a yedek-*.mdb into Yedekler; it is taken after the import, so
    // it includes P9.
    const ToolOutcome asked = runTool({"yedekle"});
    ASSERT_EQ(asked.code, 0) << asked.err.toStdString();
    const QStringList own = filesIn(dir.file("Yedekler"), "yedek-*.mdb");
    ASSERT_EQ(own.size(), 1);
    EXPECT_TRUE(asked.out.contains("Yedek alındı")) << asked.out.toStdString();
    EXPECT_EQ(backupModels(dir.file("Yedekler/" + own[0]), "islemci"), QStringList({"P1", "P2", "P9"}));

    const ToolOutcome again = runTool({"yedekle", dir.file("Yedekler/" + own[0])});
    // An existing name is refused with exit 1 unless --uzerine-yaz is given, and the error names
    // that option.
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains("--uzerine-yaz")) << again.err.toStdString();
    // Backing up onto the catalogue file itself fails even with --uzerine-yaz, and the catalogue
    // stays whole.
    const ToolOutcome self = runTool({"yedekle", dir.file("Data.mdb"), "--uzerine-yaz"});
    EXPECT_EQ(self.code, 1);
    EXPECT_EQ(current("islemci"), QStringList({"P1", "P2", "P9"}));

    // Restoring the pre-import backup first saves the current catalogue and then drops P9.
    const ToolOutcome restore = runTool({"geri-yukle", dir.file("Yedekler/" + before[0])});
    ASSERT_EQ(restore.code, 0) << restore.err.toStdString();
    EXPECT_TRUE(restore.out.contains("Kataloğun önceki hali yedeklendi")) << restore.out.toStdString();
    EXPECT_EQ(current("islemci"), QStringList({"P1", "P2"}));
}

// A backup killed halfway leaves no backup of that name, and the next one removes its temporary.
TEST_F(Backups, AKilledBackupLeavesNothingBehindTheNextOneKeeps) {
    if (onServer()) GTEST_SKIP() << "the file's own temporary";
    // 20000 models make the backup last long enough for its temporary file to be seen.
    ASSERT_EQ(runTool({"demo", dir.file("Data.mdb"), "--uzerine-yaz", "--adet", "20000"}).code, 0);
    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    // The backup name is relative to the working directory, and the temporary is a hidden
    // ".yedek.mdb.*" file beside it.
    tool.start(QStringLiteral(KATALOG_TOOL), {"yedekle", "yedek.mdb"});
    ASSERT_TRUE(tool.waitForStarted());
    bool seen = false;
    // Polls every millisecond until the temporary appears or the tool exits.
    while (!seen && tool.state() == QProcess::Running) {
        seen = !QDir(dir.path()).entryList({".yedek.mdb.*"}, QDir::Files | QDir::Hidden).isEmpty();
        if (!seen) QThread::msleep(1);
    }
    // SIGKILL cannot be caught, so the tool gets no chance to remove its temporary.
    if (seen) ::kill(pid_t(tool.processId()), SIGKILL);
    tool.waitForFinished();
    // If the backup finished too fast, the test is skipped rather than failed.
    if (!seen) GTEST_SKIP() << "the backup ended before it could be killed";
    EXPECT_FALSE(QFileInfo::exists(dir.file("yedek.mdb")));

    const ToolOutcome again = runTool({"yedekle", dir.file("yedek.mdb")});
    ASSERT_EQ(again.code, 0) << again.err.toStdString();
    // The next backup removed the killed one's temporary and left none of its own.
    EXPECT_EQ(QDir(dir.path()).entryList({".yedek.mdb*", "yedek.mdb-*"}, QDir::Files | QDir::Hidden),
              QStringList());
    EXPECT_EQ(backupModels(dir.file("yedek.mdb"), "islemci").size(), 20000);
}

// Replacing a file with the server's catalogue backs up the file, not the server.
TEST_F(Backups, ACopyOverAFileBacksUpThatFile) {
    if (!onServer()) GTEST_SKIP() << "a copy from a server";
    const QString local = dir.file("Yerel/Data.mdb");
    ASSERT_TRUE(QDir().mkpath(dir.file("Yerel")));
    // The local file starts with two demo models.
    ASSERT_EQ(runTool({"demo", local, "--adet", "2"}).code, 0);
    const ToolOutcome copied =
        runTool({"kopyala", "sunucu", local, "--uzerine-yaz", "--sunucu-dosyasi", dir.file("Katalog.ssd")});
    ASSERT_EQ(copied.code, 0) << copied.err.toStdString();
    // The pre-overwrite backup goes into the local file's own Yedekler folder and holds its two
    // demo models.
    const QStringList before = filesIn(dir.file("Yerel/Yedekler"), "otomatik-uzerine-yazma-oncesi-*.mdb");
    ASSERT_EQ(before.size(), 1);
    EXPECT_EQ(backupModels(dir.file("Yerel/Yedekler/" + before[0]), "islemci").size(), 2);
    // The local file now holds the server catalogue's P1 and P2.
    EXPECT_EQ(backupModels(local, "islemci"), QStringList({"P1", "P2"}));
}

TEST(BackupThinning, KeepsTheNewestTenAndOneAMonthForAYearNeverTheUsersOwn) {
    QTemporaryDir dir;
    // A fixed "now" decides which months fall within the year.
    const QDateTime now(QDate(2024, 6, 30), QTime(12, 0));
    struct Case {
        const char* name;
        bool kept;
    };
    QList<Case> cases = {
        {"otomatik-gunluk-2024-06-19_08-00-00.mdb", false}, // June has its newest ten
        {"otomatik-gunluk-2024-06-20_08-00-00.mdb", false},
        {"otomatik-gunluk-2024-05-10_08-00-00.mdb", false},
        {"otomatik-gunluk-2024-05-20_08-00-00.mdb", true},       // May's newest
        {"otomatik-gunluk-2023-07-15_08-00-00.mdb", true},       // within the year
        {"otomatik-gunluk-2023-06-15_08-00-00.mdb", false},      // older than a year
        {"otomatik-silme-oncesi-2020-01-01_00-00-00.mdb", true}, // its kind's only one
        {"yedek-2020-01-01_00-00-00.mdb", true},                 // the user's own
        {"otomatik-gunluk-notlar.txt", true},                    // no backup of ours
    };
    QList<QByteArray> recent;
    // These are the month's ten newest daily backups, all kept; beside them, the month's two older
    // ones exceed the ten.
    for (int day = 21; day <= 30; ++day)
        recent << QStringLiteral("otomatik-gunluk-2024-06-%1_08-00-00.mdb").arg(day).toUtf8();
    for (const QByteArray& name : recent)
        cases.append({name.constData(), true});
    for (const Case& c : cases)
        writeFile(dir.filePath(c.name), "x");
    // thinAutomaticBackups returns the names it removed.
    const QStringList removed = thinAutomaticBackups(dir.path(), now);
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(c.name)), c.kept) << c.name;
    // Four names are removed: the current month's two oldest, the older of the previous month's
    // two, and the one more than a year old.
    EXPECT_EQ(removed.size(), 4);
}

} // namespace
