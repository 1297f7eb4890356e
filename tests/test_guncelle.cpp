// teklifo-katalog guncelle: a category (or all) brought up to a distributor's list, on the file and
// (as test_guncelle_sunucu) on the server: prices changed in place with the catalogue's own texts,
// new models added, missing ones kept or removed, a trial that writes nothing, one transaction.
#include "app/Startup.h"
#include "app/Unit1.h"
#include "catalogue/Query.h"
#include "pricelist/Update.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/Zip.h"
#include "toolkit/Controls.h"
#include "tools/katalog/Katalog.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace teklifo;
using testing_support::CatalogueRows;
using testing_support::Row;
using testing_support::runTool;
using testing_support::writeFile;
using Outcome = testing_support::ToolOutcome;

namespace {

// Builds a fixture path from the TEKLIFO_SOURCE_DIR environment variable. When the variable is
// unset, qEnvironmentVariable returns an empty string, so the path starts at the root folder and
// the lists are not found.
QString fixture(const char* name) {
    return qEnvironmentVariable("TEKLIFO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/pricelists/") +
           QString::fromUtf8(name);
}

class Guncelle : public ::testing::Test {
protected:
    void SetUp() override {
        // Asserting here stops the test before any path is taken from a temporary folder that
        // could not be made.
        ASSERT_TRUE(dir.isValid());
        db = dir.filePath(QStringLiteral("Data.mdb"));
    }
    // The catalogue as the tool is told of it: the file, or the server its Katalog.ssd names.
    // The fixture's list read as one of processors.
    static pricelist::PriceList processorList() {
        // Position 1 ties every row of the list to the processor category, the one `Before` keys
        // as 1 and models() reads as the islemci table.
        pricelist::MapOptions options;
        options.position = 1;
        return pricelist::readPriceList(fixture("liste.xlsx"), {}, options);
    }
    // Off a server, the tool gets the catalogue file's path. On a server, it gets the
    // --sunucu-dosyasi option with the Katalog.ssd path in the same temporary folder.
    QStringList target() const {
        if (!testing_support::onServer()) return {db};
        return {QStringLiteral("--sunucu-dosyasi"), dir.filePath(QStringLiteral("Katalog.ssd"))};
    }
    // The target goes last, after the command and its options, so each test passes only what
    // differs.
    Outcome tool(QStringList args) const { return runTool(args + target()); }
    // Pairs each row's model text with its price, in the order readTable returns the rows, so
    // comparisons check the row order as well as the content.
    QList<std::pair<QString, double>> models(const char* table) const {
        QList<std::pair<QString, double>> out;
        for (const Row& r : testing_support::readTable(db, QString::fromLatin1(table)))
            out.append({r.parca.toString(), r.fiyat.toDouble()});
        return out;
    }
    QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
    QString db;
};

// islemci as a dealer's catalogue holds it: the list's i5 in its own spelling, the AMD at the
// list's price, a model the list lacks; another category the list must not touch.
const CatalogueRows Before = {
    {1, {{"intel core  I5-12400 Kutulu ", 149.9}, {"AMD Ryzen 5 5600 İşlemci", 129.5}, {"Eski Model", 50}}},
    {3, {{"Intel Core i9-14900K", 10}}},
};

} // namespace

