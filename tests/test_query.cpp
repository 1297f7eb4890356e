// The catalogue query against real SQLCipher files: cursor, locate, editing, deleting, and
// rows changed by another connection.
#include "catalogue/Connection.h"
#include "catalogue/Query.h"
#include "catalogue/SqlCipherEngine.h"
#include "support/Fixtures.h"
#include "text/Errors.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace teklifo;
using namespace testing_support;

namespace {

// Each test gets a fresh TempWorkDir holding the catalogue Data.mdb, whose islemci table has three
// rows (two of them differ only in letter case), plus one Connection that every query from
// openQuery shares.
class QueryTest : public ::testing::Test {
protected:
    // Also called again by RowsChangedElsewhereAreNotOverwritten, so that each of its cases starts
    // from these same three rows.
    void SetUp() override {
        makeCatalogue(dir.file("Data.mdb"),
                      {{1, {{"Intel i5", 100}, {"AMD Ryzen", 80.5}, {"intel I5", 90}}}});
    }
    // Opening the query also connects the shared connection, as the first test checks. The default
    // table is islemci, the only one SetUp fills; other tables such as anakart or ram open empty.
    std::unique_ptr<Query> openQuery(const QString& table = QStringLiteral("islemci")) {
        auto q = std::make_unique<Query>(&connection);
        q->setTableName(table);
        q->open();
        return q;
    }
    // Members are destroyed in reverse order, so connection is destroyed before dir, the working
    // folder that holds the file.
    TempWorkDir dir;
    Connection connection;
};

TEST_F(QueryTest, OpenReadsTheWholeTableWithTheFirstRowCurrent) {
    auto q = openQuery();
    EXPECT_EQ(q->commandText(), "Select * From islemci");
    EXPECT_TRUE(connection.connected());
    EXPECT_EQ(q->recordCount(), 3);
    // Record numbers count from 1, and bof is already true on the first row, not only before it.
    EXPECT_EQ(q->recNo(), 1);
    EXPECT_TRUE(q->bof());
    EXPECT_FALSE(q->eof());
    EXPECT_EQ(q->fieldText("PARCA"), "Intel i5");
    // Values read as display text: 100 shows without decimals, and 80.5 shows as 80,5, with a
    // comma (see the prior step below).
    EXPECT_EQ(q->fieldText("FIYAT"), "100");
}

TEST_F(QueryTest, MovesSetBeginningAndEnd) {
    auto q = openQuery();
    QStringList seen;
    // eof only turns true when next is called on the last row, so the loop reads all three rows
    // and then leaves the last one current.
    while (!q->eof()) {
        seen << q->fieldAsString("PARCA");
        q->next();
    }
    EXPECT_EQ(seen, QStringList({"Intel i5", "AMD Ryzen", "intel I5"}));
    EXPECT_EQ(q->recNo(), 3) << "at its end the last row stays current";
    q->prior();
    EXPECT_EQ(q->fieldText("FIYAT"), "80,5");
    EXPECT_FALSE(q->eof());
    q->first();
    EXPECT_TRUE(q->bof());
    // prior on the first row neither throws nor moves.
    q->prior();
    EXPECT_EQ(q->recNo(), 1);
    // Unlike the walk above, last() makes eof true at once, with the last row current.
    q->last();
    EXPECT_TRUE(q->eof());
    EXPECT_EQ(q->recNo(), 3);
    // moveBy returns the distance it actually moved: from row 3, a request of -5 stops at row 1, a
    // move of -2.
    EXPECT_EQ(q->moveBy(-5), -2);
    EXPECT_EQ(q->recNo(), 1);
}

// anakart exists but SetUp puts no rows in it; with no row current recNo is -1.
TEST_F(QueryTest, EmptyTableIsAtItsEnd) {
    auto q = openQuery("anakart");
    EXPECT_TRUE(q->eof());
    EXPECT_TRUE(q->isEmpty());
    EXPECT_EQ(q->recordCount(), 0);
    EXPECT_EQ(q->recNo(), -1);
    EXPECT_TRUE(q->textsToEnd("PARCA").empty());
}

// locate compares whole values, ignoring letter case, and searches from the first row. With row 3
// ("intel I5") current, "INTEL I5" finds row 1 ("Intel i5"). Every successful locate emits
// recordChanged once, even when it finds the row already current. A failed one, including a prefix
// or an empty text, neither moves nor emits.
TEST_F(QueryTest, LocateIgnoresCaseMatchesWholeValuesAndAlwaysRefreshes) {
    auto q = openQuery();
    q->last();
    QSignalSpy refreshed(q.get(), &Query::recordChanged);
    EXPECT_TRUE(q->locate("PARCA", "INTEL I5"));
    EXPECT_EQ(q->recNo(), 1) << "the first match in the query's order";
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_TRUE(q->locate("PARCA", "intel i5"));
    EXPECT_EQ(refreshed.count(), 2) << "found again while current: shown again";
    EXPECT_FALSE(q->locate("PARCA", "Intel"));
    EXPECT_FALSE(q->locate("PARCA", ""));
    EXPECT_EQ(q->recNo(), 1);
    EXPECT_EQ(refreshed.count(), 2) << "no match: nothing moves, nothing refreshed";
}

TEST_F(QueryTest, TurkishDottedAndDotlessIMatchEitherCase) {
    // Overwrites the SetUp catalogue, so islemci holds this single row, which has both dotted and
    // dotless I.
    makeCatalogue(dir.file("Data.mdb"), {{1, {{"İşlemci Işık", 1}}}});
    auto q = openQuery();
    q->last();
    EXPECT_TRUE(q->locate("PARCA", "işlemci ışık"));
    EXPECT_TRUE(q->locate("PARCA", "İŞLEMCİ IŞIK"));
}

// Trace over [Intel i5, AMD Ryzen, intel I5]: deleting row 1 makes AMD Ryzen current; last, then
// delete, leaves [AMD Ryzen] with it current and eof set; a third delete empties the table; a
// fourth throws.
TEST_F(QueryTest, DeleteMakesTheFollowingRowCurrentThePrecedingAtTheEnd) {
    auto q = openQuery();
    q->deleteRecord();
    EXPECT_EQ(q->fieldText("PARCA"), "AMD Ryzen");
    q->last();
    q->deleteRecord();
    EXPECT_EQ(q->fieldText("PARCA"), "AMD Ryzen");
    EXPECT_TRUE(q->eof());
    q->deleteRecord();
    EXPECT_TRUE(q->isEmpty());
    EXPECT_TRUE(q->eof());
    EXPECT_EQ(q->recordCount(), 0);
    EXPECT_TRUE(readTable(dir.file("Data.mdb"), "islemci").isEmpty()) << "each delete reached the file";
    EXPECT_THROW(q->deleteRecord(), DatabaseError);
}

// While inserting, recNo is -1 and recordCount still 3. After post the new row shows at the place
// it was inserted (recNo 2), yet the file has it as its fourth row.
TEST_F(QueryTest, InsertPostWritesTheRowAtOnce) {
    auto q = openQuery();
    q->next();
    q->insert();
    EXPECT_EQ(q->state(), DataSetState::Insert);
    EXPECT_EQ(q->recNo(), -1);
    EXPECT_EQ(q->recordCount(), 3);
    q->setFieldValue("PARCA", "Yeni Model Çğış");
    // Prices are set as text with a comma decimal; "12,75" is stored as the number 12.75.
    q->setFieldValue("FIYAT", "12,75");
    q->post();
    EXPECT_EQ(q->state(), DataSetState::Browse);
    EXPECT_EQ(q->recordCount(), 4);
    EXPECT_EQ(q->recNo(), 2) << "inserted at the current place";
    EXPECT_EQ(q->fieldText("FIYAT"), "12,75");
    const auto stored = readTable(dir.file("Data.mdb"), "islemci");
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored[3].parca.toString(), "Yeni Model Çğış");
    EXPECT_DOUBLE_EQ(stored[3].fiyat.toDouble(), 12.75);
}

