// Teklifo Yönetim's pages driven offscreen in their window, on real catalogues in temporary
// folders (or on a server with TEKLIFO_TEST_ENGINE=sunucu): the kept quotations with their search, preview
// and PDF, backups taken and restored, the catalogue's place and counts. Controls are found by object name;
// what is checked is what a person sees.
#include "catalogue/Archive.h"
#include "catalogue/Backup.h"
#include "helpers/WorkerProcess.h"
#include "support/Fixtures.h"
#include "yonetim/BackupsPage.h"
#include "yonetim/MainWindow.h"
#include "yonetim/QuotationsFilter.h"
#include "yonetim/QuotationsModel.h"
#include "yonetim/QuotationsPage.h"
#include "yonetim/Work.h"

#include <QDateEdit>
#include <QDesktopServices>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

using namespace teklifo;
using namespace teklifo::yonetim;
using namespace testing_support;

namespace {

// Builds a test quotation with a fixed company block and one row for each position from 1 to
// CategoryCount. The row at position p takes models[p-1], or an empty model once the list runs
// out, and counts as chosen only when that model is non-empty. A chosen row costs p*100, so
// {"Intel Core i5", "", "Kingston 8 GB"} gives rows 1 and 3 chosen at "100" and "300" and row 2
// unchosen at "0". The total is a fixed text, not a sum of the rows.
Quotation sample(const QStringList& models, const QString& totalWithVat, const QString& converted) {
    Quotation q;
    q.company = {"Deniz Bilgisayar", "Kışla Cad. 4 / İZMİR", "232 - 111 11 11", "Konak V.D.", "TR-0042",
                 "Ayşe Kaya"};
    // Rows are numbered from 1, as q.row() takes them, while models is indexed from 0, hence
    // position - 1.
    for (int position = 1; position <= CategoryCount; ++position) {
        Quotation::Row& row = q.row(position);
        row.category = QStringLiteral("Kategori %1").arg(position);
        row.model = models.value(position - 1);
        row.chosen = !row.model.isEmpty();
        row.price = row.chosen ? QString::number(position * 100) : QStringLiteral("0");
    }
    q.total = "350 $";
    q.vatRate = "18";
    q.totalWithVat = totalWithVat;
    // The converted total is kept exactly as passed. The tests expect "611.240.000  TL", with two
    // spaces, to show with one space. A converted total equal to totalWithVat is expected to show
    // as "-" in the table.
    q.convertedTotal = converted;
    q.rate = "1480000";
    return q;
}

// Catches what the program hands to the desktop to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Makes this object the desktop's handler for file URLs, so opening a local file calls open()
    // and records the URL instead of starting a file manager. The destructor removes the handler,
    // so later code reaches the desktop again. The slot is named by string here, so it must stay
    // among the public slots.
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    // URLs in the order they were handed over; the test checks both the count and the local path.
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

QString cell(const QAbstractItemModel* model, int row, int column) {
    return model->index(row, column).data().toString();
}

// What a poppler tool prints about a file.
QString readTool(const QString& program, const QStringList& arguments) {
    // Runs the tool to the end and returns only its standard output, decoded as UTF-8. A run
    // longer than 60 seconds records a non-fatal failure, and the caller still gets whatever
    // output was read.
    QProcess tool;
    tool.start(program, arguments);
    EXPECT_TRUE(tool.waitForFinished(60000)) << program.toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// Types text key by key, Turkish letters too, as a person would.
void type(QWidget* widget, const QString& text) {
    // Each character is a separate key event with no key code and the character as its text.
    // Letters with no key of their own, such as ı, İ and ş, still arrive as typed text, and a
    // widget that reacts per keystroke reacts once per character.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Waits for the page's work (done on another thread) to end; the wait guards against a hang.
void waitFor(Page* page) {
    // Returns at once when no work is running, because a spy made now would wait a full minute for
    // a workFinished that never comes.
    if (!page->busy()) return;
    QSignalSpy finished(page, &Page::workFinished);
    // An ASSERT inside a void helper only leaves this helper. After a timeout the caller carries
    // on, with the failure recorded.
    ASSERT_TRUE(finished.wait(60000)) << "the page's work did not end";
}

// Each test gets a fresh temporary folder holding a catalogue, and builds its own window through
// showWindow().
class Yonetim : public ::testing::Test {
protected:
    void SetUp() override {
        // Category 1 gets two models and category 3 gets one. So the catalogue page counts 2, 0
        // and 1 in its first three rows and 3 models in all, and the backup status reports 3
        // models.
        makeCatalogue(work.file("Data.mdb"),
                      {{1, {{"Intel Core i5", 100}, {"AMD Ryzen 5", 90}}}, {3, {{"Kingston 8 GB", 20}}}});
    }

    // Searches the whole window by object name, so showWindow() must have run first. A missing
    // control adds a non-fatal failure that names it and returns null, and callers use the pointer
    // directly.
    template <typename T> T* find(const char* name) const {
        T* widget = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // The window as a person has it: shown and active.
    void showWindow() {
        // The new window is built before the old one is destroyed by the reassignment. The size
        // test closes a window and then calls this again.
        window = std::make_unique<MainWindow>();
        window->show();
        window->activateWindow();
        // Shortcuts sent to the window (Ctrl+F, Ctrl+P, Ctrl with a digit) need it active. A
        // window that never becomes active ends the setup here with a failure.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    Page* open(MainWindow::PageIndex index) {
        // Switches pages, then waits for any work the shown page is busy with, so its table and
        // status are filled when the page is returned.
        window->showPage(index);
        Page* page = window->currentPage();
        waitFor(page);
        return page;
    }

    // Declared before window, so the window is destroyed first and the folder it used goes last.
    TempWorkDir work;
    std::unique_ptr<MainWindow> window;
};

TEST_F(Yonetim, QuotationsListedSearchedPreviewedAndSavedAsPdf) {
    {
        // The inner block ends the archive and its connection before the window is built on the
        // same catalogue. Quotations kept in this order are numbered 2026-0001 and 2026-0002.
        const Connection db = secondConnection(work.file("Data.mdb"));
        Archive archive(db);
        archive.keep(sample({"Intel Core i5", "", "Kingston 8 GB"}, "413 $", "611.240.000  TL"),
                     QDateTime(QDate(2026, 3, 14), QTime(10, 22, 5)), "KASA-1");
        archive.keep(sample({"AMD Ryzen 5"}, "118 $", "118 $"), QDateTime(QDate(2026, 3, 15), QTime(9, 0, 0)),
                     "KASA-2");
    }
    showWindow();
    Page* page = open(MainWindow::Quotations);
    auto* table = find<QTableView>("quotations");
    const QAbstractItemModel* rows = table->model();
    // Two rows, newest first: the one kept on 15 March is row 0.
    ASSERT_EQ(rows->rowCount(), 2);
    // Newest first, each column as kept; a total that was not converted shows "-".
    EXPECT_EQ(cell(rows, 0, 0), "2026-0002");
    EXPECT_EQ(cell(rows, 0, 1), "15.03.2026 09:00");
    EXPECT_EQ(cell(rows, 0, 2), "KASA-2");
    // Columns 0, 1 and 2 hold the number, the time without seconds, and the name given at keeping.
    EXPECT_EQ(cell(rows, 0, QuotationsModel::Customer), "") << "no customer given yet";
    EXPECT_EQ(cell(rows, 0, QuotationsModel::Converted), "-");
    EXPECT_EQ(cell(rows, 1, 0), "2026-0001");
    EXPECT_EQ(cell(rows, 1, QuotationsModel::TotalWithVat), "413 $");
    EXPECT_EQ(cell(rows, 1, QuotationsModel::Converted), "611.240.000 TL");
    // Only chosen rows are listed, joined by ", ", so the empty position 2 leaves no gap.
    EXPECT_EQ(cell(rows, 1, QuotationsModel::Models), "Intel Core i5, Kingston 8 GB");
    EXPECT_EQ(rows->headerData(QuotationsModel::Customer, Qt::Horizontal).toString(), "Müşteri");
    EXPECT_EQ(page->status(), "2 teklif");

    // Ctrl+F goes to the search; typing filters by model text and by number.
    auto* search = find<QLineEdit>("search");
    // Focus goes to the table first, so the check shows Ctrl+F moving the focus and not focus that
    // was already in the search.
    table->setFocus();
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(search->hasFocus());
    // The search does not turn ı into i. So "kıngston" matches nothing, while the upper-case
    // "KINGSTON" matches "Kingston 8 GB".
    type(search, "kıngston");
    EXPECT_EQ(rows->rowCount(), 0) << "Turkish dotless ı is not i";
    search->clear();
    type(search, "KINGSTON");
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(cell(rows, 0, 0), "2026-0001");
    search->clear();
    // "0002" shows only 2026-0002, although both numbers contain "000".
    type(search, "0002");
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(cell(rows, 0, 2), "KASA-2");
    search->clear();
    EXPECT_EQ(rows->rowCount(), 2);

    // The selected quotation's page is shown, and another quotation shows another page.
    auto* quotations = static_cast<QuotationsPage*>(page);
    // Row 1 is 2026-0001, because the rows run newest first.
    table->selectRow(1);
    ASSERT_NE(quotations->selected(), nullptr);
    EXPECT_EQ(quotations->selected()->number, "2026-0001");
    EXPECT_EQ(find<QLabel>("previewTitle")->text(), "Önizleme: 2026-0001, 14.03.2026 10:22");
    const QImage first = quotations->previewImage();
    ASSERT_FALSE(first.isNull());
    EXPECT_GT(first.height(), first.width()) << "an A4 page standing";
    // Counts pixels darker than mid-grey (qGray below 128). More than 1000 of them means text was
    // drawn and the page is not blank.
    qsizetype inked = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            inked += qGray(first.pixel(x, y)) < 128;
    EXPECT_GT(inked, 1000) << "nothing printed";
    table->selectRow(0);
    // Selecting row 0, 2026-0002, must give a different rendered page.
    EXPECT_NE(quotations->previewImage(), first);

    // "PDF olarak kaydet…" writes the selected quotation's page where the user chose.
    QString suggested;
    const QString pdf = work.file("cikti/teklif.pdf");
    QDir().mkpath(work.file("cikti"));
    // The chooser stands in for the save dialog. It records the proposed name and returns the
    // test's path, so nothing modal opens.
    quotations->setFileChooser([&](QWidget*, const QString& proposal) {
        suggested = proposal;
        return pdf;
    });
    auto* savePdf = find<QPushButton>("savePdf");
    ASSERT_TRUE(savePdf->isEnabled());
    QTest::mouseClick(savePdf, Qt::LeftButton);
    // Row 0 is the one still selected, so the proposal carries 2026-0002.
    EXPECT_TRUE(suggested.endsWith("2026-0002.pdf")) << suggested.toStdString();
    // With "-" as its output, pdftotext writes the text to standard output. pdfinfo prints the
    // document's details, including its title.
    EXPECT_TRUE(readTool("pdftotext", {pdf, "-"}).contains("AMD Ryzen 5")) << "the page of 2026-0002";
    EXPECT_TRUE(readTool("pdfinfo", {pdf}).contains("2026-0002")) << "its title";
    EXPECT_EQ(page->status(), "PDF kaydedildi: " + QDir::toNativeSeparators(pdf));

    // "Klasörü aç" hands that folder to the file manager.
    OpenedUrls opened;
    QTest::mouseClick(find<QPushButton>("openFolder"), Qt::LeftButton);
    ASSERT_EQ(opened.urls.size(), 1);
    // Compared as absolute paths, because the desktop gets a file URL.
    EXPECT_EQ(opened.urls[0].toLocalFile(), QFileInfo(work.file("cikti")).absoluteFilePath());
}

// Three kept quotations of March 2026, the first with a converted total.
void keepThree(const QString& catalogue) {
    // The connection goes out of scope at return, before callers build the window. Kept in this
    // order, the quotations are numbered 2026-0001 to 2026-0003; the third is from 20 March and
    // has an Intel Core i7 row.
    const Connection db = secondConnection(catalogue);
    Archive archive(db);
    archive.keep(sample({"Intel Core i5", "", "Kingston 8 GB"}, "413 $", "611.240.000  TL"),
                 QDateTime(QDate(2026, 3, 14), QTime(10, 22, 5)), "KASA-1");
    archive.keep(sample({"AMD Ryzen 5"}, "118 $", "118 $"), QDateTime(QDate(2026, 3, 15), QTime(9, 0, 0)),
                 "KASA-2");
    archive.keep(sample({"Intel Core i7"}, "500 $", "500 $"), QDateTime(QDate(2026, 3, 20), QTime(16, 0, 0)),
                 "KASA-1");
}

// The row of the quotation numbered number in what the table shows, -1 when not shown.
int rowOf(const QAbstractItemModel* rows, const QString& number) {
    // Scans only the rows the table shows now, so a row the search or the date range hides gives
    // -1.
    for (int row = 0; row < rows->rowCount(); ++row)
        if (cell(rows, row, QuotationsModel::Number) == number) return row;
    return -1;
}

// Three quotations kept and the window open on them.
class KeptQuotations : public Yonetim {
protected:
    // The Teklifler page with the quotation numbered number selected.
    QuotationsPage* select(const QString& number) {
        // Keeps the quotations, opens the window and selects the row all in one call. Each
        // KeptQuotations test calls it once, before using the window.
        keepThree(work.file("Data.mdb"));
        showWindow();
        auto* page = static_cast<QuotationsPage*>(open(MainWindow::Quotations));
        auto* table = find<QTableView>("quotations");
        table->selectRow(rowOf(table->model(), number));
        return page;
    }
};

TEST_F(Yonetim, CustomerDetailsSavedThenSearchedAndADateRangeFilters) {
    keepThree(work.file("Data.mdb"));
    showWindow();
    Page* page = open(MainWindow::Quotations);
    auto* table = find<QTableView>("quotations");
    const QAbstractItemModel* rows = table->model();
    ASSERT_EQ(rows->rowCount(), 3);
    // With nothing selected, the customer form is disabled.
    table->clearSelection();
    EXPECT_FALSE(find<QGroupBox>("customer")->isEnabled()) << "no quotation chosen";

    // The form of the chosen quotation: empty, 15 days; filled in and saved.
    table->selectRow(rowOf(rows, "2026-0001"));
    auto* name = find<QLineEdit>("customerName");
    auto* validity = find<QSpinBox>("customerValidity");
    ASSERT_TRUE(find<QGroupBox>("customer")->isEnabled());
    EXPECT_EQ(name->text(), "");
    // A quotation with no saved details shows an empty name and a validity of 15 days.
    EXPECT_EQ(validity->value(), 15);
    type(name, "IŞIK Bilişim");
    type(find<QLineEdit>("customerTelephone"), "0532 111 22 33");
    find<QPlainTextEdit>("customerNote")->setPlainText("Kurulum dahil");
    validity->setValue(30);
    QTest::mouseClick(find<QPushButton>("saveCustomer"), Qt::LeftButton);
    // Saving runs as the page's work, so the status and the table are read only after it ends.
    waitFor(page);
    EXPECT_EQ(page->status(), "Müşteri bilgileri kaydedildi: 2026-0001");
    EXPECT_EQ(cell(rows, rowOf(rows, "2026-0001"), QuotationsModel::Customer), "IŞIK Bilişim");
    // Another quotation, Enter in the name saves it.
    table->selectRow(rowOf(rows, "2026-0002"));
    // Selecting another quotation refills the form from that quotation. The name typed next is
    // left unsaved for now.
    EXPECT_EQ(name->text(), "") << "each quotation its own details";
    type(name, "İlhan Öztürk");
    // A search that keeps the quotation in the list leaves what is being typed.
    type(find<QLineEdit>("search"), "0002");
    // 2026-0002 stays among the shown rows, so the form keeps the unsaved text instead of being
    // reloaded.
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(name->text(), "İlhan Öztürk");
    find<QLineEdit>("search")->clear();
    // The search is cleared first; Return then saves the name for 2026-0002.
    QTest::keyClick(name, Qt::Key_Return);
    waitFor(page);

    // Kept in the archive: read again, the details come back with their quotation.
    QTest::mouseClick(page->findChild<QPushButton*>("refresh"), Qt::LeftButton);
    waitFor(page);
    {
        const Connection db = secondConnection(work.file("Data.mdb"));
        const std::optional<KeptQuotation> kept = Archive(db).find("2026-0001");
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->customer, (CustomerDetails{"IŞIK Bilişim", "0532 111 22 33", "Kurulum dahil", 30}));
    }
    table->selectRow(rowOf(rows, "2026-0001"));
    EXPECT_EQ(name->text(), "IŞIK Bilişim");
    EXPECT_EQ(validity->value(), 30);

    // The search takes the customer too; "i" and "İ" meet, dotless "ı" only meets "ı" and "I".
    auto* search = find<QLineEdit>("search");
    // Each entry pairs a search text with the numbers expected, in the order shown, newest first.
    // "isik" finds nothing because the kept name has Ş and dotless I. "ılhan" finds nothing
    // because the kept name starts with a dotted İ.
    const QList<std::pair<QString, QStringList>> searches = {
        {"ışık", {"2026-0001"}},
        {"Işık", {"2026-0001"}},
        {"isik", {}},
        {"bilişim", {"2026-0001"}},
        {"ilhan", {"2026-0002"}},
        {"İLHAN", {"2026-0002"}},
        {"ılhan", {}},
        {"kıngston", {}},
        {"KINGSTON", {"2026-0001"}},
        {"intel", {"2026-0003", "2026-0001"}},
        {"0003", {"2026-0003"}},
    };
    for (const auto& [text, expected] : searches) {
        search->clear();
        type(search, text);
        QStringList shown;
        for (int row = 0; row < rows->rowCount(); ++row)
            shown << cell(rows, row, QuotationsModel::Number);
        EXPECT_EQ(shown, expected) << text.toStdString();
    }
    search->clear();

    // A date range, both ends included, narrows the list and the search within it.
    auto* range = find<QGroupBox>("dateRange");
    // While the range is off, setting its dates changes nothing.
    EXPECT_FALSE(range->isChecked()) << "all dates at first";
    find<QDateEdit>("dateFrom")->setDate(QDate(2026, 3, 15));
    find<QDateEdit>("dateTo")->setDate(QDate(2026, 3, 20));
    EXPECT_EQ(rows->rowCount(), 3) << "the range is off";
    range->setChecked(true);
    // Both ends count: the quotations of 15 and 20 March stay, and the one of 14 March goes.
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rowOf(rows, "2026-0001"), -1);
    // An end on 19 March drops the quotation of 20 March, which leaves only 15 March.
    find<QDateEdit>("dateTo")->setDate(QDate(2026, 3, 19));
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(cell(rows, 0, QuotationsModel::Number), "2026-0002");
    // The only quotation in range has AMD, not Intel, so the search inside the range shows none.
    type(search, "intel");
    EXPECT_EQ(rows->rowCount(), 0);
    range->setChecked(false);
    // With the range off, "intel" still stands, so 2026-0001 and 2026-0003 show.
    EXPECT_EQ(rows->rowCount(), 2);
}

// The search shows the same rows however its text came about: typed letter by letter, taken back
// letter by letter, or standing while a row's customer changed.
TEST(QuotationsSearch, SameRowsHoweverTheTextCameAbout) {
    const QStringList customers = {"Işık Bilişim", "İlhan Öztürk", "Kingston Ltd", "", "ılık su"};
    QList<KeptQuotation> kept;
    // Five quotations dated 1 to 5 March, numbered through Archive::numberOf. Odd i gets Intel
    // Core i5 and even i gets AMD Ryzen 5. Index 3 has an empty customer.
    for (int i = 0; i < customers.size(); ++i) {
        KeptQuotation k;
        k.number = Archive::numberOf(2026, i + 1);
        k.time = QDateTime(QDate(2026, 3, 1 + i), QTime(10, 0));
        k.quotation = sample({i % 2 ? "Intel Core i5" : "AMD Ryzen 5", "", "Kingston 8 GB"}, "1 $", "1 $");
        k.customer.name = customers[i];
        kept << k;
    }
    // Tests the model and the filter with no window.
    QuotationsModel model;
    model.setQuotations(kept);
    QuotationsFilter filter(&model);
    const auto numbers = [](const QuotationsFilter& f) {
        QStringList shown;
        for (int row = 0; row < f.rowCount(); ++row)
            shown << cell(&f, row, QuotationsModel::Number);
        return shown;
    };
    // Each call builds a new filter over the same model, so its answer cannot depend on earlier
    // texts. The long-lived filter must give the same rows at every step.
    const auto fresh = [&](const QString& text) {
        QuotationsFilter other(&model);
        other.setSearchText(text);
        return numbers(other);
    };
    for (const QString text : {"ışık", "İLHAN Öz", "kingston l", "ılık", "I", "intel ki"}) {
        // Each prefix is typed one letter longer, then taken back down to the empty text.
        for (qsizetype n = 1; n <= text.size(); ++n) {
            filter.setSearchText(text.left(n));
            EXPECT_EQ(numbers(filter), fresh(text.left(n))) << "typed: " << text.left(n).toStdString();
        }
        for (qsizetype n = text.size() - 1; n >= 0; --n) {
            filter.setSearchText(text.left(n));
            EXPECT_EQ(numbers(filter), fresh(text.left(n))) << "taken back: " << text.left(n).toStdString();
        }
    }
    // The loops end on the empty text, which must show all five.
    EXPECT_EQ(numbers(filter).size(), customers.size()) << "an empty search shows all";
    filter.setSearchText("ılık");
    // Only the fifth customer, i = 4, matches "ılık".
    EXPECT_EQ(numbers(filter), QStringList{"2026-0005"});

    // The word also appears in every sample's company block, yet nothing shows, so the company is
    // not searched.
    filter.setSearchText("deniz");
    EXPECT_TRUE(numbers(filter).isEmpty());
    // Row 3 is the fourth quotation, 2026-0004, whose customer was empty. The filter must pick up
    // the change with no new search text.
    model.setCustomer(3, {"Deniz Yazılım", "", "", 15});
    EXPECT_EQ(numbers(filter), QStringList{"2026-0004"}) << "a customer saved meanwhile";
    filter.setSearchText("den");
    // Going back to "deniz" through "den" checks that a result remembered from before the change
    // is not reused.
    filter.setSearchText("deniz");
    EXPECT_EQ(numbers(filter), QStringList{"2026-0004"}) << "no answer kept from before the change";
}

TEST_F(KeptQuotations, CustomerPdfHoldsTheCustomerTheValidUntilDateTheChosenRowsAndTheTotals) {
    auto* quotations = select("2026-0001");
    // What the form shows goes on the page, saved or not.
    type(find<QLineEdit>("customerName"), "Şükrü Ağaoğlu");
    type(find<QLineEdit>("customerTelephone"), "0232 444 55 66");
    find<QPlainTextEdit>("customerNote")->setPlainText("Fiyatlara kurulum dahildir.");
    find<QSpinBox>("customerValidity")->setValue(20);

    QString suggested;
    const QString pdf = work.file("musteri.pdf");
    quotations->setFileChooser([&](QWidget*, const QString& proposal) {
        suggested = proposal;
        return pdf;
    });
    QTest::mouseClick(find<QPushButton>("customerPdf"), Qt::LeftButton);
    // The proposed name is the number followed by "-musteri.pdf".
    EXPECT_TRUE(suggested.endsWith("2026-0001-musteri.pdf")) << suggested.toStdString();
    EXPECT_EQ(quotations->status(), "PDF kaydedildi: " + QDir::toNativeSeparators(pdf));
    // -layout keeps the page's columns, and simplified() collapses runs of whitespace, so gaps
    // between columns don't break a phrase.
    const QString text = readTool("pdftotext", {"-layout", pdf, "-"}).simplified();
    // The end date comes from the validity: 14 March plus 20 days is day 34 of March, which is 3
    // April because March has 31 days. The expected "611.240.000 TL" has single spacing because
    // simplified() also collapsed the kept double space.
    for (const char* expected :
         {"Deniz Bilgisayar", "Kışla Cad. 4 / İZMİR", "Şükrü Ağaoğlu", "0232 444 55 66", "2026-0001",
          "14.03.2026", "03.04.2026", "Intel Core i5", "Kingston 8 GB", "Kategori 1", "Kategori 3", "350 $",
          "413 $", "611.240.000 TL", "1480000", "Fiyatlara kurulum dahildir."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // Positions 2, 4 and 19 have no model in the sample, so their category names must not appear.
    for (const char* absent : {"Kategori 2 ", "Kategori 4", "Kategori 19"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << "a row not chosen: " << absent;
    EXPECT_TRUE(readTool("pdfinfo", {pdf}).contains("A4")) << "the paper";

    // A customer's PDF that can't be written says why and leaves no file.
    const QString missing = work.file("yok/klasor/musteri.pdf");
    quotations->setFileChooser([&](QWidget*, const QString&) { return missing; });
    MessageBoxWatcher boxes;
    QTest::mouseClick(find<QPushButton>("customerPdf"), Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(boxes.seen()[0].text.startsWith("PDF kaydedilemedi: ")) << boxes.seen()[0].text.toStdString();
    // A failed write must leave no partial file.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(KeptQuotations, PrintShowsThePreviewOfTheSelectedQuotationsPage) {
    auto* quotations = select("2026-0002");
    auto* table = find<QTableView>("quotations");

    // The preview asks for its pages; here they go into a PDF, as a printer would take them.
    const QString pdf = work.file("baski.pdf");
    int previews = 0;
    QSizeF paper;
    // Stands in for the preview. The hook gets the printer the page prepared and a paint callback.
    // The test reads the paper size and then sends the painting to a PDF.
    quotations->setPrintPreview(
        [&](QWidget*, QPrinter& printer, const std::function<void(QPrinter*)>& paint) {
            ++previews;
            // The size is read in millimetres before the output format changes. It is checked as
            // A4, 210 by 297, within 1 mm.
            paper = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            paint(&printer);
        });
    table->setFocus();
    // Ctrl+P is sent to the window while the table has focus.
    QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(previews, 1) << "Ctrl+P opens the preview";
    EXPECT_NEAR(paper.width(), 210, 1) << "A4";
    EXPECT_NEAR(paper.height(), 297, 1);
    const QString text = readTool("pdftotext", {pdf, "-"});
    EXPECT_TRUE(text.contains("AMD Ryzen 5")) << text.toStdString();
    EXPECT_FALSE(text.contains("Intel Core i7")) << "only the selected quotation";
    EXPECT_TRUE(text.contains("Deniz Bilgisayar"));

    // Removed so the next check reads the new PDF and not the one left from before.
    QFile::remove(pdf);
    table->selectRow(rowOf(table->model(), "2026-0003"));
    QTest::mouseClick(find<QPushButton>("print"), Qt::LeftButton);
    EXPECT_EQ(previews, 2) << "the button does the same";
    EXPECT_TRUE(readTool("pdftotext", {pdf, "-"}).contains("Intel Core i7"));

    // With nothing selected, the button is disabled and Ctrl+P does nothing, so the count stays at
    // 2.
    table->clearSelection();
    EXPECT_FALSE(find<QPushButton>("print")->isEnabled()) << "nothing to print";
    QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(previews, 2);
}

// Without a preview of the test's own, "Yazdır…" opens the toolkit's print preview over the page.
TEST_F(KeptQuotations, DetailsTypedButNotSavedAreNotDroppedUnasked) {
    // The watcher answers "Evet" to boxes until setAnswer changes it.
    MessageBoxWatcher boxes(QStringLiteral("Evet"));
    Page* page = select("2026-0001");
    auto* table = find<QTableView>("quotations");
    auto* name = find<QLineEdit>("customerName");
    // Reads the archive through its own connection. The result of find is used without a check, so
    // the number must be kept.
    const auto customerOf = [this](const char* number) {
        const Connection db = secondConnection(work.file("Data.mdb"));
        return Archive(db).find(number)->customer;
    };
    // %1 is the number of the quotation whose details changed, not the one being chosen.
    const QString question =
        "%1 numaralı teklifin müşteri bilgileri değişti ama kaydedilmedi. Kaydedilsin mi?";

    // Another quotation chosen: "Evet" keeps what was typed with the quotation it was typed for.
    type(name, "Ayşe Kaya");
    table->selectRow(rowOf(table->model(), "2026-0002"));
    // Saving the earlier quotation's details runs as work, so the archive is read only after it
    // ends.
    waitFor(page);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, question.arg("2026-0001"));
    EXPECT_EQ(name->text(), "") << "the form shows the quotation now chosen";
    EXPECT_EQ(customerOf("2026-0001").name, "Ayşe Kaya");

    // "Hayır" lets them go; untouched details ask nothing.
    boxes.clear();
    boxes.setAnswer(QStringLiteral("Hayır"));
    type(name, "Başkası");
    table->selectRow(rowOf(table->model(), "2026-0003"));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, question.arg("2026-0002"));
    // 2026-0003's details were untouched, so leaving it asks nothing and the count stays at 1. The
    // form shows the name saved earlier.
    table->selectRow(rowOf(table->model(), "2026-0001"));
    EXPECT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(name->text(), "Ayşe Kaya");
    // After "Hayır", 2026-0002 keeps no customer name.
    EXPECT_TRUE(customerOf("2026-0002").name.isEmpty());
}

TEST_F(KeptQuotations, PrintOpensThePrintPreviewDialogWithThePage) {
    Page* page = select("2026-0001");
    QString title;
    int pages = -1;
    // The click does not return while the modal preview runs. This timer checks every 50 ms, reads
    // the dialog and closes it.
    QTimer closer;
    closer.setInterval(50);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* preview = dialog->findChild<QPrintPreviewWidget*>();
        // Waits until the preview has drawn its pages before counting them.
        if (preview && preview->pageCount() == 0) return; // not drawn yet
        title = dialog->windowTitle();
        pages = preview ? preview->pageCount() : -1;
        // Rejecting the dialog ends its modal run, and the click then returns.
        dialog->reject();
    });
    closer.start();
    QTest::mouseClick(find<QPushButton>("print"), Qt::LeftButton);
    closer.stop();
    EXPECT_EQ(title, "Baskı önizleme");
    EXPECT_EQ(pages, 1) << "the quotation's one page";
    EXPECT_EQ(page->status(), "Baskı önizlemesi kapandı: 2026-0001");
}

TEST_F(Yonetim, AnEmptyArchiveAndAMissingCatalogueSaySo) {
    showWindow();
    Page* page = open(MainWindow::Quotations);
    EXPECT_EQ(find<QTableView>("quotations")->model()->rowCount(), 0);
    // An empty archive shows this text, and with no quotation to save, the PDF button is disabled.
    EXPECT_EQ(page->status(), "Saklanmış teklif yok.");
    EXPECT_FALSE(find<QPushButton>("savePdf")->isEnabled());

    // Without a catalogue the reason is shown in the error box and stays in the status line.
    QFile::remove(work.file("Data.mdb"));
    // Both the catalogue file and Katalog.ssd, the name the catalogue page shows for a server
    // catalogue, are removed, so neither engine finds a catalogue.
    QFile::remove(work.file("Katalog.ssd"));
    MessageBoxWatcher boxes;
    QTest::mouseClick(page->findChild<QPushButton*>("refresh"), Qt::LeftButton);
    waitFor(page);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Hata");
    // The error box and the status line carry the same text.
    EXPECT_EQ(boxes.seen()[0].text, page->status());
    EXPECT_TRUE(page->status().contains("Data.mdb")) << page->status().toStdString();
}

TEST_F(Yonetim, BackUpNowThenRestoreAfterAQuestion) {
    showWindow();
    Page* page = open(MainWindow::Backups);
    EXPECT_EQ(page->status(), "Henüz yedek yok.");
    auto* restoreButton = find<QPushButton>("restore");
    EXPECT_FALSE(restoreButton->isEnabled()) << "nothing chosen";

    QTest::mouseClick(find<QPushButton>("backUpNow"), Qt::LeftButton);
    waitFor(page);
    EXPECT_TRUE(page->status().startsWith("Yedek alındı: ")) << page->status().toStdString();
    // The count of 3 models comes from the fixture: two in category 1 and one in category 3.
    EXPECT_TRUE(page->status().endsWith("(19 kategori tablosu, 3 model)")) << page->status().toStdString();
    auto* table = find<QTableView>("backups");
    ASSERT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(cell(table->model(), 0, 1), "Sizin yedeğiniz");
    EXPECT_TRUE(cell(table->model(), 0, 3).startsWith("yedek-"));

    // Emptying the first category's table directly lets the restore be seen bringing back its two
    // rows.
    execOnCatalogue(work.file("Data.mdb"), "DELETE FROM islemci");
    table->selectRow(0);
    ASSERT_TRUE(restoreButton->isEnabled());

    // "Hayır" leaves the catalogue as it is.
    MessageBoxWatcher boxes(QStringLiteral("Hayır"));
    QTest::mouseClick(restoreButton, Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Doğrula");
    EXPECT_TRUE(boxes.seen()[0].text.contains("geri yüklensin mi?"));
    // The buttons are checked in order.
    EXPECT_EQ(boxes.seen()[0].buttons, QStringList({"Evet", "Hayır"}));
    EXPECT_TRUE(readTable(work.file("Data.mdb"), "islemci").isEmpty());

    boxes.clear();
    boxes.setAnswer(QStringLiteral("Evet"));
    QTest::mouseClick(restoreButton, Qt::LeftButton);
    waitFor(page);
    // The restore brings back the fixture's two rows.
    EXPECT_EQ(readTable(work.file("Data.mdb"), "islemci").size(), 2);
    EXPECT_TRUE(page->status().startsWith("Yedek geri yüklendi: yedek-")) << page->status().toStdString();
    EXPECT_TRUE(page->status().contains("Kataloğun önceki hali yedeklendi: otomatik-geri-yukleme-oncesi-"));
    // The catalogue as it was before is in the list now, marked as automatic.
    ASSERT_EQ(table->model()->rowCount(), 2);
    QStringList kinds{cell(table->model(), 0, 1), cell(table->model(), 1, 1)};
    kinds.sort();
    EXPECT_EQ(kinds, QStringList({"Otomatik: geri yüklemeden önce", "Sizin yedeğiniz"}));
}

TEST_F(Yonetim, RestoreRefusedWhileAnotherProgramUsesTheCatalogue) {
    const QString backup = work.file("Yedekler/yedek-2026-03-01_10-00-00.mdb");
    QDir().mkpath(work.file("Yedekler"));
    // The backup is taken now, yet the list shows the time written in its file name.
    backupCatalogue(CatalogueSource::program(), backup);
    showWindow();
    Page* page = open(MainWindow::Backups);
    auto* table = find<QTableView>("backups");
    ASSERT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(cell(table->model(), 0, 0), "01.03.2026 10:00:00");
    table->selectRow(0);

    hardening::WorkerProcess writer(work.path(), {QStringLiteral("pairs")});
    // The first line from the separate process is awaited, so it is already running on the work
    // folder when the restore is tried.
    ASSERT_EQ(writer.readLine(), "D 1");
    MessageBoxWatcher boxes(QStringLiteral("Evet"));
    QTest::mouseClick(find<QPushButton>("restore"), Qt::LeftButton);
    waitFor(page);
    // The process is stopped only after the restore attempt has ended.
    writer.kill();
    ASSERT_EQ(boxes.seen().size(), 2) << "the question, then the refusal";
    EXPECT_EQ(boxes.seen()[1].title, "Hata");
    EXPECT_TRUE(boxes.seen()[1].text.startsWith("Yedek geri yüklenemedi: "))
        << boxes.seen()[1].text.toStdString();
    EXPECT_TRUE(boxes.seen()[1].text.contains("kullanılıyor")) << boxes.seen()[1].text.toStdString();
    // A refused restore takes no automatic backup first, so the list still has one row.
    EXPECT_EQ(table->model()->rowCount(), 1) << "no backup before a restore that did not happen";
    // There are more rows than the fixture's two, so the other process's rows stayed and the
    // catalogue was not replaced.
    EXPECT_GE(readTable(work.file("Data.mdb"), "islemci").size(), 3) << "the other program's rows stay";
}

TEST_F(Yonetim, CataloguePageShowsThePlaceAndTheModelsOfEachCategory) {
    showWindow();
    // Ctrl and the page's place in the list open it as its entry does.
    QTest::keyClick(window.get(), Qt::Key(Qt::Key_1 + int(MainWindow::CatalogueInfo)), Qt::ControlModifier);
    Page* page = window->currentPage();
    waitFor(page);
    EXPECT_EQ(page->objectName(), "cataloguePage");
    EXPECT_EQ(find<QListWidget>("pages")->currentItem()->text(), "Katalog");
    const QString location = find<QLabel>("location")->text();
    if (onServer()) {
        EXPECT_TRUE(location.startsWith("Sunucu (Katalog.ssd): ")) << location.toStdString();
        // Fails when "password=" is followed by any character other than whitespace or "…", so
        // only a masked value passes.
        EXPECT_FALSE(location.contains(QRegularExpression("password\\s*=\\s*[^…\\s]")))
            << location.toStdString();
    } else {
        // On the file engine, the location is "Dosya: " followed by the catalogue's absolute path
        // with native separators.
        EXPECT_EQ(location,
                  "Dosya: " + QDir::toNativeSeparators(QFileInfo(work.file("Data.mdb")).absoluteFilePath()));
    }
    const QAbstractItemModel* counts = find<QTableView>("counts")->model();
    ASSERT_EQ(counts->rowCount(), CategoryCount);
    // Rows follow category order. Counts come from the fixture: two processors, one memory model,
    // none elsewhere.
    const QList<std::pair<int, QStringList>> expected = {
        {0, {"İşlemci", "2"}}, {1, {"Anakart", "0"}}, {2, {"Ram", "1"}}, {18, {"Güç Kaynağı", "0"}}};
    for (const auto& [row, texts] : expected) {
        EXPECT_EQ(cell(counts, row, 0), texts[0]);
        EXPECT_EQ(cell(counts, row, 1), texts[1]) << texts[0].toStdString();
    }
    EXPECT_EQ(find<QLabel>("total")->text(), "Toplam 3 model");

    // A table the catalogue lacks is named as missing; the others are still counted.
    execOnCatalogue(work.file("Data.mdb"), "DROP TABLE kamera");
    QTest::mouseClick(page->findChild<QPushButton*>("refresh"), Qt::LeftButton);
    waitFor(page);
    EXPECT_EQ(cell(counts, 17, 0), "Kamera");
    EXPECT_EQ(cell(counts, 17, 1), "tablo yok");
    EXPECT_EQ(cell(counts, 0, 1), "2");
}

TEST_F(Yonetim, APriceListDroppedOnAnyPageOpensOnTheFiyatListesiPage) {
    QFile list(work.file("liste.csv"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // One price row, 120 for a model the catalogue has at 100, so the comparison finds one change.
    list.write("Kategori;Ürün Adı;Fiyat\nİşlemci;Intel Core i5;120\n");
    list.close();
    showWindow();
    open(MainWindow::Backups);
    // Sends a drag-enter and, only when the window accepts it, the drop with the same data, as a
    // real drag would. The result tells whether the drop was taken.
    const auto drop = [this](const QString& file) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &dropped);
        return true;
    };
    // A file whose name says it is no list is not taken.
    EXPECT_FALSE(drop(work.file("teklif.pdf")));
    EXPECT_EQ(window->currentPage()->objectName(), "backupsPage");

    ASSERT_TRUE(drop(work.file("liste.csv")));
    Page* page = window->currentPage();
    EXPECT_EQ(page->objectName(), "priceListPage");
    waitFor(page);
    // The page runs two pieces of work one after the other, so a single wait would return after
    // the first.
    waitFor(page); // the reading, then the comparison
    EXPECT_TRUE(find<QLabel>("file")->text().contains("liste.csv"))
        << find<QLabel>("file")->text().toStdString();
    EXPECT_TRUE(find<QLabel>("counts")->text().startsWith("1 değişen"))
        << find<QLabel>("counts")->text().toStdString();
}

TEST_F(Yonetim, TheWindowOpensAtTheSizeItWasClosedAt) {
    showWindow();
    window->resize(900, 640);
    // Lets pending events from the resize run before the window is closed.
    QTest::qWait(0);
    window->close();
    showWindow();
    EXPECT_EQ(window->size(), QSize(900, 640));
}

TEST(YonetimTexts, QtsOwnDialogsSpeakTurkish) {
    // Needs Qt's Turkish translation files installed. A translated text differs from its English
    // source.
    ASSERT_TRUE(installQtTranslations()) << "Qt's Turkish translations (qt6-translations-l10n) are missing";
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), "Look in:");
    EXPECT_NE(QCoreApplication::translate("QPrintPreviewDialog", "Print Preview"), "Print Preview");
}

// A page whose work counts on until it is cancelled, telling its steps as it goes.
class EndlessPage : public Page {
public:
    void refresh() override {}
    // The progress handle is captured by the work, which reports step i capped at 99 of 100, so
    // the bar never reads as full. The loop has no end condition, so the work ends only by
    // cancelling.
    void start() {
        const Progress progress = startCancellableWork(QStringLiteral("Sayılıyor…"));
        runWork<int>(
            this,
            [progress] {
                for (qint64 i = 1;; ++i) {
                    reportProgress(progress, std::min<qint64>(i, 99), 100);
                    QThread::msleep(1);
                }
                return 0;
            },
            [this](const Outcome<int>& outcome) { endWork(outcome.error, !outcome.cancelled); });
    }
};

TEST(YonetimWork, LongWorkFillsItsBarAndStopsAtCancelWithoutAnErrorBox) {
    MessageBoxWatcher boxes;
    EndlessPage page;
    page.show();
    page.start();
    auto* cancel = page.findChild<QPushButton*>("cancel");
    auto* bar = page.findChild<QProgressBar*>("progress");
    ASSERT_TRUE(cancel && bar);
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_EQ(page.status(), "Sayılıyor…");
    // Waits up to 500 × 10 ms, five seconds, for the bar to move above 0.
    for (int i = 0; i < 500 && bar->value() <= 0; ++i)
        QTest::qWait(10);
    EXPECT_GT(bar->value(), 0) << "the bar fills as the work tells its steps";

    QTest::mouseClick(cancel, Qt::LeftButton);
    waitFor(&page);
    EXPECT_FALSE(page.busy());
    // A cancelled run reports that nothing was changed, hides the cancel button and the bar, and
    // opens no box.
    EXPECT_EQ(page.status(), "İşlem iptal edildi; hiçbir şey değiştirilmedi.");
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(boxes.seen().isEmpty()) << "a cancel is no failure to report";
}

} // namespace

#include "test_yonetim.moc"
