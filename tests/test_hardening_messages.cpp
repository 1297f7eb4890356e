// What the tool says when the files or the disk refuse, met as they happen: another user on a
// catalogue, its log files or its folder, an unreadable server file, a disk whose reads fail, an
// import whose flush fails (its journal played back, or the user told not to copy the file alone).
#include "catalogue/Connection.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "tools/katalog/Katalog.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace teklifo;
using namespace testing_support;
using teklifo::katalog::readCatalogue;

namespace {

// The tool's exit code and its error output, read as UTF-8.
struct ToolRun {
    int code;
    QString err;
};

// The tool in folder, as the user nobody when asked, with an LD_PRELOAD shim when given.
ToolRun tool(const QString& folder, const QStringList& args, bool asNobody, const QString& preload = {},
             const QStringList& environment = {}) {
    QProcess process;
    // Relative names in the arguments, such as Data.mdb, yeni.csv or Katalog.ssd, resolve in this
    // folder.
    process.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!preload.isEmpty()) {
        env.insert(QStringLiteral("LD_PRELOAD"), preload);
        // Turning off verify_asan_link_order lets the preloaded library load ahead of the
        // sanitizer runtime in a sanitized build; leak checking is off for the shimmed run.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0:detect_leaks=0"));
    }
    // Each setting is NAME=value, split at its first '=', so a value may itself contain '='.
    for (const QString& setting : environment)
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    process.setProcessEnvironment(env);
    // setpriv sets the real and effective user to nobody and the group to nogroup, drops
    // supplementary groups and then runs the tool, so file modes are checked as they are for
    // another user.
    if (asNobody)
        process.start(QStringLiteral("setpriv"),
                      QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--",
                                  QStringLiteral(KATALOG_TOOL)} +
                          args);
    else
        process.start(QStringLiteral(KATALOG_TOOL), args);
    // Waits up to two minutes for the tool to end.
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

void setMode(const QString& path, QFileDevice::Permissions permissions) {
    ASSERT_TRUE(QFile::setPermissions(path, permissions)) << path.toStdString();
}

constexpr auto ReadWriteAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                              QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
// Only the owner, root, which made the files, may write; for nobody these files are read-only.
constexpr auto ReadAll =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
// Shuts nobody out of reading and writing completely.
constexpr auto OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Folders need execute bits to be entered; with write for everyone, nobody may also create files
// here.
constexpr auto FolderForAll =
    ReadWriteAll | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
// Nobody may enter and list the folder but may not create or remove files in it.
constexpr auto FolderReadOnly =
    ReadAll | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

// The program's own connection: the catalogue goes into write-ahead-log mode, which stays with
// the file.
Connection programConnection(const QString& path) {
    // Opening the catalogue and a first read switch it to log mode and create its -wal and -shm
    // files, whose modes a case then changes.
    Connection connection(QStringLiteral("Data Source=%1;Jet OLEDB:Database Password=zq_mev").arg(path));
    connection.open();
    Statement(connection, QStringLiteral("SELECT count(*) FROM islemci")).step();
    // Returned open; while the caller keeps it, the log files stay beside the catalogue.
    return connection;
}

class Messages : public ::testing::Test {
protected:
    void SetUp() override {
        // Made as the test's own user, with three models per table.
        ASSERT_EQ(runTool({"demo", catalogue(), "--adet", "3"}).code, 0);
        writeFile(dir.filePath("yeni.csv"), "PARCA;FIYAT\nYeni;5\n");
        // Readable by nobody, so the import fails only on the obstacle a case sets up.
        setMode(dir.filePath("yeni.csv"), ReadAll);
    }
    QString catalogue() const { return dir.filePath("Data.mdb"); }
    QTemporaryDir dir;
};