// cancel restores the value read before edit; only post writes to the file.
TEST_F(QueryTest, EditPostAndCancel) {
    auto q = openQuery();
    q->edit();
    q->setFieldValue("FIYAT", "150");
    q->cancel();
    EXPECT_EQ(q->fieldText("FIYAT"), "100");
    q->edit();
    q->setFieldValue("FIYAT", "150");
    q->post();
    EXPECT_EQ(readTable(dir.file("Data.mdb"), "islemci")[0].fiyat.toDouble(), 150.0);
}

// What the editor posts is refused when no plain number shows the price, or when a text holds
// a NUL (a server cuts it there); the record stays pending and nothing is written.
TEST_F(QueryTest, APostOfAPriceNoPlainNumberShowsOrOfANulIsRefused) {
    // Each case must be refused with a DatabaseError whose message names its rule: "NUL karakteri"
    // for the text and "0,0001 ile" for the prices. After each refusal the query is still in Edit,
    // and cancel drops the value.
    const std::pair<const char*, QString> cases[] = {
        {"FIYAT", QStringLiteral("0,00001")},
        {"FIYAT", QStringLiteral("1000000000000000")},
        {"FIYAT", QStringLiteral("1E308")},
        {"FIYAT", QStringLiteral("-0,00001")},
        {"PARCA", QStringLiteral("N") + QChar(0) + QStringLiteral("L")},
    };
    auto q = openQuery();
    for (const auto& [field, value] : cases) {
        SCOPED_TRACE(value.toStdString());
        q->edit();
        q->setFieldValue(field, value);
        try {
            q->post();
            ADD_FAILURE() << "posted";
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(field == QStringLiteral("PARCA")
                                                 ? QStringLiteral("NUL karakteri")
                                                 : QStringLiteral("0,0001 ile")))
                << e.message().toStdString();
        }
        EXPECT_EQ(q->state(), DataSetState::Edit);
        q->cancel();
    }
    // Zero and exactly 0,0001 pass. The new row is stored fourth, and row 1 is still 100, so none
    // of the refused posts wrote anything.
    q->insert();
    q->setFieldValue("PARCA", "Sıfır");
    q->setFieldValue("FIYAT", "0");
    q->post();
    q->edit();
    q->setFieldValue("FIYAT", "0,0001");
    q->post();
    const auto stored = readTable(dir.file("Data.mdb"), "islemci");
    ASSERT_EQ(stored.size(), 4) << "zero and the smallest plain price are prices";
    EXPECT_EQ(stored[0].fiyat.toDouble(), 100.0);
    EXPECT_EQ(stored[3].fiyat.toDouble(), 0.0001);
}

