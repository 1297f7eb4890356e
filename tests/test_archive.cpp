// The archive of printed quotations on the catalogue's own engine (the file, or a server with
// TEKLIFO_TEST_ENGINE=sunucu): numbers in one series a year, the whole page kept and read back,
// two processes numbering at once, a kill while keeping, the listing of the companion tool.
#include "catalogue/Archive.h"
#include "helpers/WorkerProcess.h"
#include "support/Fixtures.h"
#include "support/PgServer.h"
#include "tools/katalog/CommandLine.h"

#include <QFile>
#include <QSet>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace teklifo;
using namespace testing_support;

namespace {

// Fills all CategoryCount rows. models gives the model by position starting at 1, and a missing or
// empty entry leaves the row unchosen with price "0". A chosen row's price is its position times
// 100, so "Kingston 8 GB" at position 3 gets "300". The totals are fixed strings, not computed
// from the rows.
Quotation sample(const QString& company, const QStringList& models) {
    Quotation q;
    q.company = {company, "Kışla Cad. 4 / İZMİR", "232 - 111 11 11", "Konak V.D.", "TR-0042", "Ayşe Kaya"};
    for (int position = 1; position <= CategoryCount; ++position) {
        Quotation::Row& row = q.row(position);
        row.category = QStringLiteral("Kategori %1").arg(position);
        const QString model = models.value(position - 1);
        row.chosen = !model.isEmpty();
        row.model = model;
        row.price = row.chosen ? QString::number(position * 100) : QStringLiteral("0");
    }
    q.total = "350 $";
    q.vatRate = "18";
    q.totalWithVat = "413 $";
    q.convertedTotal = "611.240.000  TL";
    q.rate = "1480000";
    return q;
}

// Each test gets a fresh catalogue holding one category with one model; db() opens a separate
// connection to it.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { makeCatalogue(work.file("Data.mdb"), {{1, {{"Intel Core i5", 100}}}}); }
    Connection db() const { return secondConnection(work.file("Data.mdb")); }

    // Runs the companion tool in the same process. Stdout is returned; stderr appears only in the
    // failure message when the exit code differs from expected.
    QString tool(const QStringList& args, int expected = 0) {
        QString out, err;
        QTextStream o(&out), e(&err);
        EXPECT_EQ(katalog::run(args, o, e), expected) << err.toStdString();
        o.flush();
        return out;
    }

    TempWorkDir work;
};

TEST_F(ArchiveTest, KeepsTheWholePageUnderTheNextNumberOfItsYear) {
    const Connection connection = db();
    Archive archive(connection);
    // The 700 ms let the test check that the archive keeps time only to the second.
    const QDateTime march(QDate(2026, 3, 14), QTime(10, 22, 5, 700));
    const Quotation first = sample("Deniz Bilgisayar", {"Intel Core i5", "", "Kingston 8 GB"});
    Quotation second = sample("Deniz Bilgisayar", {"AMD Ryzen 5 ğüşıöç"});
    second.convertedTotal = "0";
    second.rate.clear();

    const KeptQuotation a = archive.keep(first, march, "KASA-1");
    const KeptQuotation b = archive.keep(second, march.addSecs(60), "KASA-2");
    // A date in a new calendar year restarts the count at 0001.
    const KeptQuotation c = archive.keep(first, QDateTime(QDate(2027, 1, 2), QTime(9, 0)), "KASA-1");
    EXPECT_EQ(a.number, "2026-0001");
    EXPECT_EQ(b.number, "2026-0002");
    EXPECT_EQ(c.number, "2027-0001") << "each calendar year a series of its own";

    const std::optional<KeptQuotation> read = archive.find("2026-0001");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->quotation, first);
    EXPECT_EQ(read->computer, "KASA-1");
    // Seconds are truncated, not rounded: 10:22:05.700 reads back as 10:22:05.
    EXPECT_EQ(read->time, QDateTime(QDate(2026, 3, 14), QTime(10, 22, 5))) << "to the second";
    EXPECT_EQ(*read, a);
    // currencyOf takes the trailing word after the amount, and "0" has none.
    EXPECT_EQ(currencyOf(read->quotation.convertedTotal), "TL");
    EXPECT_EQ(currencyOf("1.234,56  YTL"), "YTL");
    EXPECT_EQ(currencyOf("0"), "");

    QStringList numbers;
    for (const KeptQuotation& k : archive.list())
        numbers << k.number;
    // c was kept last and carries the latest date, so it lists first.
    EXPECT_EQ(numbers, QStringList({"2027-0001", "2026-0002", "2026-0001"})) << "newest first";
    EXPECT_EQ(archive.list({2026, {}}).size(), 2);
    // The search matches regardless of case across Turkish letters: "RYZEN 5 ĞÜŞ" finds "Ryzen 5
    // ğüş".
    const QList<KeptQuotation> found = archive.list({{}, "RYZEN 5 ĞÜŞ"});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].quotation, second);
    EXPECT_FALSE(archive.find("2026-0009").has_value());
}