// Runs the tool as nobody against four permission problems; each must name its own cause, never a
// wrong password or a missing server line.
TEST_F(Messages, AnotherUsersFilesAndFoldersEachSayTheirCause) {
    // Changing to another user and setting the modes of root's files both need root.
    if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    if (QStandardPaths::findExecutable("setpriv").isEmpty()) GTEST_SKIP() << "setpriv is not installed";
    struct Case {
        const char* name;
        std::function<void()> setup;
        QStringList args;
        QString expected;
    };
    // Keeps the program's connection across cases; the cases run in order, each starting from the
    // modes the one before left.
    std::optional<Connection> held;
    const QList<Case> cases = {
        {"read-only catalogue",
         [&] {
             // The folder is open to everyone, so only the catalogue's own mode stops the import.
             setMode(dir.path(), FolderForAll);
             setMode(catalogue(), ReadAll);
         },
         {"import", "islemci", "yeni.csv", "Data.mdb"},
         "Katalog dosyası salt okunur, bu kullanıcının ona yazma izni yok"},
        {"log files of another user",
         [&] {
             setMode(dir.path(), FolderForAll);
             setMode(catalogue(), ReadWriteAll);
             // Root creates the log files, so nobody does not own them.
             held = programConnection(catalogue());
             setMode(catalogue() + "-wal", OwnerOnly);
             setMode(catalogue() + "-shm", OwnerOnly);
         },
         {"export", "hepsi", "cikti.csv", "Data.mdb"},
         "başka bir kullanıcıya ait"},
        {"read-only folder",
         [&] {
             // The connection is closed before the folder loses its write permission.
             held.reset();
             // Exporting to /dev/null keeps the output file from being the cause, and the
             // catalogue itself is writable.
             setMode(dir.path(), FolderReadOnly);
             setMode(catalogue(), ReadWriteAll);
         },
         {"export", "hepsi", "/dev/null", "Data.mdb"},
         "Katalog klasörüne yazma izni yok"},
        {"unreadable Katalog.ssd",
         [&] {
             // The folder is writable again; this case names no catalogue, so the tool must read
             // Katalog.ssd, which nobody cannot.
             setMode(dir.path(), FolderForAll);
             writeFile(dir.filePath("Katalog.ssd"), "[Katalog]\r\nSunucu=host=dukkan dbname=teklifo\r\n");
             setMode(dir.filePath("Katalog.ssd"), OwnerOnly);
         },
         {"export", "hepsi", "cikti.csv"},
         "Katalog.ssd okunamadı"},
    };
    for (const Case& c : cases) {
        c.setup();
        const ToolRun run = tool(dir.path(), c.args, true);
        EXPECT_EQ(run.code, 1) << c.name;
        EXPECT_TRUE(run.err.contains(c.expected)) << c.name << ": " << run.err.toStdString();
        // Neither misleading message may appear in any of the four cases.
        EXPECT_FALSE(run.err.contains("parola yanlış")) << c.name;
        EXPECT_FALSE(run.err.contains("Sunucu= satırı yok")) << c.name;
    }
    // Gives the folder back to its owner with full access, for the reading and clean-up that
    // follow.
    setMode(dir.path(), FolderForAll | QFileDevice::ExeOwner);
    // The first table still holds the demo's three models, so no failed run changed the catalogue.
    EXPECT_EQ(readCatalogue(catalogue()).value(0).size(), 3);
}

// FAILING_READ preloads a library whose reads fail; opening must report an I/O error with SQLite's
// own reason, not a wrong password.
TEST_F(Messages, AnIOErrorAtOpeningIsNoWrongPassword) {
    const ToolRun run = tool(dir.path(), {"export", "hepsi", "cikti.csv", "Data.mdb"}, false, FAILING_READ);
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains("giriş/çıkış hatası")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("(sebep: disk I/O error")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("parola yanlış")) << run.err.toStdString();
}

// A flush of the catalogue that fails for good leaves the journal the rollback needs; the user is
// told, and the next opening (here the backup) plays it back. One that fails once is rolled back
// before the tool ends.
TEST_F(Messages, AFailedImportLeavesNoRowsBehindAndNoJournalItCouldPlayBack) {
    // The import adds one model, Yeni at 5, to islemci.
    const QStringList import = {"import", "islemci", "yeni.csv", "Data.mdb"};
    // The rollback journal sits beside the catalogue.
    const QString journal = catalogue() + "-journal";
    // The setting names the catalogue as the file whose flush fails; with no count given, every
    // flush fails.
    const ToolRun lasting = tool(dir.path(), import, false, FAILING_SYNC, {"TEKLIFO_FAIL_SYNC_OF=/Data.mdb"});
    EXPECT_EQ(lasting.code, 1);
    EXPECT_TRUE(lasting.err.contains("giriş/çıkış hatası")) << lasting.err.toStdString();
    EXPECT_TRUE(lasting.err.contains("tek başına kopyalamayın")) << lasting.err.toStdString();
    // The journal is left with content for a later opening to play back.
    EXPECT_GT(QFileInfo(journal).size(), 0);

    // Making the backup opens the catalogue, and that opening plays the journal back.
    ASSERT_EQ(runTool({"yedekle", dir.filePath("yedek.mdb"), catalogue()}).code, 0);
    EXPECT_FALSE(QFileInfo(journal).size() > 0) << "the backup's opening played the journal back";
    // The backup holds three models, so the import's row is gone.
    EXPECT_EQ(readCatalogue(dir.filePath("yedek.mdb")).value(0).size(), 3);

    // This time only the first flush fails.
    const ToolRun passing = tool(dir.path(), import, false, FAILING_SYNC,
                                 {"TEKLIFO_FAIL_SYNC_OF=/Data.mdb", "TEKLIFO_FAIL_SYNC_TIMES=1"});
    // Still a failure, but it is rolled back before the tool ends, so there is no warning about
    // copying the file alone and no journal is left.
    EXPECT_EQ(passing.code, 1);
    EXPECT_FALSE(passing.err.contains("tek başına kopyalamayın")) << passing.err.toStdString();
    EXPECT_FALSE(QFileInfo(journal).size() > 0);
    // A copy of the catalogue file alone, with no journal beside it, still reads as three models.
    const QByteArray copy = readFile(catalogue());
    writeFile(dir.filePath("kopya.mdb"), copy);
    EXPECT_EQ(readCatalogue(dir.filePath("kopya.mdb")).value(0).size(), 3) << "a copy of the file alone";
}

} // namespace