TEST_F(Guncelle, PricesChangeInPlaceNewModelsComeAndMissingOnesStay) {
    testing_support::makeCatalogue(db, Before);
    for (const char* list : {"liste.xlsx", "liste.ods"}) {
        SCOPED_TRACE(list);
        // "İşlemci", with its capital dotted I, names the same category as "islemci" and, below,
        // "1". The trial runs once for each fixture format and must report the same lines for
        // both.
        const Outcome trial = tool({"guncelle", "İşlemci", fixture(list), "--dene"});
        ASSERT_EQ(trial.code, 0) << trial.err.toStdString();
        // The i5 is matched although its case and spacing differ, and the report shows the
        // catalogue's own text. The rise from 149.9 to 159.9 is 10 / 149.9 ≈ 6.67 %, printed with
        // a decimal comma as +%6,7.
        EXPECT_TRUE(trial.out.contains(u"islemci  intel core  I5-12400 Kutulu   149,9 → 159,9  +%6,7"))
            << trial.out.toStdString();
        // A list model with no catalogue match is reported as new, together with the list row it
        // came from.
        EXPECT_TRUE(trial.out.contains(u"islemci  Intel Core i9-14900K  1299,5 (yeni, 7. satır)"));
        // The counts are: the i5 changed, the i9 added, the AMD at the same price, and Eski Model
        // not in the list. Nothing is removed because --eksikleri-sil was not given.
        EXPECT_TRUE(
            trial.out.contains(u"Değişen: 1, eklenen: 1, aynı kalan: 1, listede olmayan: 1, silinen: 0"));
        EXPECT_TRUE(trial.out.contains(u"kataloğa hiçbir şey yazılmadı"));
        // After each trial, the first row still holds its old price and no row has been added, so
        // the second format is compared against the same catalogue.
        EXPECT_EQ(models("islemci").at(0).second, 149.9) << "a trial writes nothing";
        EXPECT_EQ(models("islemci").size(), 3);
    }

    const Outcome o = tool({"guncelle", "islemci", fixture("liste.xlsx")});
    ASSERT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_TRUE(o.out.contains(u"Katalog güncellendi")) << o.out.toStdString();
    // The prices change in place under the catalogue's own spelling. Eski Model stays, and the new
    // model is appended after the existing rows.
    const QList<std::pair<QString, double>> after = {{"intel core  I5-12400 Kutulu ", 159.9},
                                                     {"AMD Ryzen 5 5600 İşlemci", 129.5},
                                                     {"Eski Model", 50},
                                                     {"Intel Core i9-14900K", 1299.5}};
    EXPECT_EQ(models("islemci"), after);
    // The ram table holds a model with the same name as the new processor and keeps its price, so
    // the update touched only the chosen category.
    EXPECT_EQ(models("ram"), (QList<std::pair<QString, double>>{{"Intel Core i9-14900K", 10}}));

    // The same list again changes nothing; with --eksikleri-sil the model it lacks goes.
    const Outcome again = tool({"guncelle", "1", fixture("liste.ods"), "--eksikleri-sil"});
    ASSERT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(u"Değişen: 0, eklenen: 0, aynı kalan: 3, listede olmayan: 1, silinen: 1"))
        << again.out.toStdString();
    // after.mid(0, 2) + after.mid(3) drops index 2, Eski Model, which is the only model the list
    // lacks.
    EXPECT_EQ(models("islemci"), after.mid(0, 2) + after.mid(3));
}

TEST_F(Guncelle, EveryCategoryFromOneListWithRateAndMarginAndLargeChangesMarked) {
    testing_support::makeCatalogue(db, Before);
    // Windows-1254, tab separated, in TL: 32,5 TL to the dollar, 10 % margin.
    writeFile(file("hepsi.csv"), "Kategori\t\xDCr\xFCn Ad\xFD\tFiyat (TL)\n"
                                 "i\xFElemci\tAMD Ryzen 5 5600 \xDD\xFElemci\t4.225,00\n"
                                 "Bellek - Ram\tIntel Core i9-14900K\t975\n"
                                 "G\xFC\xE7\tCorsair 650W\t2.925\n");
    // "hepsi" takes each row's category from the list's category column. Worked examples: the AMD
    // at 4.225,00 TL / 32,5 = 130, plus 10 % = 143; the i9 at 975 / 32,5 = 30, giving 33; the
    // Corsair at 2.925 / 32,5 = 90, giving 99.
    const Outcome o = tool({"guncelle", "hepsi", file("hepsi.csv"), "--kur", "32,5", "--kar", "%10"});
    ASSERT_EQ(o.code, 0) << o.err.toStdString();
    // The tool reports the format, encoding and separator it detected, and which column, A, it
    // took the categories from.
    EXPECT_TRUE(o.out.contains(u"CSV, Windows-1254, alanlar arasında sekme")) << o.out.toStdString();
    EXPECT_TRUE(o.out.contains(u"kategori: \"Kategori\" (A)"));
    // The change from 10 to 33 is (33 − 10) / 10 = +230 %, beyond the 50 % limit, so the line
    // carries "!" and the warning below counts it. The AMD's 129,5 → 143 (+10,4 %) is not marked.
    EXPECT_TRUE(o.out.contains(u"ram  Intel Core i9-14900K  10 → 33  +%230,0  !"));
    EXPECT_TRUE(o.out.contains(u"Dikkat: 1 fiyat %50'den fazla değişti"));
    // The AMD and the i9 changed, the Corsair was added, and the islemci table's i5 and Eski Model
    // are absent from the list. The ram table's only model is in the list.
    EXPECT_TRUE(o.out.contains(u"Değişen: 2, eklenen: 1, aynı kalan: 0, listede olmayan: 2, silinen: 0"));
    EXPECT_EQ(models("islemci").at(1), std::make_pair(QStringLiteral("AMD Ryzen 5 5600 İşlemci"), 143.0));
    EXPECT_EQ(models("ram").at(0).second, 33.0);
    // The guc table held no models in Before, so the Corsair is its only row.
    EXPECT_EQ(models("guc"), (QList<std::pair<QString, double>>{{"Corsair 650W", 99.0}}));
}