TEST_F(ArchiveTest, ACatalogueMadeBeforeTheArchiveGetsItsTablesWithTheFirstQuotation) {
    const Connection connection = db();
    // Listing a catalogue that lacks the archive tables yields an empty list instead of failing,
    // and the first keep creates the tables.
    ASSERT_FALSE(Archive::hasTables(connection)) << "the fixture's catalogue is an old one";
    EXPECT_TRUE(Archive(connection).list().isEmpty());
    Archive(connection).keep(sample("Firma", {"A"}), QDateTime::currentDateTime(), "PC");
    EXPECT_TRUE(Archive::hasTables(connection));
    EXPECT_EQ(readTable(work.file("Data.mdb"), "islemci").size(), 1) << "the models stay as they are";
}

// Two programs print at the same moment: every quotation gets a number of its own, the numbers
// run without a gap, and each is kept whole.
TEST_F(ArchiveTest, TwoProcessesNumberingAtOnceNeverShareANumber) {
    // 25 quotations from each worker make 50 lines; in each line, word 1 is the number and word 2
    // the company.
    constexpr int each = 25;
    hardening::WorkerProcess one(work.path(), {"keep", QString::number(each), "bir"});
    hardening::WorkerProcess two(work.path(), {"keep", QString::number(each), "iki"});
    QStringList lines = one.remainingLines() + two.remainingLines();
    ASSERT_EQ(one.exitCode(), 0) << lines.join(u'|').toStdString() << one.errors().toStdString();
    ASSERT_EQ(two.exitCode(), 0) << lines.join(u'|').toStdString() << two.errors().toStdString();
    ASSERT_EQ(lines.size(), 2 * each);

    const int year = QDate::currentDate().year();
    QSet<QString> numbers;
    for (const QString& line : lines)
        numbers.insert(line.section(' ', 1, 1));
    QSet<QString> expected;
    // For the current year the expected set is numbers 1 to 50. Set equality, together with the
    // 50-line count, shows there are no duplicates and no gaps.
    for (int i = 1; i <= 2 * each; ++i)
        expected.insert(Archive::numberOf(year, i));
    EXPECT_EQ(numbers, expected);

    const Connection connection = db();
    const QList<KeptQuotation> kept = Archive(connection).list();
    ASSERT_EQ(kept.size(), 2 * each);
    for (const QString& line : lines) {
        const std::optional<KeptQuotation> k = Archive(connection).find(line.section(' ', 1, 1));
        ASSERT_TRUE(k.has_value());
        EXPECT_EQ(k->quotation.company.name, line.section(' ', 2, 2)) << "the number is the one it was told";
    }
}