// On an empty query, edit switches to Insert; cancelling it leaves the query empty and at its end.
TEST_F(QueryTest, EditOnAnEmptyQueryStartsAnInsert) {
    auto q = openQuery("ram");
    q->edit();
    EXPECT_EQ(q->state(), DataSetState::Insert);
    q->cancel();
    EXPECT_TRUE(q->isEmpty());
    EXPECT_TRUE(q->eof());
}

// Leaving an insert with no field set drops the new record. Leaving an edit with a change posts it
// before moving.
TEST_F(QueryTest, AMovePostsAChangedRecordAndCancelsAnUnchangedOne) {
    auto q = openQuery();
    q->insert();
    q->next();
    EXPECT_EQ(q->state(), DataSetState::Browse);
    EXPECT_EQ(q->recordCount(), 3) << "an untouched new record is dropped";
    q->first();
    q->edit();
    q->setFieldValue("PARCA", "Intel i7");
    q->next();
    EXPECT_EQ(readTable(dir.file("Data.mdb"), "islemci")[0].parca.toString(), "Intel i7");
    EXPECT_EQ(q->fieldText("PARCA"), "AMD Ryzen");
}

// A price that does not parse fails with ConvertError, not DatabaseError, with an English message,
// and the edit stays pending.
TEST_F(QueryTest, AnInvalidPriceFailsThePostAndTheRecordStaysPending) {
    auto q = openQuery();
    q->edit();
    q->setFieldValue("FIYAT", "12a");
    try {
        q->post();
        FAIL() << "post accepted a price that is not a number";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.message(), "'12a' is not a valid floating point value");
    }
    EXPECT_EQ(q->state(), DataSetState::Edit);
}

