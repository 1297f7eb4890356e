// "Sistemi Yazdır" in the running program on a machine without a printer: the 48 labels of the page
// take the texts of the quotation and the company dialog unchanged, the user is told that there is
// no printer, a second press while a page is produced is refused, and the texts land where the
// layout puts them.
#include "app/Startup.h"
#include "app/Unit1.h"
#include "catalogue/Archive.h"
#include "catalogue/PgEngine.h"
#include "dialogs/PrintAyar.h"
#include "dialogs/cevir.h"
#include "report/QuotationCopy.h"
#include "report/print.h"
#include "support/Fixtures.h"
#include "support/PgServer.h"
#include "toolkit/Controls.h"
#include "tools/katalog/CommandLine.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>

using namespace teklifo;
using namespace testing_support;

namespace {

// One word as pdftotext sees it, in millimetres from the paper's top-left corner.
struct Word {
    QString text;
    QRectF box;
    int line;
};

std::vector<Word> pdfWords(const QString& pdf) {
    QProcess tool;
    tool.start("pdftotext", {"-bbox-layout", pdf, "-"});
    EXPECT_TRUE(tool.waitForFinished(-1));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    constexpr double mmPerPt = 25.4 / 72;
    std::vector<Word> words;
    QXmlStreamReader xml(tool.readAllStandardOutput());
    int line = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("line")) {
            ++line;
        } else if (xml.name() == QLatin1String("word")) {
            const auto at = [&](const char* key) { return xml.attributes().value(key).toDouble() * mmPerPt; };
            const QRectF box(QPointF(at("xMin"), at("yMin")), QPointF(at("xMax"), at("yMax")));
            words.push_back({xml.readElementText(), box, line});
        }
    }
    return words;
}

// The boxes of every place where the words of text follow one another on one line.
std::vector<QRectF> find(const std::vector<Word>& words, const QString& text) {
    const QStringList parts = text.split(' ', Qt::SkipEmptyParts);
    std::vector<QRectF> found;
    for (std::size_t i = 0; i + parts.size() <= words.size(); ++i) {
        QRectF box;
        bool match = true;
        for (qsizetype k = 0; k < parts.size() && match; ++k) {
            const Word& word = words[i + std::size_t(k)];
            match = word.text == parts[k] && word.line == words[i].line;
            box = box.isNull() ? word.box : box.united(word.box);
        }
        if (match) found.push_back(box);
    }
    return found;
}

QString runTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    EXPECT_TRUE(tool.waitForFinished(-1));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

class Printout : public ::testing::Test {
protected:
    // No CUPS server to ask: the machine has no printer, whatever this one is set up with.
    static void SetUpTestSuite() {
        qputenv("CUPS_SERVER", QByteArray(QDir::tempPath().toUtf8() + "/teklifo-yazicisiz/yok.sock"));
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
    }