TEST_F(Guncelle, ABadListChangesNothing) {
    // code is the expected exit code: 1 for a list or file that cannot be used, 2 for a wrong
    // command line.
    struct Case {
        const char* name;
        QByteArray csv;
        QStringList extra;
        int code;
        const char* message;
    };
    const QList<Case> cases = {
        {"bad price",
         "Ürün;Fiyat\nEski Model;60\nYeni;1,2,3\n",
         {},
         1,
         "3. satır, B sütunu (Fiyat): '1,2,3' tek anlamlı bir sayı değil"},
        {"one model twice",
         "Ürün;Fiyat\neski model;60\nYeni;1\nEski  Model;70\n",
         {},
         1,
         "2. ve 4. satırlar aynı modeli adlandırıyor"},
        {"unknown category", "Ürün;Fiyat\nA;1\n", {}, 2, "Bilinmeyen kategori: 'işlemciler'"},
        {"rate of zero", "Ürün;Fiyat\nA;1\n", {"--kur", "0"}, 2, "--kur için sıfırdan büyük bir sayı"},
        {"category column for one category",
         "Ürün;Fiyat\nA;1\n",
         {"--kategori", "A"},
         2,
         "--kategori yalnız guncelle hepsi ile"},
        {"missing list", {}, {}, 1, "Dosya bulunamadı"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The catalogue is rebuilt for each case, so a case that wrote something cannot hide
        // behind the previous one.
        testing_support::makeCatalogue(db, Before);
        const QString list = file("liste.csv");
        // Removing the file first means the "missing list" case, whose csv is empty and is never
        // written, finds no file.
        QFile::remove(list);
        if (!c.csv.isEmpty()) writeFile(list, c.csv);
        const QString category =
            c.code == 2 && QByteArray(c.name) == "unknown category" ? "işlemciler" : "islemci";
        const Outcome o = tool(QStringList{"guncelle", category, list} + c.extra);
        EXPECT_EQ(o.code, c.code);
        EXPECT_TRUE(o.err.contains(QString::fromUtf8(c.message))) << o.err.toStdString();
        // Errors go to the error stream only; a refused run prints nothing to standard output.
        EXPECT_TRUE(o.out.isEmpty()) << o.out.toStdString();
        EXPECT_EQ(models("islemci").size(), 3);
        // Eski Model keeps its 50 although the lists price it at 60 or 70, which shows nothing was
        // written.
        EXPECT_EQ(models("islemci").at(2).second, 50);
    }
    // Called without target() because export is given its file here. --dene is accepted only with
    // guncelle, so using it elsewhere is a usage error with code 2.
    const Outcome o = runTool({"export", "ram", file("x.csv"), db, "--dene"});
    EXPECT_EQ(o.code, 2);
    EXPECT_TRUE(o.err.contains(u"--dene yalnız guncelle komutuyla kullanılır")) << o.err.toStdString();
}

TEST_F(Guncelle, WhatIsAppliedIsWhatWasShownOrNothing) {
    testing_support::makeCatalogue(db, Before);
    const pricelist::PriceList list = processorList();
    const Connection connection = testing_support::secondConnection(db);
    // Compares through a second connection against category position 1. With true, the model the
    // list lacks is counted as Removed; the final rows below, without Eski Model, bear this out.
    const pricelist::PriceUpdate update = pricelist::comparePriceList(connection, list, 1, true);
    EXPECT_EQ(update.count(pricelist::ChangeKind::Changed), 1);
    EXPECT_EQ(update.count(pricelist::ChangeKind::Removed), 1);

    // Another program changes the i5 between the preview and the writing: nothing is written.
    testing_support::execOnCatalogue(db, "UPDATE islemci SET FIYAT = 155 WHERE PARCA LIKE 'intel%'");
    try {
        // The update was computed from the i5 at 149.9; with 155 now stored, applyPriceUpdate
        // throws an Error. None of its rows are written: not the i9 and not the removal either.
        pricelist::applyPriceUpdate(connection, update);
        ADD_FAILURE() << "applied over another program's change";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(u"başka bir programda değişti")) << e.message().toStdString();
    }
    EXPECT_EQ(models("islemci").size(), 3);
    // The other program's 155 survives the refused write.
    EXPECT_EQ(models("islemci").at(0).second, 155);

    // A fresh comparison takes 155 as its base, so this one applies.
    const pricelist::PriceUpdate fresh = pricelist::comparePriceList(connection, list, 1, true);
    pricelist::applyPriceUpdate(connection, fresh);
    EXPECT_EQ(models("islemci"), (QList<std::pair<QString, double>>{{"intel core  I5-12400 Kutulu ", 159.9},
                                                                    {"AMD Ryzen 5 5600 İşlemci", 129.5},
                                                                    {"Intel Core i9-14900K", 1299.5}}));
}