// Rows changed by another connection after they were read: the post or delete fails with a
// clear message, nothing is overwritten and the record stays pending.
TEST_F(QueryTest, RowsChangedElsewhereAreNotOverwritten) {
    // Each case pairs what another writer does to the 'Intel i5' row with what this query then
    // tries on that row, which is still its current first row: posting an edit, or deleting.
    struct Case {
        const char* name;
        const char* otherSql;
        bool isDelete;
    };
    const Case cases[] = {
        {"updated then edited", "UPDATE islemci SET FIYAT = 111 WHERE PARCA = 'Intel i5'", false},
        {"deleted then edited", "DELETE FROM islemci WHERE PARCA = 'Intel i5'", false},
        {"updated then deleted", "UPDATE islemci SET PARCA = 'X' WHERE PARCA = 'Intel i5'", true},
        {"deleted then deleted", "DELETE FROM islemci WHERE PARCA = 'Intel i5'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp rebuilds the file; the query then reads the three rows through its own Connection
        // before the other change is made.
        SetUp();
        Connection own;
        Query q(&own);
        q.setTableName("islemci");
        q.open();
        // execOnCatalogue writes to the file outside the query, after the query has read the rows.
        execOnCatalogue(dir.file("Data.mdb"), c.otherSql);
        const auto before = readTable(dir.file("Data.mdb"), "islemci");
        if (c.isDelete) {
            EXPECT_THROW(q.deleteRecord(), DatabaseError);
            // After a refused delete the query still holds all three rows.
            EXPECT_EQ(q.recordCount(), 3);
        } else {
            q.edit();
            q.setFieldValue("FIYAT", "5");
            try {
                q.post();
                ADD_FAILURE() << "post overwrote a row changed elsewhere";
            } catch (const DatabaseError& e) {
                EXPECT_TRUE(e.message().contains("başka bir kullanıcı")) << e.message().toStdString();
            }
            EXPECT_EQ(q.state(), DataSetState::Edit);
        }
        // before was read after the other writer's change, so any difference here could only come
        // from the refused post or delete.
        const auto after = readTable(dir.file("Data.mdb"), "islemci");
        ASSERT_EQ(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i].fiyat, before[i].fiyat);
    }
}

TEST_F(QueryTest, NullsNumbersAndExtraColumns) {
    // The row identity each engine numbers by itself.
    const QString id = onServer() ? QStringLiteral("ID bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                                  : QStringLiteral("ID INTEGER PRIMARY KEY");
    // ram is rebuilt with an identity column, a NOTLAR column this program never sets, which has a
    // default of 'x', and rows with a NULL text, a NULL price and a very large price.
    execOnCatalogue(dir.file("Data.mdb"),
                    "DROP TABLE ram; CREATE TABLE ram (" + id +
                        ", PARCA TEXT, "
                        "FIYAT NUMERIC, NOTLAR TEXT DEFAULT 'x'); "
                        "INSERT INTO ram (PARCA, FIYAT, NOTLAR) VALUES (NULL, NULL, 'kept'), "
                        "('DDR', 0.1, 'kept2'), ('Büyük', 1e20, NULL)");
    auto q = openQuery("ram");
    // NULL text and NULL price both read as empty text.
    EXPECT_EQ(q->fieldText("PARCA"), "");
    EXPECT_EQ(q->fieldText("FIYAT"), "");
    q->next();
    EXPECT_EQ(q->fieldText("FIYAT"), "0,1");
    q->edit();
    q->setFieldValue("PARCA", "DDR4");
    q->post();
    q->next();
    // A very large price shows in exponent form, 1e20 as "1E20".
    EXPECT_EQ(q->fieldText("FIYAT"), "1E20");
    EXPECT_THROW(q->fieldText("YOK"), DatabaseError);
    q->insert();
    q->setFieldValue("PARCA", "Yeni");
    q->post();
    // After an insert is posted the row is read back, so the table's default fills NOTLAR,
    // although the query never set it.
    EXPECT_EQ(q->fieldValue("NOTLAR").toString(), "x") << "the table's own default comes back";

    // A separate connection checks the row edited above: changing PARCA left its NOTLAR value,
    // 'kept2', as it was.
    Connection check;
    check.open();
    Statement st(check, "SELECT NOTLAR FROM ram WHERE PARCA = 'DDR4'");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.column(0).toString(), "kept2") << "extra columns are carried untouched";
}