    void SetUp() override {
        setCompanyFileName(companyDir.filePath("PcFirma.ssd"));
        makeCatalogue(work.file("Data.mdb"),
                      {{1, {{"Intel Core i5", 100}}}, {2, {{"Asus P5", 0}}}, {7, {{"Samsung 19\"", 250}}}});
        program = std::make_unique<RunningProgram>();
        form = Form1();
        page = FrmPrint();
        QObject::connect(page->QuickRep1(), &Report::printingStarted, [this] { ++pagesStarted; });
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form; }));
        runIdle();
    }
    void TearDown() override {
        program.reset();
        setCompanyFileName({});
    }

    // Picks the first model of a row from its drop-down list.
    void pick(int row) { pickEntryWithMouse(form->ComboBox(row), 0); }

    // Converts the total into TL at the rate dialog's first rate.
    void convert() {
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<TFrmCevir*>(QApplication::activeModalWidget()))
                dialog->Button1->click();
        });
        form->BtnCevir->click();
        runIdle();
    }

    // Presses "Sistemi Yazdır" and returns the boxes it showed.
    QList<SeenBox> print() {
        MessageBoxWatcher boxes;
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        return boxes.seen();
    }

    void typeCompany(const QStringList& fields) {
        for (int n = 1; n <= TFrmPrintAyar::FieldCount; ++n)
            FrmPrintAyar()->Edit(n)->setText(fields[n - 1]);
    }

    QString label(const QString& name) const {
        QObject* object = page->findChild<QObject*>(name);
        EXPECT_NE(object, nullptr) << name.toStdString();
        return object ? object->property("text").toString() : QString();
    }

    // What the 48 labels show, by name.
    std::map<QString, QString> labels() const {
        std::map<QString, QString> texts;
        for (const char* name : {"LabelF", "LabelF1", "LabelF2", "LabelF3", "LabelF4", "LabelF5",
                                 "LabelYetkili", "LabelToplam", "LabelToplam2", "LabelToplam3"})
            texts[name] = label(name);
        for (int n = 1; n <= 19; ++n) {
            texts[QString("Label%1").arg(n)] = label(QString("Label%1").arg(n));
            texts[QString("Label%1_").arg(n)] = label(QString("Label%1_").arg(n));
        }
        return texts;
    }

    // The 48 texts of an empty configuration with the given company.
    static std::map<QString, QString> emptyPage(const QStringList& company) {
        std::map<QString, QString> texts = {{"LabelF", company[0]},       {"LabelF1", company[0]},
                                            {"LabelF2", company[1]},      {"LabelF3", company[2]},
                                            {"LabelF4", company[3]},      {"LabelF5", company[4]},
                                            {"LabelYetkili", company[5]}, {"LabelToplam", "0 $"},
                                            {"LabelToplam2", "0 $"},      {"LabelToplam3", "0"}};
        for (int n = 1; n <= 19; ++n) {
            texts[QString("Label%1").arg(n)] = "-";
            texts[QString("Label%1_").arg(n)] = "0";
        }
        return texts;
    }

    // The one box of a press without a printer; the quotation is kept all the same, and its PDF
    // copy (returned) is the page.
    QString expectNoPrinterWarning(const QList<SeenBox>& boxes) {
        EXPECT_EQ(boxes.size(), 1);
        if (boxes.size() != 1) return {};
        EXPECT_EQ(boxes[0].title, "Dikkat !");
        const QString lead = "Varsayılan yazıcı bulunamadı.\nTeklif PDF olarak kaydedildi: ";
        EXPECT_TRUE(boxes[0].text.startsWith(lead)) << boxes[0].text.toStdString();
        EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
        EXPECT_EQ(boxes[0].buttons, QStringList{"TAMAM"});
        const QString pdf = boxes[0].text.mid(lead.size());
        const QString number = QFileInfo(pdf).completeBaseName();
        EXPECT_EQ(pdf, QDir(work.path()).filePath("Teklifler/" + number + ".pdf"));
        EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{4}$").match(number).hasMatch()) << number.toStdString();
        EXPECT_TRUE(QFileInfo(pdf).isFile());
        return pdf;
    }

    TempWorkDir work;
    QTemporaryDir companyDir;
    QTemporaryDir output;
    std::unique_ptr<RunningProgram> program;
    TForm1* form = nullptr;
    TFrmPrint* page = nullptr;
    int pagesStarted = 0;
};

const QStringList kPresets = {"Ornek Bilgisayar", "Deneme Mah. 1323 Sok. No 15 Muratpaşa / ANTALYA",
                              "242 - 222 22 22",  "Muratpaşa Vergi D.",
                              "12345678901",      "Deniz Yılmaz"};

TEST_F(Printout, NothingChosenFillsThePageWithTheEmptyTextsAndSaysThereIsNoPrinter) {
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull());
    const QList<SeenBox> boxes = print();
    expectNoPrinterWarning(boxes);
    EXPECT_EQ(labels(), emptyPage(kPresets));
    EXPECT_EQ(pagesStarted, 0) << "no page is produced without a printer";
}