TEST_F(Guncelle, AnUpdateTellsItsStepsAndOneStoppedAnywhereWritesNothing) {
    testing_support::makeCatalogue(db, Before);
    const pricelist::PriceList list = processorList();
    const Connection connection = testing_support::secondConnection(db);
    // This is the same update as above: one changed price, one new model and one removal.
    const pricelist::PriceUpdate update = pricelist::comparePriceList(connection, list, 1, true);
    const auto before = models("islemci");
    // One change, one new model, one removal: three rows to write. Stopped before the first, after
    // one, and after the last but before the commit.
    for (const int stopAt : {0, 1, 3}) {
        SCOPED_TRACE(stopAt);
        QList<std::pair<qint64, qint64>> steps;
        // Progress is called with the rows written so far and the total of 3, starting at 0;
        // returning false cancels. done < stopAt stops at the report where done equals stopAt:
        // (0,3) for 0, and (3,3) for 3, after the last row but before the commit.
        const Progress progress = [&](qint64 done, qint64 total) {
            steps.append({done, total});
            return done < stopAt;
        };
        EXPECT_THROW(pricelist::applyPriceUpdate(connection, update, progress), Cancelled);
        // There are stopAt + 1 reports because the count starts with the report at 0.
        EXPECT_EQ(steps.size(), stopAt + 1);
        EXPECT_EQ(steps.last(), std::make_pair(qint64(stopAt), qint64(3)));
        // before was read before any attempt; each cancel, wherever it happens, leaves the table
        // exactly as it was.
        EXPECT_EQ(models("islemci"), before);
    }
    QList<qint64> done;
    // A callback that always returns true lets the update commit, and it hears 0 through 3.
    pricelist::applyPriceUpdate(connection, update, [&](qint64 d, qint64) {
        done << d;
        return true;
    });
    EXPECT_EQ(done, (QList<qint64>{0, 1, 2, 3}));
    EXPECT_EQ(models("islemci").size(), 3);
    // The removal leaves three rows, with the added model last.
    EXPECT_EQ(models("islemci").at(2).first, "Intel Core i9-14900K");
}