// Before open, moving and reading throw. close drops the pending edit without posting and leaves
// the shared connection open.
TEST_F(QueryTest, ClosedQueriesRefuseWorkAndCloseDropsPendingChanges) {
    Query q(&connection);
    q.setTableName("islemci");
    EXPECT_THROW(q.next(), DatabaseError);
    EXPECT_THROW(q.fieldText("PARCA"), DatabaseError);
    q.open();
    q.edit();
    q.setFieldValue("PARCA", "Kaybolacak");
    q.close();
    EXPECT_FALSE(q.isOpen());
    EXPECT_TRUE(connection.connected()) << "the connection stays open";
    EXPECT_EQ(readTable(dir.file("Data.mdb"), "islemci")[0].parca.toString(), "Intel i5");
}

// Tables read ahead on the connection's thread open as a direct open reads them, in whatever
// order the queries open. A failure comes with its own table and ends the reading; the tables
// after it, and those never asked for, open on the spot.
TEST_F(QueryTest, TablesReadAheadOpenAsReadDirectly) {
    // kasa gets one row, so that a read-ahead result can be told apart from an empty table.
    execOnCatalogue(dir.file("Data.mdb"), "INSERT INTO kasa (PARCA, FIYAT) VALUES ('Midi Kasa', 25)");
    // yok names no table; per the comment above, its failure ends the reading, so ram, which comes
    // after it, opens directly.
    connection.readAhead({"kasa", "islemci", "yok", "ram"});
    const auto texts = [](Query& q) {
        QStringList seen;
        for (q.first(); !q.eof(); q.next())
            seen << q.fieldText("PARCA") + "=" + q.fieldText("FIYAT");
        return seen;
    };
    // islemci opens before kasa, the table asked for first, so the order of opens differs from the
    // order read ahead.
    auto islemci = openQuery("islemci"); // before the table asked first
    EXPECT_EQ(texts(*islemci), QStringList({"Intel i5=100", "AMD Ryzen=80,5", "intel I5=90"}));
    auto kasa = openQuery("kasa");
    EXPECT_EQ(texts(*kasa), QStringList({"Midi Kasa=25"}));
    Query yok(&connection);
    yok.setTableName("yok");
    try {
        yok.open();
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith("'yok' tablosu açılamadı: ")) << e.message().toStdString();
    }
    // ram, listed after the failing table, still opens, empty as SetUp left it.
    EXPECT_EQ(openQuery("ram")->recordCount(), 0);
    EXPECT_EQ(openQuery("anakart")->recordCount(), 0) << "a table not read ahead";

    // Written through a query read ahead, and read back directly.
    islemci->first();
    islemci->edit();
    islemci->setFieldValue("FIYAT", "101");
    islemci->post();
    EXPECT_EQ(readTable(dir.file("Data.mdb"), "islemci")[0].fiyat.toDouble(), 101);
    // A query that has written no longer holds what is stored. A freshly opened one does, although
    // on a server that check is waived.
    EXPECT_TRUE(islemci->holdsWhatIsStored() == false) << "written since read";
    auto again = openQuery("islemci");
    EXPECT_TRUE(again->holdsWhatIsStored() || onServer());
}

