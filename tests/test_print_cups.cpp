// "Sistemi Yazdır" through a real printing system: a CUPS server whose default printer is a PDF
// printer (as scripts/cups-setup makes it). The page that comes out of the printer carries the
// quotation, every text of the page as it was drawn, Turkish letters included. Without such a
// printer the test is skipped, and fails under CI.
#include "app/Startup.h"
#include "app/Unit1.h"
#include "catalogue/Archive.h"
#include "dialogs/PrintAyar.h"
#include "report/print.h"
#include "support/Fixtures.h"
#include "toolkit/Controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace teklifo;
using namespace testing_support;

namespace {

QString run(const QString& program, const QStringList& arguments, bool* ok = nullptr) {
    QProcess process;
    process.start(program, arguments);
    const bool done = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
                      process.exitCode() == 0;
    if (ok) *ok = done;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The default printer's output folder (the PDF printer scripts/cups-setup makes writes each job,
// as the program sent it, into the user's ~/PDF), or why there is none.
struct PdfPrinter {
    QString folder;
    QString unavailable;
};

PdfPrinter findPdfPrinter() {
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull())
        return {{}, "no default printer: run scripts/cups-setup as root to start CUPS with a PDF printer"};
    bool ok = false;
    const QString device = run("lpstat", {"-v", printer.printerName()}, &ok);
    if (!ok || !device.contains("teklifo-pdf:/"))
        return {{},
                "the default printer " + printer.printerName() +
                    " is not the PDF printer of scripts/cups-setup (" + device.trimmed() +
                    "); run scripts/cups-setup as root"};
    const passwd* user = getpwuid(geteuid());
    if (!user) return {{}, "this user has no home folder"};
    return {QString::fromLocal8Bit(user->pw_dir) + QStringLiteral("/PDF"), {}};
}

bool underCi() {
    const QString ci = qEnvironmentVariable("CI").toLower();
    return !ci.isEmpty() && ci != "false" && ci != "0";
}

// The text of the first PDF in folder, written since `since`, that contains token.
QString waitForPrintedPage(const QString& folder, const QDateTime& since, const QString& token,
                           QString* file) {
    // The printing system hands the job on in the background: allow it a generous minute.
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        for (const QFileInfo& pdf : QDir(folder).entryInfoList({"*.pdf"}, QDir::Files, QDir::Time)) {
            if (pdf.lastModified() < since) break;
            bool ok = false;
            const QString text = run("pdftotext", {"-layout", pdf.filePath(), "-"}, &ok);
            if (ok && text.contains(token)) {
                *file = pdf.filePath();
                return text;
            }
        }
        spin(250);
    }
    return {};
}

TEST(PrintoutOnCups, SistemiYazdirPutsTheQuotationOutOfTheDefaultPrinter) {
    const PdfPrinter printer = findPdfPrinter();
    if (!printer.unavailable.isEmpty()) {
        if (underCi()) FAIL() << "CI must print through CUPS, but " << printer.unavailable.toStdString();
        GTEST_SKIP() << printer.unavailable.toStdString();
    }

    TempWorkDir work;
    QTemporaryDir companyDir;
    setCompanyFileName(companyDir.filePath("PcFirma.ssd"));
    makeCatalogue(work.file("Data.mdb"), {{1, {{"Intel Core i5", 100}}}, {7, {{"Samsung 19\"", 250}}}});
    RunningProgram program;
    TForm1* form = Form1();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([form] { return QApplication::activeWindow() == form; }));
    for (int row : {1, 7})
        pickEntryWithMouse(form->ComboBox(row), 0);
    // A company name no earlier page carries, to tell this page from others in the folder.
    const QString token = "Firma-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    FrmPrintAyar()->Edit(1)->setText(token);

    const QDateTime since = QDateTime::currentDateTime().addSecs(-2);
    MessageBoxWatcher boxes;
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    EXPECT_TRUE(boxes.seen().isEmpty());
    setCompanyFileName({});

    QString file;
    const QString text = waitForPrintedPage(printer.folder, since, token, &file);
    ASSERT_FALSE(text.isEmpty()) << "no page with " << token.toStdString() << " came out into "
                                 << printer.folder.toStdString();

    EXPECT_EQ(text.count(token), 2) << "in the frame and in the company block";
    // Every text of the page comes out as drawn, Turkish letters included.
    int compared = 0;
    for (const QObject* label : FrmPrint()->findChildren<QObject*>()) {
        const QString drawn = label->property("text").toString().simplified();
        if (drawn.isEmpty()) continue;
        ++compared;
        EXPECT_TRUE(text.simplified().contains(drawn))
            << label->objectName().toStdString() << ": " << drawn.toStdString();
    }
    EXPECT_GT(compared, 48);
    for (const char* expected : {"Deneme Mah. 1323 Sok. No 15 Muratpaşa / ANTALYA", "Muratpaşa Vergi D.",
                                 "Deniz Yılmaz", "İşlemci", "Güç Kaynağı", "Intel Core i5", "350 $", "413 $"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral(":\\s*-\\s+0\\s+\\$"))), 17) << text.toStdString();

    const QString info = run("pdfinfo", {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(
        QRegularExpression(QStringLiteral("Page size:\\s+59[45](\\.\\d+)? x 84[12](\\.\\d+)? pts"))))
        << info.toStdString();
    QFile::remove(file);

    // Printed, then kept with its PDF copy, without a word.
    const Connection db = secondConnection(work.file("Data.mdb"));
    const QList<KeptQuotation> kept = Archive(db).list();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].quotation.company.name, token);
    EXPECT_TRUE(QFileInfo(work.file("Teklifler/" + kept[0].number + ".pdf")).isFile());

    // A catalogue that refuses the quotation: the page still comes out, then one box says why it
    // was not kept.
    for (const char* table : {"teklif_satirlari", "teklifler", "teklif_sayac"}) {
        execOnCatalogue(work.file("Data.mdb"), QStringLiteral("DROP TABLE %1").arg(table));
        execOnCatalogue(work.file("Data.mdb"), QStringLiteral("CREATE TABLE %1 (eski TEXT)").arg(table));
    }
    const QString second = token + "-2";
    FrmPrintAyar()->Edit(1)->setText(second);
    boxes.clear();
    QTest::mouseClick(form->Button5, Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Hata");
    EXPECT_TRUE(boxes.seen()[0].text.startsWith("Teklif yazdırıldı ama saklanamadı: "))
        << boxes.seen()[0].text.toStdString();
    EXPECT_FALSE(waitForPrintedPage(printer.folder, since, second, &file).isEmpty()) << "the page came out";
    QFile::remove(file);
}

} // namespace
