// The printed page is made from a Quotation value alone: a page with no main window renders any
// such value, refuses a new one while it is printing, and the main window's "Sistemi Yazdır"
// takes the value as the window shows it.
#include "app/Startup.h"
#include "app/Unit1.h"
#include "catalogue/Quotation.h"
#include "dialogs/PrintAyar.h"
#include "dialogs/cevir.h"
#include "report/print.h"
#include "support/Fixtures.h"
#include "toolkit/Controls.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

using namespace teklifo;
using namespace testing_support;

namespace {

// Runs pdftotext in layout mode with "-" as the output file, so the page text comes back on
// standard output. It waits with no time limit. A failed run or a non-zero exit only records a
// failure, so callers still get whatever output there was.
QString pdfText(const QString& pdf) {
    QProcess tool;
    tool.start("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(tool.waitForFinished(-1));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// Looks the child up by object name as a plain QObject and reads its "text" property. A missing
// child records a failure and yields an empty string, so later comparisons fail instead of
// dereferencing null.
QString label(const TFrmPrint& page, const QString& name) {
    QObject* object = page.findChild<QObject*>(name);
    EXPECT_NE(object, nullptr) << name.toStdString();
    return object ? object->property("text").toString() : QString();
}

// Nothing chosen: every row as the main window leaves it after a reset.
Quotation emptyQuotation(const Quotation::Company& company) {
    Quotation q;
    q.company = company;
    // Each row keeps its category's own name, is not chosen, has no model and has the price "0".
    for (const PartCategory& c : Categories)
        q.row(c.position) = {QString::fromUtf16(c.name), false, {}, QStringLiteral("0")};
    q.total = q.totalWithVat = QStringLiteral("0 $");
    q.vatRate = QStringLiteral("18");
    q.convertedTotal = QStringLiteral("0");
    return q;
}

// The six fields are, in order, name, address, telephone, tax office, tax number and
// representative. The third test lists them in this order to fill the print settings edits 1 to 6.
const Quotation::Company kCompany = {
    "Deniz Bilgisayar", "Kışla Cad. 4 / İZMİR", "232 - 111 11 11", "Konak V.D.", "TR-0042", "Ayşe Kaya"};

TEST(QuotationPage, RendersAnyQuotationIntoAPdfWithoutTheMainWindow) {
    // Every widget is checked, so the page below is built and rendered with no TForm1 anywhere in
    // the process.
    for (QWidget* widget : QApplication::allWidgets())
        ASSERT_EQ(qobject_cast<TForm1*>(widget), nullptr) << "no main window in this test";

    Quotation q = emptyQuotation(kCompany);
    // How a row reads on the page: only a chosen row shows its model, even an empty one.
    struct Case {
        int position;
        bool chosen;
        QString model;
        QString price;
        QString printed;
    };
    // Position 3 is chosen with an empty model and prints empty. Position 4 is not chosen, so its
    // model text is ignored and a dash is printed.
    const Case cases[] = {
        {1, true, "Intel Core i5", "100", "Intel Core i5"},
        {7, true, "Samsung 19\" (ikinci el)", "250,5", "Samsung 19\" (ikinci el)"},
        {3, true, "", "12", ""},
        {4, false, "Ekran Kartı ...", "0", "-"},
    };
    for (const Case& c : cases)
        q.row(c.position) = {QString::fromUtf16(category(c.position).name), c.chosen, c.model, c.price};
    q.total = "362,5 $";
    q.totalWithVat = "427,75 $";
    q.convertedTotal = "632.000.000  TL";

    TFrmPrint page;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("teklif.pdf");
    // The overload taking a Quotation fills the page from that value and writes the PDF, returning
    // false on failure.
    ASSERT_TRUE(page.renderToPdf(q, pdf));

    // LabelF (the framed name) and LabelF1 (the company block) both carry the company name.
    const std::map<QString, QString> fixed = {
        {"LabelF", "Deniz Bilgisayar"},      {"LabelF1", "Deniz Bilgisayar"},
        {"LabelF2", "Kışla Cad. 4 / İZMİR"}, {"LabelF3", "232 - 111 11 11"},
        {"LabelF4", "Konak V.D."},           {"LabelF5", "TR-0042"},
        {"LabelYetkili", "Ayşe Kaya"},       {"LabelToplam", "362,5 $"},
        {"LabelToplam2", "427,75 $"},        {"LabelToplam3", "632.000.000  TL"}};
    for (const auto& [name, text] : fixed)
        EXPECT_EQ(label(page, name), text) << name.toStdString();
    for (const PartCategory& c : Categories) {
        const QString n = QString::number(c.position);
        const auto special = std::find_if(std::begin(cases), std::end(cases),
                                          [&](const Case& k) { return k.position == c.position; });
        // Rows not in the cases are still as emptyQuotation left them, so their model label reads
        // "-".
        EXPECT_EQ(label(page, "Label" + n), special == std::end(cases) ? "-" : special->printed)
            << c.position;
        // The price label shows the row's price text unchanged, including "0" for untouched rows
        // and "250,5" with its comma.
        EXPECT_EQ(label(page, "Label" + n + "_"), q.row(c.position).price) << c.position;
    }

    const QString text = pdfText(pdf);
    // The count of 2 relies on the company name appearing once in the frame and once after "Firma
    // Adı".
    EXPECT_EQ(text.count("Deniz Bilgisayar"), 2) << "in the frame and in the company block";
    for (const char* expected : {"Intel Core i5", "Samsung 19\" (ikinci el)", "250,5", "Konak V.D.",
                                 "Ayşe Kaya", "362,5 $", "427,75 $", "632.000.000"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // Counts lines reading a colon, a dash, then "0 $". These are the unchosen rows with a zero
    // price, position 4 among them. Positions 1, 3 and 7 show a model or an empty text with their
    // own prices, so they do not match.
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral(":\\s*-\\s+0\\s+\\$"))), 16) << text.toStdString();
}

TEST(QuotationPage, ANewQuotationWhileThePageIsProducedIsRefused) {
    TFrmPrint page;
    QTemporaryDir dir;
    const Quotation first = emptyQuotation(kCompany);
    Quotation second = emptyQuotation({"Yeni Firma", "", "", "", "", ""});
    second.row(1) = {QString::fromUtf16(category(1).name), true, "AMD Ryzen 5", "199"};
    std::optional<bool> set;
    std::optional<bool> rendered;
    // Runs while the first render is under way. The has_value guard keeps the handler to one pass,
    // since a nested render that got going would emit printingStarted again.
    QObject::connect(page.QuickRep1(), &Report::printingStarted, [&] {
        if (set.has_value()) return;
        set = page.setQuotation(second);
        rendered = page.renderToPdf(second, dir.filePath("ikinci.pdf"));
    });
    const QString pdf = dir.filePath("ilk.pdf");
    // Both nested calls happen inside this call, so set and rendered hold their results once it
    // returns.
    ASSERT_TRUE(page.renderToPdf(first, pdf));
    ASSERT_TRUE(set.has_value());
    EXPECT_FALSE(*set);
    EXPECT_FALSE(*rendered);
    // The labels still hold the first quotation, so the refused setQuotation changed nothing on
    // the page.
    EXPECT_EQ(label(page, "LabelF"), "Deniz Bilgisayar");
    EXPECT_EQ(label(page, "Label1"), "-");
    const QString text = pdfText(pdf);
    EXPECT_FALSE(text.contains("Yeni Firma"));
    EXPECT_FALSE(text.contains("AMD Ryzen 5"));

    // Once the page is out, the next quotation is taken.
    EXPECT_TRUE(page.setQuotation(second));
    EXPECT_EQ(label(page, "LabelF"), "Yeni Firma");
    EXPECT_EQ(label(page, "Label1"), "AMD Ryzen 5");
}

TEST(QuotationPage, TheMainWindowTakesTheQuotationAsItShowsIt) {
    // No CUPS server to ask: the press below must not put a page out of a real printer.
    qputenv("CUPS_SERVER", QByteArray(QDir::tempPath().toUtf8() + "/teklifo-yazicisiz/yok.sock"));
    // PRINTER and LPDEST are cleared so no printer can be chosen from the environment either.
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    TempWorkDir work;
    QTemporaryDir companyDir;
    // The company file name is cleared again at the end of the test, after the program's scope has
    // closed.
    setCompanyFileName(companyDir.filePath("PcFirma.ssd"));
    // Rows 1, 2 and 7 each get one catalogue entry, priced 100, 0 and 250.
    makeCatalogue(work.file("Data.mdb"),
                  {{1, {{"Intel Core i5", 100}}}, {2, {{"Asus P5", 0}}}, {7, {{"Samsung 19\"", 250}}}});
    {
        // The program lives in this inner block so it ends before the company file name is reset
        // below.
        RunningProgram program;
        TForm1* form = Form1();
        form->activateWindow();
        // The window must be active before the mouse picks, so the test waits for activation
        // instead of clicking at once.
        ASSERT_TRUE(QTest::qWaitFor([form] { return QApplication::activeWindow() == form; }));
        runIdle();
        for (int row : {1, 2, 7})
            pickEntryWithMouse(form->ComboBox(row), 0);
        // Overwriting row 7's edit text changes its model text only. The expected row below keeps
        // the catalogue price 250 with the edited name.
        form->ComboBox(7)->setEditText("Samsung 19\" (ikinci el)");
        runIdle();
        // Queued before the click: the modal dialog's own event loop runs this timer, which
        // presses Button1 and closes it. A direct call after click() would never run while the
        // dialog blocks.
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<TFrmCevir*>(QApplication::activeModalWidget()))
                dialog->Button1->click();
        });
        form->BtnCevir->click();
        runIdle();
        const QStringList company = {kCompany.name,      kCompany.address,   kCompany.telephone,
                                     kCompany.taxOffice, kCompany.taxNumber, kCompany.representative};
        // company holds six entries, so this loop needs FieldCount to be at most 6.
        for (int n = 1; n <= TFrmPrintAyar::FieldCount; ++n)
            FrmPrintAyar()->Edit(n)->setText(company[n - 1]);