// The fresh TempWorkDir has no catalogue, so a direct open fails; its message is kept to compare
// with what each table read ahead reports.
TEST(ConnectionTest, AFailureToConnectIsHandedToTheFirstTableReadAhead) {
    if (onServer()) GTEST_SKIP() << "the file's own failures; the server's are those of test_server";
    TempWorkDir dir;
    QString direct;
    try {
        Connection().open();
    } catch (const DatabaseError& e) {
        direct = e.message();
    }
    Connection connection;
    connection.readAhead({"islemci", "ram"});
    for (const char* table : {"islemci", "ram"}) {
        Query q(&connection);
        q.setTableName(table);
        try {
            q.open();
            FAIL() << table;
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.message(), direct) << table;
        }
    }
    // Neither the direct open nor the read ahead left the connection connected.
    EXPECT_FALSE(connection.connected());
}

// Opening never creates the file or a table, and says why it failed.
TEST(ConnectionTest, FailuresAreReportedAndCreateNothing) {
    if (onServer()) GTEST_SKIP() << "the file's own failures; the server's are those of test_server";
    TempWorkDir dir;
    // No Data.mdb exists here, so open must fail with "bulunamadı" and must not create the file.
    Connection missing;
    try {
        missing.open();
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("bulunamadı")) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.file("Data.mdb")));

    // Made with the key "baska", so this Connection's own open is refused.
    makeCatalogue(dir.file("Data.mdb"), {}, "baska");
    Connection wrongKey;
    EXPECT_THROW(wrongKey.open(), DatabaseError);

    // 4096 bytes of 'x' are not a database file, and opening them fails.
    QFile junk(dir.file("Data.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    Connection notADatabase;
    EXPECT_THROW(notADatabase.open(), DatabaseError);

    // A catalogue that opens, but that has no floppy table; the query's failure names that table.
    makeCatalogue(dir.file("Data.mdb"), {}, "zq_mev", {5});
    Connection connection;
    Query q(&connection);
    q.setTableName("floppy");
    try {
        q.open();
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("floppy")) << e.message().toStdString();
    }
    // execOnCatalogue throws std::runtime_error on failing SQL, which shows that the failed open
    // did not create floppy.
    EXPECT_THROW(execOnCatalogue(dir.file("Data.mdb"), "SELECT * FROM floppy"), std::runtime_error)
        << "the missing table was not created";
}

} // namespace

namespace {

// The write-ahead log needs memory shared between the programs on one machine: a file on a network
// share or a user-space mount keeps a rollback journal instead.
TEST(JournalMode, TheLogOnlyOnALocalFileSystem) {
    if (onServer()) GTEST_SKIP() << "the file's own journal";
    // Pairs of a file system type number and whether isNetworkFileSystemType must call it a
    // network one: five are, three are not.
    const std::pair<quint64, bool> types[] = {
        {0x6969, true},     {0x517B, true},  {0xFF534D42, true},  {0xFE534D42, true},
        {0x65735546, true}, {0xEF53, false}, {0x01021994, false}, {0x9123683E, false},
    };
    for (const auto& [type, network] : types)
        EXPECT_EQ(isNetworkFileSystemType(type), network) << std::hex << type;

    TempWorkDir dir;
    makeCatalogue(dir.file("Data.mdb"), {});
    // Stops here if the temporary folder is itself on a network share, where the expected mode
    // would differ.
    ASSERT_FALSE(isOnNetworkFileSystem(dir.file("Data.mdb")));
    Connection connection;
    connection.open();
    Statement mode(connection, QStringLiteral("PRAGMA journal_mode"));
    ASSERT_TRUE(mode.step());
    EXPECT_EQ(mode.column(0).toString(), "wal");
}

} // namespace