TEST_F(Printout, CopiesTheQuotationUnchangedAndEachPressCopiesAfresh) {
    pick(1); // Intel Core i5, 100
    pick(2); // Asus P5 costs nothing: its row reads as not chosen
    pick(7); // Samsung 19", 250
    form->ComboBox(7)->setEditText("Samsung 19\" (ikinci el)"); // typed over: printed as shown
    runIdle();
    convert();
    const QStringList company = {"Deniz Bilgisayar", "  Kışla Cad. 4 / İZMİR", "", "Konak V.D.", "TR-0042 ",
                                 "Ayşe Kaya"};
    typeCompany(company);

    expectNoPrinterWarning(print());
    std::map<QString, QString> expected = emptyPage(company);
    expected["Label1"] = "Intel Core i5";
    expected["Label1_"] = "100";
    expected["Label7"] = "Samsung 19\" (ikinci el)";
    expected["Label7_"] = "250";
    expected["LabelToplam"] = "350 $";
    expected["LabelToplam2"] = "413 $";
    expected["LabelToplam3"] = "611.240.000  TL";
    EXPECT_EQ(labels(), expected);

    // The page as it would go to paper: the texts stand at their anchors (paper millimetres: the
    // band's place plus the position in the band).
    const QString pdf = output.filePath("teklif.pdf");
    ASSERT_TRUE(page->renderToPdf(pdf));
    const std::vector<Word> words = pdfWords(pdf);
    constexpr double tolerance = 0.3;
    const std::vector<QRectF> name = find(words, "Deniz Bilgisayar");
    ASSERT_EQ(name.size(), 2u) << "large in the frame and again in the company block";
    EXPECT_NEAR(name[0].center().x(), 10 + 96.71, tolerance);
    EXPECT_NEAR(name[1].left(), 10 + 46.83, tolerance);
    EXPECT_NEAR(name[1].top(), 10 + 33.60, tolerance);
    const std::vector<QRectF> model = find(words, "Intel Core i5");
    ASSERT_EQ(model.size(), 1u);
    EXPECT_NEAR(model[0].left(), 10 + 46.57, tolerance);
    EXPECT_NEAR(model[0].top(), 86.99 + 1.32, tolerance);
    const std::vector<QRectF> price = find(words, "250");
    ASSERT_EQ(price.size(), 1u);
    EXPECT_NEAR(price[0].right(), 10 + 171.98, tolerance);
    EXPECT_NEAR(price[0].top(), 86.99 + 6 * 6.35 + 1.32, tolerance);
    const std::vector<QRectF> converted = find(words, "611.240.000 TL");
    ASSERT_EQ(converted.size(), 1u);
    EXPECT_NEAR(converted[0].right(), 10 + 176.21, tolerance);
    EXPECT_NEAR(converted[0].top(), 86.99 + 138.91, tolerance);
    EXPECT_EQ(find(words, "Konak V.D.").size(), 1u);
    EXPECT_EQ(find(words, "Ayşe Kaya").size(), 1u);

    // Another configuration and company: nothing of the previous press remains.
    form->Btn(1)->click();
    runIdle();
    typeCompany(kPresets);
    expectNoPrinterWarning(print());
    expected = emptyPage(kPresets);
    expected["Label7"] = "Samsung 19\" (ikinci el)";
    expected["Label7_"] = "250";
    expected["LabelToplam"] = "250 $";
    expected["LabelToplam2"] = "295 $";
    EXPECT_EQ(labels(), expected);
    EXPECT_EQ(pagesStarted, 1) << "only the PDF above";
}

TEST_F(Printout, ASecondPressWhileAPageIsProducedChangesNothing) {
    pick(1);
    typeCompany(kPresets);
    print();
    const std::map<QString, QString> before = labels();
    ASSERT_EQ(before.at("Label1"), "Intel Core i5");

    std::optional<std::map<QString, QString>> meanwhile;
    QList<SeenBox> boxesMeanwhile;
    QObject::connect(page->QuickRep1(), &Report::printingStarted, [&] {
        if (meanwhile) return;
        form->Btn(1)->click();
        FrmPrintAyar()->Edit(1)->setText("Yeni Firma");
        runIdle();
        boxesMeanwhile = print();
        meanwhile = labels();
    });
    const QString pdf = output.filePath("ilk.pdf");
    ASSERT_TRUE(page->renderToPdf(pdf));
    ASSERT_TRUE(meanwhile.has_value());
    EXPECT_TRUE(boxesMeanwhile.isEmpty()) << "refused without a word";
    EXPECT_EQ(*meanwhile, before);
    const std::vector<Word> words = pdfWords(pdf);
    EXPECT_EQ(find(words, "Intel Core i5").size(), 1u);
    EXPECT_EQ(find(words, "Ornek Bilgisayar").size(), 2u);
    EXPECT_TRUE(find(words, "Yeni Firma").empty());

    // Once the page is out, the next press takes the new state.
    expectNoPrinterWarning(print());
    EXPECT_EQ(label("LabelF"), "Yeni Firma");
    EXPECT_EQ(label("Label1"), "-");
}