// SIGKILL at any moment of keeping: what is in the archive is whole, and the next number is new.
TEST_F(ArchiveTest, AKillWhileKeepingLeavesEachQuotationWholeOrAbsent) {
    {
        // Tables are created before any worker runs, so the kills interrupt only keeping and never
        // table creation.
        const Connection connection = db();
        Archive::createTables(connection);
    }
    // Each round reads 3 + 4×round lines before the kill, so 3, 7, 11 and 15 quotations are
    // confirmed. That gives the minimum of 36 checked below.
    for (int round = 0; round < 4; ++round) {
        hardening::WorkerProcess worker(work.path(), {"keep", "0", QStringLiteral("tur%1").arg(round)});
        for (int i = 0; i < 3 + round * 4; ++i)
            ASSERT_FALSE(worker.readLine().isEmpty()) << "it keeps";
        worker.kill();
        ASSERT_TRUE(worker.crashed());
    }
    const Connection connection = db();
    // Counts quotation rows whose header is missing; a kill between writing rows and writing the
    // header would leave some.
    Statement rows(connection,
                   "SELECT count(*) FROM teklif_satirlari WHERE numara NOT IN (SELECT numara FROM "
                   "teklifler)");
    ASSERT_TRUE(rows.step());
    EXPECT_EQ(rows.column(0).toInt(), 0) << "no rows without their quotation";
    Archive archive(connection);
    const QList<KeptQuotation> kept = archive.list();
    ASSERT_GE(kept.size(), 3 + 7 + 11 + 15);
    for (const KeptQuotation& k : kept) {
        // Checking the first and the last row shows every row of each kept quotation came through
        // whole.
        EXPECT_EQ(k.quotation.row(1).model, "Model " + QString(k.quotation.company.name).replace('-', ' '))
            << k.number.toStdString();
        EXPECT_EQ(k.quotation.row(CategoryCount).category, QStringLiteral("Kategori %1").arg(CategoryCount));
    }
    const KeptQuotation next = archive.keep(sample("Sonra", {"X"}), QDateTime::currentDateTime(), "PC");
    // If the next number is count plus one, the committed quotations hold exactly numbers 1 to n.
    // A number used by an uncommitted keep was therefore given again.
    EXPECT_EQ(next.number, Archive::numberOf(QDate::currentDate().year(), int(kept.size()) + 1))
        << "no number given twice, none skipped by a kill before the commit";
}

TEST_F(ArchiveTest, TheToolListsNewestFirstFiltersAndWritesCsv) {
    {
        const Connection connection = db();
        Archive archive(connection);
        // The two dates fall in different years, so each quotation is number 0001 of its own
        // series.
        archive.keep(sample("Firma", {"Intel Core i5", "Asus P5"}),
                     QDateTime(QDate(2025, 12, 30), QTime(17, 5)), "KASA-1");
        Quotation q = sample("Firma", {"AMD Ryzen 5; \"kutulu\""});
        q.convertedTotal = "0";
        archive.keep(q, QDateTime(QDate(2026, 1, 3), QTime(9, 30)), "KASA-2");
    }
    const QString all = tool({"teklifler"});
    const QStringList lines = all.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << all.toStdString();
    EXPECT_TRUE(lines[0].startsWith("Numara")) << "a heading";
    EXPECT_TRUE(lines[1].startsWith("2026-0001  03.01.2026 09:30  KASA-2")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("413 $")) << "the total with VAT";
    EXPECT_TRUE(lines[1].endsWith("AMD Ryzen 5; \"kutulu\""));
    EXPECT_TRUE(lines[2].startsWith("2025-0001  30.12.2025 17:05  KASA-1"));
    // The listing collapses the stored double space before "TL", while the CSV below keeps the
    // value as stored.
    EXPECT_TRUE(lines[2].contains("611.240.000 TL")) << "the converted total";
    EXPECT_TRUE(lines[2].endsWith("Intel Core i5, Asus P5"));
    EXPECT_EQ(lines[3], "2 teklif");

    // Three newlines: the heading, the one 2025 quotation and the summary line.
    EXPECT_EQ(tool({"teklifler", "--yil", "2025"}).count('\n'), 3);
    const QString found = tool({"teklifler", "--ara", "asus"});
    EXPECT_TRUE(found.contains("2025-0001"));
    EXPECT_FALSE(found.contains("2026-0001"));
    EXPECT_EQ(tool({"teklifler", "--ara", "yok böyle"}), "Saklanmış teklif yok.\n");
    // A malformed year and an export given --yil both end with exit code 2.
    tool({"teklifler", "--yil", "iki bin"}, 2);
    tool({"export", "ram", "x.csv", "--yil", "2025"}, 2);

    EXPECT_EQ(tool({"teklifler", "--csv", work.file("t.csv")}),
              "2 teklif yazıldı: " + work.file("t.csv") + "\n");
    QFile csv(work.file("t.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Fields are separated by semicolons and lines end in CRLF. A field containing ";" or a quote
    // is quoted, with inner quotes doubled. Models are joined with " | ", and a converted total of
    // "0" leaves the currency empty.
    EXPECT_EQ(
        QString::fromUtf8(csv.readAll()),
        "NUMARA;TARIH;BILGISAYAR;TOPLAM;KDV_ORANI;KDV_DAHIL_TOPLAM;CEVRILMIS_TOPLAM;KUR;PARA_BIRIMI;"
        "MODELLER\r\n"
        "2026-0001;2026-01-03 09:30:00;KASA-2;350 $;18;413 $;0;1480000;;\"AMD Ryzen 5; \"\"kutulu\"\"\"\r\n"
        "2025-0001;2025-12-30 17:05:00;KASA-1;350 $;18;413 $;611.240.000  TL;1480000;TL;Intel Core i5 | Asus "
        "P5\r\n");
}

TEST_F(ArchiveTest, InitAddsTheArchiveToACatalogueMadeBeforeItAndLeavesTheModels) {
    // On the server the tool needs no file argument.
    const QStringList target = onServer() ? QStringList{} : QStringList{work.file("Data.mdb")};
    EXPECT_TRUE(tool(QStringList{"init"} + target).contains("teklif arşivinin tabloları eklendi"));
    {
        const Connection connection = db();
        EXPECT_TRUE(Archive::hasTables(connection));
        Archive(connection).keep(sample("Firma", {"A"}), QDateTime::currentDateTime(), "PC");
    }
    EXPECT_EQ(readTable(work.file("Data.mdb"), "islemci").size(), 1);
    // With its archive in place, init refuses as before: nothing to add, models to keep.
    tool(QStringList{"init"} + target, 1);
    EXPECT_EQ(Archive(db()).list().size(), 1);
}

// The bulk deletion empties the categories and never touches the quotations kept.
TEST_F(ArchiveTest, TheBulkDeletionLeavesTheArchiveAlone) {
    const Quotation q = sample("Firma", {"Intel Core i5"});
    Archive(db()).keep(q, QDateTime::currentDateTime(), "PC");
    // The worker's final line "E" is taken as its sign of success.
    hardening::WorkerProcess worker(work.path(), {"bulk"});
    const QStringList lines = worker.remainingLines();
    ASSERT_EQ(lines.value(lines.size() - 1), "E") << worker.errors().toStdString();
    EXPECT_TRUE(readTable(work.file("Data.mdb"), "islemci").isEmpty());
    const QList<KeptQuotation> kept = Archive(db()).list();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].quotation, q);
}