TEST_F(Guncelle, ImportReadsTheSameFiles) {
    testing_support::makeCatalogue(db, {});
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"eski.csv", "PARCA,FIYAT\nG\xFC\xE7 Kayna\xF0\xFD 350W,\"22,5\"\n"},
        {"sekme.csv", "\xEF\xBB\xBFparca\tfiyat\r\nIşıklı Kasa\t12.5\r\n"},
    };
    for (const auto& c : cases) {
        writeFile(file(c.name), c.bytes);
        // Both files are imported into the category named "güç kaynağı", whose table is guc. The
        // first file is comma separated with a quoted decimal comma, "22,5". The second has
        // lower-case headers, tab separators, CRLF line ends and a decimal point.
        const Outcome o = tool({"import", "güç kaynağı", file(c.name)});
        EXPECT_EQ(o.code, 0) << o.err.toStdString();
    }
    // Rows come back in import order, one from each file.
    EXPECT_EQ(models("guc"),
              (QList<std::pair<QString, double>>{{"Güç Kaynağı 350W", 22.5}, {"Işıklı Kasa", 12.5}}));

    // A sheet: its number cells are prices as they are, its categories as the user writes them.
    testing_support::writeZip(
        file("liste.xlsx"),
        testing_support::minimalXlsx(
            "<row r=\"1\"><c t=\"inlineStr\"><is><t>KATEGORI</t></is></c><c t=\"inlineStr\">"
            "<is><t>PARCA</t></is></c><c t=\"inlineStr\"><is><t>FIYAT</t></is></c></row>"
            "<row r=\"2\"><c t=\"inlineStr\"><is><t>Ekran Kartı</t></is></c><c t=\"inlineStr\">"
            "<is><t>GTX 1650</t></is></c><c><v>149.5</v></c></row>"));
    // "hepsi" takes the category from the KATEGORI column, so "Ekran Kartı" lands in the ekran
    // table. The numeric cell's 149.5 is used as stored.
    const Outcome o = tool({"import", "hepsi", file("liste.xlsx")});
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_EQ(models("ekran"), (QList<std::pair<QString, double>>{{"GTX 1650", 149.5}}));
}

TEST(GuncelleWhileRunning, TheProgramSeesTheNewPricesAtPcHazirla) {
    testing_support::TempWorkDir dir;
    testing_support::makeCatalogue(dir.file(QStringLiteral("Data.mdb")), Before);
    testing_support::RunningProgram program;
    TForm1* form = Form1();
    form->Button1->click(); // into the editor
    // The text searched for differs from the stored model only in letter case, and locate still
    // finds the row.
    ASSERT_TRUE(
        form->Tablo(1)->locate(QStringLiteral("PARCA"), QStringLiteral("INTEL CORE  i5-12400 KUTULU ")));
    EXPECT_DOUBLE_EQ(form->Tablo(1)->fieldValue(QStringLiteral("FIYAT")).toDouble(), 149.9);

    // Without a file named, the tool works on the program's own catalogue, as the program finds it.
    const Outcome o = runTool({"guncelle", "islemci", fixture("liste.xlsx")});
    ASSERT_EQ(o.code, 0) << o.err.toStdString();
    // Pressing the button makes the running program read the catalogue again, so the tool's change
    // shows without a restart.
    form->BitBtn1->click(); // "Pc Hazırla"
    ASSERT_TRUE(
        form->Tablo(1)->locate(QStringLiteral("PARCA"), QStringLiteral("INTEL CORE  i5-12400 KUTULU ")));
    EXPECT_DOUBLE_EQ(form->Tablo(1)->fieldValue(QStringLiteral("FIYAT")).toDouble(), 159.9);
    // findText returns -1 when an item is absent; the model the tool added is now offered in the
    // combo box.
    EXPECT_NE(form->ComboBox(1)->findText(QStringLiteral("Intel Core i9-14900K")), -1);
}