// The copy kept at printing: the page itself, with its fonts and Turkish letters, its number and
// date as title, and the same page again when rendered later from the archive.
TEST_F(Printout, TheKeptPdfIsThePageAndTheArchiveGivesItBackTheSame) {
    pick(1);
    pick(7);
    convert();
    typeCompany({"Işık Bilgisayar", "Kışla Cad. 4 / İZMİR", "232 - 111", "Konak V.D.", "0042", "Ayşe Öğüt"});
    const Quotation shown = form->quotation();
    const QString pdf = expectNoPrinterWarning(print());
    ASSERT_FALSE(pdf.isEmpty());
    const QString number = QFileInfo(pdf).completeBaseName();

    const Connection db = secondConnection(work.file("Data.mdb"));
    const std::optional<KeptQuotation> kept = Archive(db).find(number);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->quotation, shown) << "the page's whole content";
    EXPECT_EQ(kept->quotation.rate, "1480000") << "the rate of the conversion";
    EXPECT_EQ(kept->computer, Archive::computerName());
    EXPECT_LE(qAbs(kept->time.secsTo(QDateTime::currentDateTime())), 60);

    const QString info = runTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Teklif " + number + " - " +
                                                 kept->time.toString("dd\\.MM\\.yyyy HH:mm") + "\n")))
        << info.toStdString();
    const QStringList fonts = runTool("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& font : fonts)
        EXPECT_TRUE(
            QRegularExpression("\\s+yes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$").match(font).hasMatch())
            << "embedded: " << font.toStdString();
    const QString text = runTool("pdftotext", {pdf, "-"});
    for (const char* piece :
         {"Işık Bilgisayar", "Kışla Cad. 4 / İZMİR", "Ayşe Öğüt", "İşlemci", "Güç Kaynağı", "Monitör",
          "Intel Core i5", "Samsung 19\"", "MARKA / SİSTEM", "611.240.000"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << piece;

    // Later, from the archive alone, on a page of its own.
    TFrmPrint later;
    const QString again = output.filePath("yeniden.pdf");
    writeQuotationPdf(later, *kept, again);
    // Every text at its place, and the title; only the moment of rendering differs.
    const auto placed = [](const QString& file) {
        return runTool("pdftotext", {"-bbox", file, "-"})
            .remove(QRegularExpression("<meta name=\"CreationDate\"[^>]*>"));
    };
    EXPECT_EQ(placed(again), placed(pdf));
    const std::vector<Word> words = pdfWords(again);
    EXPECT_EQ(find(words, "Işık Bilgisayar").size(), 2u);
}

TEST_F(Printout, EachPressKeepsItsQuotationUnderTheNextNumber) {
    const QString first = QFileInfo(expectNoPrinterWarning(print())).completeBaseName();
    pick(1);
    const QString second = QFileInfo(expectNoPrinterWarning(print())).completeBaseName();
    EXPECT_EQ(second, Archive::numberOf(QDate::currentDate().year(), first.section('-', 1).toInt() + 1));
    const Connection db = secondConnection(work.file("Data.mdb"));
    EXPECT_EQ(Archive(db).find(second)->quotation.row(1).model, "Intel Core i5");
    EXPECT_EQ(Archive(db).find(first)->quotation.row(1).model, "");
}

// A quotation that can't be kept costs nothing of the page: the labels are set as always, and the
// one box says why it was not kept.
TEST_F(Printout, AFailureToKeepIsSaidInTheOneBoxAndThePageIsUnaffected) {
    execOnCatalogue(work.file("Data.mdb"), "CREATE TABLE teklifler (eski TEXT)");
    execOnCatalogue(work.file("Data.mdb"), "CREATE TABLE teklif_satirlari (eski TEXT)");
    execOnCatalogue(work.file("Data.mdb"), "CREATE TABLE teklif_sayac (eski TEXT)");
    pick(1);
    const QList<SeenBox> boxes = print();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.startsWith("Varsayılan yazıcı bulunamadı.\nTeklif saklanamadı: "))
        << boxes[0].text.toStdString();
    EXPECT_EQ(label("Label1"), "Intel Core i5");
    EXPECT_FALSE(QFileInfo::exists(work.file("Teklifler"))) << "no PDF without a number";

    // The archive is fine, the folder of copies is not: the quotation is kept, the box says so.
    execOnCatalogue(work.file("Data.mdb"), "DROP TABLE teklifler");
    execOnCatalogue(work.file("Data.mdb"), "DROP TABLE teklif_satirlari");
    execOnCatalogue(work.file("Data.mdb"), "DROP TABLE teklif_sayac");
    QFile blocker(work.file("Teklifler"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QList<SeenBox> again = print();
    ASSERT_EQ(again.size(), 1);
    EXPECT_TRUE(
        again[0].text.contains(QRegularExpression("^Varsayılan yazıcı bulunamadı\\.\nTeklif \\d{4}-0001 "
                                                  "numarasıyla saklandı ama PDF kopyası yazılamadı: ")))
        << again[0].text.toStdString();
}

// The shop's sales role may not create tables: the page is filled all the same, and the box
// names the command that makes the archive's tables. Once made, the next press keeps.
TEST(PrintoutOnServer, ARoleThatMayNotCreateTablesAndALostServerCostThePageNothing) {
    if (!PgServer::available()) GTEST_SKIP() << "no PostgreSQL server binaries";
    qputenv("CUPS_SERVER", QByteArray(QDir::tempPath().toUtf8() + "/teklifo-yazicisiz/yok.sock"));
    TempWorkDir work;
    PgServer& server = testServer();
    const QString db = "arsiv_izinsiz";
    server.createDatabase(db);
    QStringList tables;
    for (const PartCategory& c : Categories)
        tables << pgCreateTableSql(QString::fromLatin1(c.table));
    server.psql(tables.join("; ") +
                    "; REVOKE CREATE ON SCHEMA public FROM PUBLIC; GRANT ALL ON ALL TABLES IN "
                    "SCHEMA public TO satis",
                db);
    QFile katalog(work.file("Katalog.ssd"));
    ASSERT_TRUE(katalog.open(QIODevice::WriteOnly));
    katalog.write(
        QString("[Katalog]\r\nSunucu=%1\r\n").arg(server.conninfo(db, "satis") + " password=gizli").toUtf8());
    katalog.close();

    RunningProgram program;
    TForm1* form = Form1();
    runIdle();
    {
        MessageBoxWatcher boxes;
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        ASSERT_EQ(boxes.seen().size(), 1);
        const QString text = boxes.seen()[0].text;
        EXPECT_TRUE(text.startsWith(
            "Varsayılan yazıcı bulunamadı.\nTeklif saklanamadı: Teklif arşivinin tabloları yok "
            "ve oluşturulamadı"))
            << text.toStdString();
        EXPECT_TRUE(text.contains("\"teklifo-katalog init\"")) << text.toStdString();
        EXPECT_FALSE(text.contains("gizli"));
    }
    EXPECT_EQ(FrmPrint()->LabelToplam()->text(), "0 $") << "the page is filled as always";

    QString out, err;
    QTextStream o(&out), e(&err);
    ASSERT_EQ(katalog::run({"init", "--sunucu", server.conninfo(db)}, o, e), 0) << err.toStdString();
    o.flush();
    EXPECT_TRUE(out.contains("teklif arşivinin tabloları eklendi")) << out.toStdString();
    server.psql("GRANT ALL ON ALL TABLES IN SCHEMA public TO satis", db);
    MessageBoxWatcher boxes;
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(boxes.seen()[0].text.contains("Teklif PDF olarak kaydedildi: "))
        << boxes.seen()[0].text.toStdString();

    // A lost server: the page as always, the box says why the quotation was not kept; once the
    // server is back, the next press connects again and keeps.
    server.stop();
    boxes.clear();
    FrmPrintAyar()->Edit(1)->setText("Sunucusuz");
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(boxes.seen()[0].text.startsWith(
        "Varsayılan yazıcı bulunamadı.\nTeklif saklanamadı: Katalog sunucusu"))
        << boxes.seen()[0].text.toStdString();
    EXPECT_EQ(FrmPrint()->LabelF()->text(), "Sunucusuz");
    server.start();
    boxes.clear();
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(
        boxes.seen()[0].text.contains(QRegularExpression("Teklif PDF olarak kaydedildi: .*-0002\\.pdf$")))
        << boxes.seen()[0].text.toStdString();
}

} // namespace