// The customer's details are added to a kept quotation afterwards, read back with it, replaced
// when edited, and carried by a copy of the archive.
TEST_F(ArchiveTest, CustomerDetailsAreKeptEditedAndCopiedWithTheQuotation) {
    const Connection connection = db();
    Archive archive(connection);
    const Quotation q = sample("Firma", {"Intel Core i5"});
    const KeptQuotation a = archive.keep(q, QDateTime(QDate(2026, 3, 14), QTime(10, 0)), "PC");
    const KeptQuotation b = archive.keep(q, QDateTime(QDate(2026, 3, 15), QTime(10, 0)), "PC");
    EXPECT_EQ(a.customer, CustomerDetails{});
    // Both this and the comparison above hold only if an empty CustomerDetails carries 15 validity
    // days.
    EXPECT_EQ(archive.find(a.number)->customer.validityDays, 15) << "none given: 15 days";

    const CustomerDetails first{"Işıl Çağlar", "0532 111 22 33", "Kurulum dahil;\nkargo alıcıya", 30};
    archive.setCustomer(a.number, first);
    EXPECT_EQ(archive.find(a.number)->customer, first);
    EXPECT_EQ(archive.find(b.number)->customer, CustomerDetails{}) << "only the quotation given";
    const CustomerDetails edited{"İlhan Öztürk", "", "", 7};
    archive.setCustomer(a.number, edited);
    const QList<KeptQuotation> listed = archive.list();
    ASSERT_EQ(listed.size(), 2);
    // Index 1 is a, since b has the later date and lists first.
    EXPECT_EQ(listed[1].customer, edited) << "replaced, not added";
    EXPECT_EQ(listed[1].quotation, q) << "the page stays as kept";

    // Refused: a number the archive lacks, a validity out of range; nothing changes.
    const std::vector<std::pair<QString, int>> refused = {{"2026-0009", 15}, {a.number, 0}, {a.number, 4000}};
    for (const auto& [number, days] : refused) {
        CustomerDetails bad = edited;
        bad.validityDays = days;
        bad.name = "Yanlış";
        EXPECT_THROW(archive.setCustomer(number, bad), DatabaseError) << number.toStdString() << " " << days;
    }
    EXPECT_EQ(archive.find(a.number)->customer, edited);

    // The tool's listing shows the customer in a column of its own.
    const QStringList lines = tool({"teklifler"}).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].contains("Müşteri")) << lines[0].toStdString();
    EXPECT_TRUE(lines[2].contains("İlhan Öztürk")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith("Intel Core i5"));

    // A copy of the archive carries the details along.
    const QString copyPath = work.file("kopya.mdb");
    const Connection copy = Connection::openFile(copyPath, Connection().password(), true);
    {
        Transaction transaction(copy);
        // The copy runs inside the target's transaction and returns the number of quotations
        // copied.
        EXPECT_EQ(Archive::copyInto(connection, copy), 2);
        transaction.commit();
    }
    EXPECT_EQ(Archive(copy).list(), archive.list());
}

