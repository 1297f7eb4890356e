// Bringing an old catalogue over: the Jet test files of tests/fixtures/jet (see the README there)
// imported with mappings into real catalogue files; values, NULLs and code pages; bad files
// refused by name with the catalogue left byte for byte as it was.
#include "support/Files.h"
#include "support/Fixtures.h"
#include "text/Errors.h"
#include "tools/katalog/JetImport.h"
#include "tools/katalog/JetReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace teklifo;
using namespace teklifo::katalog;
using testing_support::readFile;
using testing_support::Row;
using testing_support::runTool;
using testing_support::writeFile;
using Outcome = testing_support::ToolOutcome;

namespace {

// Resolves a file of the Jet test folder under the source tree named by TEKLIFO_SOURCE_DIR, or
// under the working folder when that variable is unset or empty. For example,
// TEKLIFO_SOURCE_DIR=/src and "fruit.mdb" give /src/tests/fixtures/jet/fruit.mdb.
QString fixture(const QString& name) {
    QString source = qEnvironmentVariable("TEKLIFO_SOURCE_DIR");
    if (source.isEmpty()) source = QDir::currentPath();
    return source + QStringLiteral("/tests/fixtures/jet/") + name;
}

// Reads a catalogue table by its name through the support library. The name is taken as Latin-1,
// so only plain ASCII table names such as "islemci" belong here.
QList<Row> rowsOf(const QString& db, const char* table) {
    return testing_support::readTable(db, QString::fromLatin1(table));
}

// Rows compared as texts and numbers: a NULL is shown as "NULL".
QStringList shown(const QList<Row>& rows) {
    // Each row becomes "model|price", with the price printed to up to 17 significant digits so
    // that no two different doubles print alike. Whole numbers print bare: 12.0 gives "Apple|12"
    // and 3.5 gives "abcdefg|3.5".
    QStringList out;
    for (const Row& row : rows)
        out << (row.parca.isNull() ? QStringLiteral("NULL") : row.parca.toString()) + u'|' +
                   (row.fiyat.isNull() ? QStringLiteral("NULL")
                                       : QString::number(row.fiyat.toDouble(), 'g', 17));
    return out;
}

// A copy of fruit.mdb whose table Fruit is called EKRAN and whose columns Fruit and Sugar are
// Parca and fiyat: laid out as an old catalogue, in other letter case. Column names in a table
// definition carry their length (10 bytes) in front; the table's name in the object table does not.
QByteArray fruitAsCatalogue() {
    // Gives the UTF-16 code units of a Latin-1 text as raw bytes in the host's byte order, two
    // bytes per letter, so "Fruit" becomes ten bytes.
    const auto ucs2 = [](const char* text) {
        const QString s = QString::fromLatin1(text);
        return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    };
    // Every name swapped here has five letters, so each replacement keeps the byte count and
    // nothing else in the file moves.
    const QByteArray length("\x0a\x00", 2);
    QByteArray bytes = readFile(fixture(QStringLiteral("fruit.mdb")));
    // The length-prefixed replacements must run first because they rename only the column names.
    // The unprefixed replacement below then turns every remaining "Fruit", the table's name, into
    // EKRAN; in the other order the Fruit column would become EKRAN too.
    bytes.replace(length + ucs2("Fruit"), length + ucs2("Parca"));
    bytes.replace(length + ucs2("Sugar"), length + ucs2("fiyat"));
    bytes.replace(ucs2("Fruit"), ucs2("EKRAN"));
    return bytes;
}

// Gives each test a fresh temporary folder with a Data.mdb catalogue whose category 1 (islemci)
// already holds "Mevcut İşlemci" at 99.5. Tests can then see imports appended after that model and
// refusals leaving it untouched.
class Jet : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db = dir.filePath(QStringLiteral("Data.mdb"));
        testing_support::makeCatalogue(db, {{1, {{QStringLiteral("Mevcut İşlemci"), 99.5}}}});
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    QString db;
};

} // namespace