        Quotation expected = emptyQuotation(kCompany);
        expected.row(1) = {QString::fromUtf16(category(1).name), true, "Intel Core i5", "100"};
        // Asus P5 costs nothing: its row reads as not chosen.
        expected.row(7) = {QString::fromUtf16(category(7).name), true, "Samsung 19\" (ikinci el)", "250"};
        // Worked totals: 100 + 250 = 350, and 350 × 1.18 (vatRate 18) = 413. Then 413 × 1 480 000
        // = 611 240 000, printed with dots and two spaces before TL.
        expected.total = "350 $";
        expected.totalWithVat = "413 $";
        expected.convertedTotal = "611.240.000  TL";
        expected.rate = "1480000"; // the rate dialog's TL rate it was converted at
        const Quotation taken = form->quotation();
        // The company and each row are compared on their own first, so a mismatch names the field
        // or row before the whole-value comparison.
        EXPECT_EQ(taken.company, expected.company);
        for (const PartCategory& c : Categories)
            EXPECT_EQ(taken.row(c.position), expected.row(c.position)) << c.position;
        EXPECT_EQ(taken, expected);

        // The printed page is that value's page.
        MessageBoxWatcher boxes;
        // Button5 is the main window's print button, which fills FrmPrint() from the window's
        // quotation.
        QTest::mouseClick(form->Button5, Qt::LeftButton);
        TFrmPrint alone;
        ASSERT_TRUE(alone.setQuotation(expected));
        int compared = 0;
        // Every named ReportLabel on the printed form must equal its namesake on a page built from
        // the expected value alone. Unnamed labels have no counterpart and are skipped.
        for (const ReportLabel* printed : FrmPrint()->findChildren<ReportLabel*>()) {
            if (printed->objectName().isEmpty()) continue;
            EXPECT_EQ(printed->property("text").toString(), label(alone, printed->objectName()))
                << printed->objectName().toStdString();
            ++compared;
        }
        // 48 labels = 7 company labels + 19 rows × 2 (model and price) + 3 totals.
        EXPECT_EQ(compared, 48);
    }
    setCompanyFileName({});
}

} // namespace