// An archive made before customers' details were kept reads as before, each quotation with none,
// and gets the table with the first details saved.
TEST_F(ArchiveTest, AnArchiveWithoutTheCustomersTableGetsItWithTheFirstDetails) {
    const Connection connection = db();
    Archive archive(connection);
    const KeptQuotation a = archive.keep(sample("Firma", {"A"}), QDateTime::currentDateTime(), "PC");
    connection.exec("DROP TABLE teklif_musteri");
    ASSERT_TRUE(connection.engine().columnsOf("teklif_musteri").isEmpty());
    // The archive counts as present without the customer table, which is optional.
    EXPECT_TRUE(Archive::hasTables(connection));
    ASSERT_EQ(archive.list().size(), 1);
    EXPECT_EQ(archive.list()[0].customer, CustomerDetails{});
    EXPECT_EQ(tool({"teklifler"}).split('\n')[0].contains("Müşteri"), false) << "the listing as before";

    const Connection copyFrom = Connection::openFile(work.file("eski.mdb"), Connection().password(), true);
    {
        Transaction transaction(copyFrom);
        // The quotation is still copied even though the source has no details.
        EXPECT_EQ(Archive::copyInto(connection, copyFrom), 1) << "a copy from it has nothing to carry";
        transaction.commit();
    }

    // Saving details recreates the dropped table.
    archive.setCustomer(a.number, {"Ayşe", "1", "", 15});
    EXPECT_EQ(archive.find(a.number)->customer.name, "Ayşe");
}

// kopyala takes the kept quotations along both ways, and each side's series goes on after them.
TEST_F(ArchiveTest, KopyalaCopiesTheArchiveAlong) {
    if (!onServer()) GTEST_SKIP() << "needs the server as well as a file";
    const int year = QDate::currentDate().year();
    const QString shop = work.file("dukkan.mdb");
    tool({"demo", shop, "--adet", "2"});
    {
        const Connection file = Connection::openFile(shop, Connection().password(), false);
        Archive(file).keep(sample("Bir", {"A"}), QDateTime::currentDateTime(), "PC-1");
        Archive(file).keep(sample("İki", {"B"}), QDateTime::currentDateTime(), "PC-2");
    }
    // Copying the file to the server brings two quotations, and the server's series goes on at 3
    // after them.
    tool({"kopyala", shop, "sunucu", "--uzerine-yaz"});
    EXPECT_EQ(Archive(db()).list().size(), 2);
    EXPECT_EQ(Archive(db()).find(Archive::numberOf(year, 2))->quotation.company.name, "İki");
    EXPECT_EQ(Archive(db()).keep(sample("Üç", {"C"}), QDateTime::currentDateTime(), "PC-3").number,
              Archive::numberOf(year, 3));

    const QString copy = work.file("kopya.mdb");
    // Copying the other way, the new file's series continues at 4 after the three it received.
    tool({"kopyala", "sunucu", copy});
    const Connection file = Connection::openFile(copy, Connection().password(), false);
    const QList<KeptQuotation> kept = Archive(file).list();
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept, Archive(db()).list());
    EXPECT_EQ(Archive(file).keep(sample("Dört", {"D"}), QDateTime::currentDateTime(), "PC").number,
              Archive::numberOf(year, 4));
}

} // namespace
