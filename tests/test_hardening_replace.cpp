// Replacing a catalogue that another program has open: `demo`, `init` and `kopyala` with
// --uzerine-yaz (one way for all three) while a second process writes to it and is then killed with SIGKILL,
// and a file that is no catalogue, held open by the sqlcipher shell or left with its log by a killed one.
// Afterwards the file is looked at: SQLite's integrity check, every table's rows.
#include "catalogue/Categories.h"
#include "catalogue/Connection.h"
#include "helpers/WorkerProcess.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "tools/katalog/Katalog.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace teklifo;
using namespace testing_support;
using hardening::WorkerProcess;

namespace {

QStringList integrityCheck(const QString& path) {
    const Connection db = secondConnection(path);
    QStringList result;
    Statement st(db, QStringLiteral("PRAGMA integrity_check"));
    while (st.step())
        result << st.column(0).toString();
    return result;
}

// The number n of the worker's last report "D n".
int reported(const QString& line) {
    EXPECT_TRUE(line.startsWith(u"D ")) << line.toStdString();
    return line.mid(2).toInt();
}

int readUntil(WorkerProcess& worker, int atLeast) {
    int n = 0;
    while (n < atLeast) {
        const QString line = worker.readLine();
        if (line.isEmpty()) return n;
        n = reported(line);
    }
    return n;
}

// The sqlcipher shell on a plain SQLite file in log mode, as any other program would hold it.
class Shell {
public:
    explicit Shell(const QString& path) {
        m_process.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), path});
        EXPECT_TRUE(m_process.waitForStarted(-1)) << m_process.errorString().toStdString();
    }
    ~Shell() { kill(); }
    // Runs SQL and waits for the shell to have done it.
    void run(const QByteArray& sql) {
        m_process.write(sql + "\nSELECT 'tamam';\n");
        QByteArray out;
        while (!out.contains("tamam") && m_process.waitForReadyRead(60000))
            out += m_process.readAllStandardOutput();
        ASSERT_TRUE(out.contains("tamam"))
            << out.toStdString() << m_process.readAllStandardError().toStdString();
    }
    void kill() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished(-1);
    }
    void quit() {
        m_process.closeWriteChannel();
        m_process.waitForFinished(-1);
    }

private:
    QProcess m_process;
};

class Replacing : public ::testing::Test {
protected:
    QString db() const { return dir.file(QStringLiteral("Data.mdb")); }
    TempWorkDir dir;
};

TEST_F(Replacing, ACatalogueInUseGetsItsNewContentsInsideAndKeepsWhatTheProgramWritesAfter) {
    makeCatalogue(db(), {{1, {{"Eski işlemci", 1}}}, {3, {{"Eski ram", 2}}}});
    WorkerProcess worker(dir.path(), {QStringLiteral("insert")});
    const int before = readUntil(worker, 20);
    ASSERT_GE(before, 20);

    const ToolOutcome r = runTool({QStringLiteral("demo"), db(), QStringLiteral("--adet"),
                                   QStringLiteral("50"), QStringLiteral("--uzerine-yaz")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The program goes on writing into the same file: the first of its models there, then a few
    // hundred more.
    int first = 0;
    for (int n = before; first == 0;) {
        n = readUntil(worker, n + 1);
        ASSERT_GT(n, 0) << worker.errors().toStdString();
        const QList<Row> rows = readTable(db(), QStringLiteral("islemci"));
        if (rows.size() > 50) first = rows[50].parca.toString().mid(3).toInt();
    }
    const int last = readUntil(worker, first + 300);
    ASSERT_GE(last, first + 300) << worker.errors().toStdString();
    worker.kill();
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("Data.mdb-journal"))));

    EXPECT_EQ(integrityCheck(db()), QStringList{QStringLiteral("ok")});
    const QList<QList<katalog::Model>> tables = katalog::readCatalogue(db());
    for (const PartCategory& c : Categories) {
        if (c.position == 1) continue;
        EXPECT_EQ(tables[c.position - 1], katalog::demoModels(c.position, 50)) << c.table;
    }
    // İşlemci: the demo models, then what the program inserted once they were there, up to the last
    // insert it reported. The old catalogue's models are gone.
    const QList<katalog::Model>& islemci = tables[0];
    ASSERT_GT(islemci.size(), 50);
    EXPECT_EQ(islemci.mid(0, 50), katalog::demoModels(1, 50));
    EXPECT_EQ(islemci[50].parca, QStringLiteral("Ek %1").arg(first));
    EXPECT_GT(first, before) << "what was written before the replacement is gone";
    for (int i = 50; i < islemci.size(); ++i)
        EXPECT_EQ(islemci[i].parca, QStringLiteral("Ek %1").arg(first + i - 50));
    EXPECT_GE(islemci.last().parca.mid(3).toInt(), last) << "a reported insert was lost";
}

TEST_F(Replacing, AFileThatIsNoCatalogueIsReplacedOnlyWhenNobodyHoldsIt) {
    {
        Shell holder(db());
        holder.run("PRAGMA journal_mode = WAL; CREATE TABLE t (x); INSERT INTO t VALUES (1);");
        const QByteArray held = readFile(db());
        const ToolOutcome r = runTool({QStringLiteral("init"), db(), QStringLiteral("--uzerine-yaz")});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("başka bir program tarafından kullanılıyor")))
            << r.err.toStdString();
        EXPECT_EQ(readFile(db()), held) << "nothing changed";
        // Killed with its log unwritten: the log and the shared memory stay behind it.
        holder.run("BEGIN; INSERT INTO t SELECT randomblob(4000) FROM (SELECT 1 UNION SELECT 2 UNION SELECT "
                   "3); COMMIT;");
        holder.kill();
    }
    ASSERT_TRUE(QFileInfo::exists(db() + QStringLiteral("-wal")));

    const ToolOutcome r = runTool({QStringLiteral("init"), db(), QStringLiteral("--uzerine-yaz")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(db() + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(db() + QStringLiteral("-shm")));
    EXPECT_EQ(integrityCheck(db()), QStringList{QStringLiteral("ok")});
    const QList<QList<katalog::Model>> tables = katalog::readCatalogue(db());
    ASSERT_EQ(tables.size(), CategoryCount);
    for (const QList<katalog::Model>& table : tables)
        EXPECT_TRUE(table.isEmpty());
}

} // namespace