namespace {

// Names as an old Turkish system wrote them (ISO-8859-9 "ü"), given to the tool as their bytes.
TEST(NamesNotUtf8, AreOpenedAndWrittenIntoAndNeverWrittenUnderAnotherName) {
    QTemporaryDir dir;
    // The folder's path as bytes, onto which the raw name bytes are appended.
    const QByteArray folder = QFile::encodeName(dir.path());
    // The catalogue is created under an ASCII name and then renamed at the byte level.
    ASSERT_EQ(runTool({"demo", dir.filePath("K.mdb"), "--adet", "3"}).code, 0);
    // Each name holds the byte \xfc on its own, which is not valid UTF-8, so these names cannot
    // pass through a QString unchanged.
    const QByteArray catalogue = folder + "/Kat\xfc.mdb";
    const QByteArray csv = folder + "/fiyat\xfc.csv";
    const QByteArray subfolder = folder + "/d\xfc";
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath("K.mdb")).constData(), catalogue.constData()), 0);
    {
        QFile file;
        // QFile takes the FILE* opened by its byte name; AutoCloseHandle closes it at the end of
        // the block, so the CSV is complete before the import.
        ASSERT_TRUE(
            file.open(::fopen(csv.constData(), "w"), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        file.write("PARCA;FIYAT\nYeni;5\n");
    }
    ASSERT_EQ(::mkdir(subfolder.constData(), 0700), 0);
    // The bytes pass through a shell: QProcess would send a QString as UTF-8.
    const auto run = [&](const QList<QByteArray>& args) {
        QProcess process;
        // With bash -c the script goes in slot 1, filled in below, and the tool's path becomes $0.
        QStringList arguments{QStringLiteral("-c"), QString(), QStringLiteral(KATALOG_TOOL)};
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (int i = 0; i < args.size(); ++i)
            env.insert(QStringLiteral("ARG%1").arg(i + 1), QString::fromLatin1(args[i].toHex()));
        // Each argument travels hex-encoded and is decoded by the shell into its bytes.
        QByteArray decoding;
        // For ARG1 holding "64fc", sed makes "\x64\xfc" and printf turns that back into the two
        // bytes, which are stored in a1.
        for (int i = 0; i < args.size(); ++i)
            decoding += "a" + QByteArray::number(i + 1) + "=$(printf \"$(echo \"$ARG" +
                        QByteArray::number(i + 1) + "\" | sed 's/../\\\\x&/g')\"); ";
        // exec replaces the shell with the tool; each "$aN" is quoted so it stays one argument.
        QByteArray call = "exec \"$0\"";
        for (int i = 0; i < args.size(); ++i)
            call += " \"$a" + QByteArray::number(i + 1) + '"';
        // The script is pure ASCII, so converting it through UTF-8 leaves it as built.
        arguments[1] = QString::fromUtf8(decoding + call);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("bash"), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return ToolRun{process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    };

    const ToolRun import = run({"import", "islemci", csv, catalogue});
    EXPECT_EQ(import.code, 0) << import.err.toStdString();
    const ToolRun exported = run({"export", "islemci", subfolder + "/cikti.csv", catalogue});
    EXPECT_EQ(exported.code, 0) << exported.err.toStdString();
    QFile written;
    // Opened by its bytes, because QFile cannot name this file.
    ASSERT_TRUE(written.open(::fopen((subfolder + "/cikti.csv").constData(), "r"), QIODevice::ReadOnly,
                             QFileDevice::AutoCloseHandle));
    EXPECT_TRUE(written.readAll().contains("Yeni;5")) << "the new model is in the catalogue of that name";

    // The backup taken before the import is beside the catalogue, not in a folder that went.
    EXPECT_EQ(QDir(dir.filePath("Yedekler")).entryList({"otomatik-ice-aktarma-oncesi-*"}, QDir::Files).size(),
              1);

    // Exporting all tables to a byte name must fail with a message that the name is not UTF-8.
    const ToolRun named = run({"export", "hepsi", folder + "/yeni\xfc.csv", catalogue});
    EXPECT_EQ(named.code, 1);
    EXPECT_TRUE(named.err.contains("UTF-8 değil")) << named.err.toStdString();
    // Nothing may appear under the name QString would produce by replacing the byte with U+FFFD.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("yeni\uFFFD.csv"))))
        << "nothing written under another name";
    // Nor under the byte name itself.
    EXPECT_NE(::access((folder + "/yeni\xfc.csv").constData(), F_OK), 0);
    // Qt can't name these to remove them.
    QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), dir.path()});
}

} // namespace