// Each case maps one table of a test file to a category, by name or by number ("table1=4" lands in
// ekran), and names its model and price columns. Letter case in table and column names need not
// match the file, and the files that carry a password read without one.
TEST_F(Jet, EveryTestFileImportsWithAMapping) {
    const struct {
        const char* file;
        QStringList options;
        const char* table;
        QStringList expected;
    } cases[] = {
        {"V2003_types.mdb",
         {"--tablo", "Table1=anakart", "--parca", "A", "--fiyat", "H"},
         "anakart",
         {"abcdefg|3.5", "a|0"}},
        {"V1997_jet3.mdb",
         {"--tablo", "table1=4", "--parca", "b", "--fiyat", "h"},
         "ekran",
         {"b|0", "hijklmnop|3.5"}},
        {"V2000_with-password.mdb",
         {"--tablo", "Table1=ram", "--parca", "Data", "--fiyat", "ID"},
         "ram",
         {"One|1", "Two|2", "Three|3"}},
        {"V2003_with-password.mdb",
         {"--tablo", "Table1=ram", "--parca", "Data", "--fiyat", "ID"},
         "ram",
         {"One|1", "Two|2", "Three|3"}},
        // A Memo as the model, a Decimal as the price.
        {"V2000_numeric.mdb",
         {"--tablo", "test=hdd", "--parca", "col1", "--fiyat", "col5"},
         "hdd",
         {"some data|4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // An empty catalogue for each case means the rows compared are only those this case
        // imported.
        testing_support::makeCatalogue(db, {});
        const Outcome r =
            runTool(QStringList{"import-mdb", fixture(QString::fromLatin1(c.file)), db} + c.options);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // The summary line counts the models put into the table, so it must equal the number of
        // expected rows.
        EXPECT_TRUE(r.out.contains(
            QStringLiteral("→ %1: %2 model").arg(QLatin1String(c.table)).arg(c.expected.size())))
            << r.out.toStdString();
        // Rows compare in the order the file stores them, which is why the expected lists differ
        // in order from file to file.
        EXPECT_EQ(shown(rowsOf(db, c.table)), c.expected);
    }
}

// Mapping Fruit to islemci appends the file's 37 models after the model already there. The output
// lists the file's columns that no option names.
TEST_F(Jet, TheIssuesExampleAddsToTheModelsThereAndListsWhatItSkipped) {
    const Outcome r = runTool({"import-mdb", fixture("fruit.mdb"), db, "--tablo", "Fruit=islemci", "--parca",
                               "Fruit", "--fiyat", "Sugar"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList rows = shown(rowsOf(db, "islemci"));
    // One earlier model plus 37 imported ones gives 38.
    ASSERT_EQ(rows.size(), 38);
    EXPECT_EQ(rows.mid(0, 3), QStringList({"Mevcut İşlemci|99.5", "Apple|12", "Apricot|8"}));
    EXPECT_EQ(rows.last(), "Tomato|2");
    EXPECT_TRUE(r.out.contains(u"Fruit → islemci: 37 model")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"atlanan sütunlar: Fiber, Fat, Protien, Vit A")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"37 model eklendi")) << r.out.toStdString();
}

// With no --tablo, the old file's EKRAN table is matched to the catalogue's ekran table ignoring
// case, and its Parca and fiyat columns are found by name. Catalogue tables the old file lacks
// keep what they had.
TEST_F(Jet, WithoutAMappingTheCatalogueTablesAreFoundByNameIgnoringCase) {
    writeFile(path("eski.mdb"), fruitAsCatalogue());
    const Outcome r = runTool({"import-mdb", path("eski.mdb"), db});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(shown(rowsOf(db, "ekran")).mid(0, 2), QStringList({"Apple|12", "Apricot|8"}));
    // ekran was empty before, so its row count is exactly the file's 37.
    EXPECT_EQ(rowsOf(db, "ekran").size(), 37);
    EXPECT_EQ(shown(rowsOf(db, "islemci")), QStringList({"Mevcut İşlemci|99.5"}));
    EXPECT_TRUE(r.out.contains(u"EKRAN → ekran: 37 model")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"eski dosyada olmayan tablolar (dokunulmadı): islemci, anakart"))
        << r.out.toStdString();
}

// Category 2 is anakart. A source row without a value must arrive as NULL, not as 0.
TEST_F(Jet, NullPricesStayNull) {
    const Outcome r = runTool({"import-mdb", fixture("fruit.mdb"), db, "--tablo", "Fruit=2", "--parca",
                               "Fruit", "--fiyat", "Vit E"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QList<Row> rows = rowsOf(db, "anakart");
    ASSERT_EQ(rows.size(), 37);
    int nulls = 0;
    for (const Row& row : rows)
        nulls += row.fiyat.isNull();
    // Rows 11, 15, 17, 19, 20, 24, 27, 32 and 35 have no Vit E value.
    EXPECT_EQ(nulls, 9);
    // rows[10] is the eleventh row, the first without a Vit E value; rows[0] has one.
    EXPECT_TRUE(rows[10].fiyat.isNull());
    EXPECT_FALSE(rows[0].fiyat.isNull());
}

// Reads the files directly through JetFile and readMdb, without the tool, taking each number
// column of Table1 in turn as the price. The row "abcdefg" must carry the listed value, and the
// other row 0 in every column.
TEST(JetValues, EveryNumberTypeGivesItsExactValueInJet3AndJet4) {
    const struct {
        const char* column;
        double value;
    } cases[] = {{"C", 2}, {"D", 222}, {"E", 333333333}, {"F", 444.555}, {"H", 3.5}};
    for (const char* file : {"V1997_jet3.mdb", "V2003_types.mdb"}) {
        const JetFile jet = JetFile::open(fixture(QString::fromLatin1(file)));
        // The version must be 3 for the file whose name contains "jet3" and 4 for the other.
        EXPECT_EQ(jet.version(), QString::fromLatin1(file).contains(u"jet3") ? 3 : 4);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(file) + " " + c.column);
            MdbImportOptions options;
            options.tables = {{QStringLiteral("Table1"), 1}};
            options.parca = QStringLiteral("A");
            options.fiyat = QString::fromLatin1(c.column);
            const MdbImport import = readMdb(jet, options);
            ASSERT_EQ(import.tables.size(), 1);
            QList<MdbModel> models = import.tables[0].models;
            ASSERT_EQ(models.size(), 2);
            // The two models may come in either order, so they are swapped until "abcdefg" is
            // first.
            if (models[0].parca != u"abcdefg") std::swap(models[0], models[1]);
            EXPECT_EQ(models[0].parca, u"abcdefg");
            EXPECT_EQ(models[0].fiyat, c.value);
            EXPECT_EQ(models[1].fiyat, 0.0);
        }
    }
    // The Currency's own text is its scaled whole number, to the last digit.
    const JetFile jet = JetFile::open(fixture(QStringLiteral("V2003_types.mdb")));
    // The eighth column is checked to be the Currency before its texts are read. rows() with {7}
    // yields one value per row, taken from that column.
    const QList<JetColumn> columns = jet.columns(QStringLiteral("Table1"));
    ASSERT_EQ(columns[7].type, JetType::Currency);
    QStringList texts;
    for (const QList<JetValue>& row : jet.rows(QStringLiteral("Table1"), {7}))
        texts << row[0].text;
    // Sorting makes the comparison independent of row order.
    texts.sort();
    EXPECT_EQ(texts, QStringList({"0.0000", "3.5000"}));
}

TEST_F(Jet, Jet3TextIsReadInTheCodePageChosenAndJet4TextAsUnicode) {
    // In the Jet 3 file "hijklmnop" becomes the bytes FD F0 DE "klmnop": ığŞ in Windows-1254, ýðÞ in
    // Windows-1252. In the Jet 4 file, where it is stored as UCS-2, "hi" becomes ığ (U+0131 U+011F),
    // whatever the code page.
    QByteArray jet3 = readFile(fixture(QStringLiteral("V1997_jet3.mdb")));
    // Exactly one match is required so the replacement changes a single cell. Nine new bytes take
    // the place of nine old ones, keeping the file's layout.
    ASSERT_EQ(jet3.count("hijklmnop"), 1);
    jet3.replace("hijklmnop", "\xFD\xF0\xDEklmnop");
    writeFile(path("tr3.mdb"), jet3);
    QByteArray jet4 = readFile(fixture(QStringLiteral("V2003_types.mdb")));
    // The letters h, i, j and k as stored, two bytes each. Only the first two are swapped, so the
    // eight bytes stay eight.
    const QByteArray ucs2("h\0i\0j\0k\0", 8);
    ASSERT_EQ(jet4.count(ucs2), 1);
    jet4.replace(ucs2, QByteArray("\x31\x01\x1F\x01j\0k\0", 8));
    writeFile(path("tr4.mdb"), jet4);
    // Without --kodsayfasi the Jet 3 text reads as Windows-1254, and ISO-8859-9 gives the same
    // letters for these bytes. The Jet 4 file gives the same text whatever code page is named.
    const struct {
        const char* file;
        QStringList options;
        QString expected;
    } cases[] = {
        {"tr3.mdb", {}, QStringLiteral("ığŞklmnop")},
        {"tr3.mdb", {"--kodsayfasi", "windows-1254"}, QStringLiteral("ığŞklmnop")},
        {"tr3.mdb", {"--kodsayfasi", "windows-1252"}, QStringLiteral("ýðÞklmnop")},
        {"tr3.mdb", {"--kodsayfasi=ISO-8859-9"}, QStringLiteral("ığŞklmnop")},
        {"tr4.mdb", {}, QStringLiteral("ığjklmnop")},
        {"tr4.mdb", {"--kodsayfasi", "windows-1252"}, QStringLiteral("ığjklmnop")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((QString::fromLatin1(c.file) + u' ' + c.options.join(u' ')).toStdString());
        testing_support::makeCatalogue(db, {});
        const Outcome r = runTool(QStringList{"import-mdb", path(QString::fromLatin1(c.file)), db, "--tablo",
                                              "Table1=ses", "--parca", "B", "--fiyat", "E"} +
                                  c.options);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // Column E of that row holds 333333333, as JetValues checks, so the row is found by its
        // model and price together.
        EXPECT_TRUE(shown(rowsOf(db, "ses")).contains(c.expected + QStringLiteral("|333333333")))
            << shown(rowsOf(db, "ses")).join(u' ').toStdString();
    }
    // An unknown code page is a usage error with exit code 2, and the catalogue written by the
    // last case stays byte for byte.
    const QByteArray before = readFile(db);
    const Outcome r = runTool({"import-mdb", path("tr3.mdb"), db, "--kodsayfasi", "klingon-1"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(u"Bilinmeyen kod sayfası: 'klingon-1'")) << r.err.toStdString();
    EXPECT_EQ(readFile(db), before);
}

TEST_F(Jet, AFailedImportNamesTheFileAndLeavesTheCatalogueByteForByte) {
    const QByteArray fruit = readFile(fixture(QStringLiteral("fruit.mdb")));
    QByteArray ace = readFile(fixture(QStringLiteral("V2003_types.mdb")));
    // The header text at offset 4 is overwritten fifteen bytes for fifteen, so the file presents
    // itself as an ACE database and must be refused as ACCDB.
    ace.replace(4, 15, "Standard ACE DB");
    ace[0x14] = 3;
    // Three 4096-byte blocks filled from a fixed formula, so every run sees the same bytes.
    QByteArray random(3 * 4096, Qt::Uninitialized);
    for (qsizetype i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    writeFile(path("empty.mdb"), {});
    writeFile(path("random.mdb"), random);
    // Two truncations of fruit.mdb. The 100000 bytes end inside a 4096-byte block (24 whole blocks
    // and part of one) and are reported as cut short. The 40 × 4096 = 163840 bytes end on a block
    // boundary and are reported as a damaged file.
    writeFile(path("short.mdb"), fruit.left(100000));
    writeFile(path("cut.mdb"), fruit.left(40 * 4096));
    writeFile(path("ace.mdb"), ace);
    // A folder bearing a database's name.
    QDir(dir.path()).mkdir(QStringLiteral("klasor.mdb"));
    const QStringList fruitMapping = {"--tablo", "Fruit=1", "--parca", "Fruit", "--fiyat", "Sugar"};

    // Each case gives the file, the options and a part of the message. In the "Fruit Salad" case
    // the Fruit mapping alone would import, yet the bad price in the first table refuses the whole
    // run.
    const struct {
        QString file;
        QStringList options;
        QString message;
    } cases[] = {
        {path("empty.mdb"), {}, "boş bir dosya"},
        {path("random.mdb"), {}, "bir Jet veritabanı (.mdb) dosyası değil"},
        {path("short.mdb"), fruitMapping, "dosya eksik"},
        {path("cut.mdb"), fruitMapping, "bozuk bir Jet dosyası"},
        {path("ace.mdb"), {}, "ACCDB"},
        {path("klasor.mdb"), {}, "bir klasör"},
        {path("yok.mdb"), {}, "bulunamadı"},
        {fixture("fruit.mdb"), {}, "katalog tablolarından (islemci … guc) hiçbiri yok"},
        {fixture("fruit.mdb"), {"--tablo", "Elma=1"}, "'Elma' tablosu yok"},
        {fixture("fruit.mdb"),
         {"--tablo", "Fruit=1", "--parca", "Fruit", "--fiyat", "Şeker"},
         "'Şeker' sütunu yok"},
        {fixture("fruit.mdb"),
         {"--tablo", "Fruit Salad=1", "--tablo", "Fruit=2", "--parca", "Fruit", "--fiyat", "Fruit"},
         "'Fruit Salad' tablosunda 1. satırdaki fiyat geçerli bir sayı değil: 'Apple'"},
        {fixture("V2000_numeric.mdb"),
         {"--tablo", "test=1", "--parca", "col1", "--fiyat", "col6"},
         "'test' tablosunda 1. satırdaki fiyat eksi bir sayı: '-1'"},
        {fixture("V2003_types.mdb"),
         {"--tablo", "Table1=1", "--parca", "A", "--fiyat", "G"},
         "'G' sütunu metin ya da sayı değil"},
    };
    // One snapshot is taken before all cases. Every refusal must leave the catalogue unchanged,
    // exit with code 1, print nothing on standard output and name the file with the platform's
    // separators.
    const QByteArray before = readFile(db);
    for (const auto& c : cases) {
        SCOPED_TRACE((c.file + u' ' + c.options.join(u' ')).toStdString());
        const Outcome r = runTool(QStringList{"import-mdb", c.file, db} + c.options);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QDir::toNativeSeparators(c.file))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(readFile(db), before);
    }
}

TEST_F(Jet, ACatalogueThatCannotTakeTheModelsIsLeftAsItWas) {
    // The old file reads well; the catalogue lacks the second table the models go to.
    testing_support::makeCatalogue(db, {{1, {{QStringLiteral("Mevcut İşlemci"), 99.5}}}},
                                   QStringLiteral("zq_mev"), {2});
    const QByteArray before = readFile(db);
    // The snapshot is taken after this catalogue is made. islemci exists, yet because anakart is
    // missing, nothing may be written to either table, and the error names the missing one.
    const Outcome r = runTool({"import-mdb", fixture("fruit.mdb"), db, "--tablo", "Fruit=1", "--tablo",
                               "Fruit=2", "--parca", "Fruit", "--fiyat", "Sugar"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u"anakart")) << r.err.toStdString();
    EXPECT_EQ(readFile(db), before);
}

TEST(JetCommandLine, HelpSaysNoPasswordIsNeededAndOptionsAreChecked) {
    const Outcome help = runTool({"--help"});
    EXPECT_TRUE(help.out.contains(u"import-mdb ESKI.mdb [DOSYA]"));
    EXPECT_TRUE(help.out.contains(u"Jet 4 dosyasının\n      veritabanı parolası sorulmaz, gerekmez"))
        << help.out.toStdString();
    // Every refusal here is a usage error with exit code 2, so a.mdb need not exist. "20" lies
    // outside the nineteen categories and "ekranlar" is no category name. --tablo is read in both
    // its spaced and its "=" form, and --fiyat is refused with any other command.
    const struct {
        QStringList args;
        QString message;
    } cases[] = {
        {{"import-mdb", "a.mdb", "--tablo", "Fruit"}, "--tablo için KAYNAK=KATEGORI bekleniyordu"},
        {{"import-mdb", "a.mdb", "--tablo", "Fruit=20"}, "'Fruit=20' verildi"},
        {{"import-mdb", "a.mdb", "--tablo=Fruit=ekranlar"}, "'Fruit=ekranlar' verildi"},
        {{"import-mdb", "a.mdb", "--parca"}, "--parca seçeneğinden sonra bir değer bekleniyordu"},
        {{"import-mdb"}, "Kullanım: teklifo-katalog import-mdb ESKI.mdb"},
        {{"import-mdb", "a.mdb", "Data.mdb", "fazla"}, "Kullanım: teklifo-katalog import-mdb"},
        {{"import-mdb", "a.mdb", "--uzerine-yaz"}, "--uzerine-yaz yalnız init ve demo"},
        {{"export", "hepsi", "x.csv", "--fiyat", "F"}, "yalnız import-mdb komutuyla"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Outcome r = runTool(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
}

TEST_F(Jet, DamagedFilesTheFuzzerFoundAreReadOrRefusedByName) {
    // Damaged property blocks of the object table sent the library's own catalogue reading into
    // an endless loop; the tables themselves read well.
    const Outcome r = runTool({"import-mdb", fixture("found/property-loop.mdb"), db, "--tablo", "test=1",
                               "--parca", "col1", "--fiyat", "col2"});
    // The first file must import column col1 and col2 of table test into islemci after the
    // existing model.
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(shown(rowsOf(db, "islemci")), QStringList({"Mevcut İşlemci|99.5", "some data|1"}));

    // A table without a usage map made the library read through a null pointer.
    const QString damaged = fixture("found/no-usage-map.mdb");
    const JetFile file = JetFile::open(damaged);
    QStringList refused;
    // Each table is read in turn, and rows() is called only to see whether it throws. A table may
    // read or be refused, but a refusal must be a FileError naming the file, and Table1 must be
    // among those refused.
    for (const QString& table : file.tables()) {
        try {
            file.rows(table);
        } catch (const FileError& e) {
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(damaged))) << e.message().toStdString();
            refused << table;
        }
    }
    EXPECT_TRUE(refused.contains(u"Table1")) << refused.join(u' ').toStdString();
}
