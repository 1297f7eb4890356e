// Teklifo Yönetim's "Fiyat listesi" page driven offscreen in its window, on a real catalogue in a
// temporary folder (or on a server with TEKLIFO_TEST_ENGINE=sunucu) and real CSV and .xlsx lists:
// the first rows with the columns read marked, a column changed by clicking its header, the
// comparison and its filters, the update written as shown (or not at all when stopped or when the
// catalogue changed meanwhile), a bad file's message, the columns remembered by the list's header.
#include "catalogue/Categories.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/Zip.h"
#include "yonetim/MainWindow.h"
#include "yonetim/PriceListPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

using namespace teklifo;
using namespace teklifo::yonetim;
using namespace testing_support;

namespace {

// A distributor's list as such lists come: a title row, then the header, a column the update
// does not read (Stok), Turkish prices.
const QByteArray ListCsv = "Bayi Listesi Aralık 2026\r\n"
                           "Kategori;Ürün Adı;Stok;Bayi Fiyatı\r\n"
                           "İşlemci;intel core i5-12400;5;159,90\r\n"
                           "İşlemci;AMD Ryzen 5 5600;3;100\r\n"
                           "İşlemci;Intel Core i9-14900K;1;499\r\n"
                           "Ram;Kingston 8 GB;10;40\r\n";

QByteArray inlineCell(const char* ref, const QString& text) {
    return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + text.toHtmlEscaped().toUtf8() +
           "</t></is></c>";
}

QByteArray numberCell(const char* ref, double value) {
    return QByteArray("<c r=\"") + ref + "\"><v>" + QByteArray::number(value) + "</v></c>";
}

// The same distributor's next list as a spreadsheet: the same header, other prices.
QByteArray nextListRows() {
    return "<row r=\"1\">" + inlineCell("A1", "Kategori") + inlineCell("B1", "Ürün Adı") +
           inlineCell("C1", "Stok") + inlineCell("D1", "Bayi Fiyatı") + "</row><row r=\"2\">" +
           inlineCell("A2", "İşlemci") + inlineCell("B2", "Intel Core i5-12400") + numberCell("C2", 7) +
           numberCell("D2", 155) + "</row>";
}

QString cell(const QAbstractItemModel* model, int row, int column) {
    return model->index(row, column).data().toString();
}

QStringList headers(const QAbstractItemModel* model) {
    QStringList texts;
    for (int c = 0; c < model->columnCount(); ++c)
        texts << model->headerData(c, Qt::Horizontal).toString();
    return texts;
}

// The rows of the changes table as shown: model, old price, new price, per cent, each joined.
QStringList shownChanges(const QTableView* table) {
    const QAbstractItemModel* model = table->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r)
        rows << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(cell(model, r, 0), cell(model, r, 1), cell(model, r, 2), cell(model, r, 3),
                         cell(model, r, 4));
    rows.sort();
    return rows;
}

// Waits until the page has no work left (a comparison may follow a reading); the wait guards
// against a hang.
void settle(Page* page) {
    while (page->busy()) {
        QSignalSpy finished(page, &Page::workFinished);
        ASSERT_TRUE(finished.wait(60000)) << "the page's work did not end";
    }
}

class Fiyat : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(settingsDir.isValid());
        // Whatever the page remembers goes to this test's own folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        makeCatalogue(work.file("Data.mdb"),
                      {{1, {{"Intel Core i5-12400", 150}, {"AMD Ryzen 5 5600", 100}, {"Eski Model", 50}}},
                       {3, {{"Kingston 8 GB", 20}}}});
        writeFile(work.file("liste.csv"), ListCsv);
        window = std::make_unique<MainWindow>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->showPage(MainWindow::PriceList);
        page = qobject_cast<PriceListPage*>(window->currentPage());
        ASSERT_NE(page, nullptr);
    }

    template <typename T> T* find(const char* name) const {
        T* widget = page->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void open(const QString& path) {
        page->openFile(path);
        settle(page);
    }
    QList<Row> stored(const char* table) const { return readTable(work.file("Data.mdb"), table); }
    QStringList storedTexts(const char* table) const {
        QStringList texts;
        for (const Row& r : stored(table))
            texts << QStringLiteral("%1=%2").arg(r.parca.toString()).arg(r.fiyat.toDouble());
        return texts;
    }
    // Clicks a column's header in the first rows' table and picks a line of the menu it opens by
    // its mnemonic.
    void chooseByHeader(int column, Qt::Key mnemonic) {
        auto* preview = find<QTableView>("preview");
        QHeaderView* header = preview->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
        auto* menu = find<QMenu>("columnMenu");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::keyClick(menu, mnemonic);
        settle(page);
    }

    QTemporaryDir settingsDir;
    TempWorkDir work;
    std::unique_ptr<MainWindow> window;
    PriceListPage* page = nullptr;
};

} // namespace

TEST_F(Fiyat, FirstRowsShownWithTheColumnsReadAndTheChangesFiltered) {
    auto* list = qobject_cast<QListWidget*>(window->findChild<QWidget*>("pages"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->item(MainWindow::PriceList)->text(), "Fiyat listesi");
    EXPECT_TRUE(find<QLabel>("file")->text().contains("bırakın"));
    EXPECT_FALSE(find<QPushButton>("apply")->isEnabled()) << "nothing to apply before a list";

    open(work.file("liste.csv"));
    const QAbstractItemModel* preview = find<QTableView>("preview")->model();
    ASSERT_EQ(preview->rowCount(), 6);
    EXPECT_EQ(cell(preview, 0, 0), "Bayi Listesi Aralık 2026");
    EXPECT_EQ(cell(preview, 2, 1), "intel core i5-12400");
    EXPECT_EQ(preview->headerData(2, Qt::Vertical).toInt(), 3) << "rows carry the file's line numbers";
    EXPECT_EQ(headers(preview), (QStringList{"A: Kategori", "B: Model", "C", "D: Fiyat"}));

    auto* changes = find<QTableView>("changes");
    EXPECT_EQ(shownChanges(changes),
              (QStringList{"AMD Ryzen 5 5600|İşlemci|100|100|", "Eski Model|İşlemci|50||",
                           "Intel Core i5-12400|İşlemci|150|159,9|+%6,6",
                           "Intel Core i9-14900K|İşlemci||499|", "Kingston 8 GB|Ram|20|40|+%100,0"}));
    const QString counts = find<QLabel>("counts")->text();
    EXPECT_TRUE(counts.startsWith("2 değişen, 1 yeni, 1 aynı, 1 listede olmayan;")) << counts.toStdString();
    EXPECT_TRUE(counts.contains("dikkat: 1 fiyat %50'den fazla değişiyor")) << counts.toStdString();
    EXPECT_TRUE(
        page->status().contains("Değişen: 2, eklenen: 1, aynı kalan: 1, listede olmayan: 1, silinen: 0"))
        << page->status().toStdString();
    EXPECT_TRUE(find<QPushButton>("apply")->isEnabled());

    auto* filter = find<QComboBox>("filter");
    const struct {
        const char* shown;
        QStringList models;
    } filters[] = {
        {"Değişenler", {"Intel Core i5-12400", "Kingston 8 GB"}},
        {"Yeniler", {"Intel Core i9-14900K"}},
        {"Listede olmayanlar", {"Eski Model"}},
        {"%50'den fazla değişenler", {"Kingston 8 GB"}},
        {"Tümü",
         {"AMD Ryzen 5 5600", "Eski Model", "Intel Core i5-12400", "Intel Core i9-14900K", "Kingston 8 GB"}},
    };
    for (const auto& f : filters) {
        SCOPED_TRACE(f.shown);
        filter->setCurrentIndex(filter->findText(QString::fromUtf8(f.shown)));
        ASSERT_GE(filter->currentIndex(), 0);
        QStringList models;
        for (int r = 0; r < changes->model()->rowCount(); ++r)
            models << cell(changes->model(), r, 0);
        models.sort();
        EXPECT_EQ(models, f.models);
    }
}

TEST_F(Fiyat, ClickingAColumnChangesWhatIsReadAndTheOptionsChangeThePrices) {
    open(work.file("liste.csv"));
    // The stock column taken for the price by mistake, as a person would by its header.
    chooseByHeader(2, Qt::Key_F);
    const QAbstractItemModel* preview = find<QTableView>("preview")->model();
    EXPECT_EQ(headers(preview), (QStringList{"A: Kategori", "B: Model", "C: Fiyat", "D"}));
    auto* changes = find<QTableView>("changes");
    EXPECT_TRUE(shownChanges(changes).contains("Intel Core i5-12400|İşlemci|150|5|-%96,7"))
        << shownChanges(changes).join('\n').toStdString();
    // Back to the price column from the keyboard: to its cell, then the context menu key.
    auto* table = find<QTableView>("preview");
    table->setFocus();
    table->setCurrentIndex(preview->index(1, 0));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(table, Qt::Key_Right);
    ASSERT_EQ(table->currentIndex().column(), 3);
    const QPoint cellCentre = table->visualRect(table->currentIndex()).center();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, cellCentre,
                              table->viewport()->mapToGlobal(cellCentre));
    QApplication::sendEvent(table->viewport(), &menuKey);
    auto* menu = find<QMenu>("columnMenu");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::keyClick(menu, Qt::Key_F);
    settle(page);
    EXPECT_EQ(headers(preview), (QStringList{"A: Kategori", "B: Model", "C", "D: Fiyat"}));

    // The list in TL at 40 TL to the dollar, with 10 % added: 159,90 TL → 4,40 $.
    find<QDoubleSpinBox>("rate")->setValue(40);
    settle(page);
    find<QDoubleSpinBox>("margin")->setValue(10);
    settle(page);
    EXPECT_TRUE(shownChanges(changes).contains("Intel Core i5-12400|İşlemci|150|4,4|-%97,1"))
        << shownChanges(changes).join('\n').toStdString();
    EXPECT_TRUE(find<QLabel>("choices")->text().contains("1 $ = 40 TL"));
    find<QDoubleSpinBox>("rate")->setValue(0);
    settle(page);
    find<QDoubleSpinBox>("margin")->setValue(0);
    settle(page);

    // The whole list taken as Ram: the category column is no longer read.
    auto* category = find<QComboBox>("category");
    category->setCurrentIndex(category->findText("Ram"));
    settle(page);
    EXPECT_EQ(headers(preview), (QStringList{"A", "B: Model", "C", "D: Fiyat"}));
    ASSERT_NE(page->shownUpdate(), nullptr) << page->status().toStdString();
    for (const pricelist::Change& c : page->shownUpdate()->changes)
        EXPECT_EQ(c.position, 3) << c.parca.toStdString();
    EXPECT_EQ(page->shownUpdate()->count(pricelist::ChangeKind::Added), 3);
}

TEST_F(Fiyat, ApplyWritesExactlyTheShownChangesAfterABackup) {
    open(work.file("liste.csv"));
    find<QCheckBox>("removeMissing")->setChecked(true);
    settle(page);
    MessageBoxWatcher boxes(QStringLiteral("Evet"));
    QTest::mouseClick(find<QPushButton>("apply"), Qt::LeftButton);
    settle(page);
    ASSERT_EQ(boxes.seen().size(), 1) << boxes.seen().last().text.toStdString();
    EXPECT_TRUE(
        boxes.seen()[0].text.contains("2 modelin fiyatı değişir, 1 yeni model eklenir, 1 model silinir"))
        << boxes.seen()[0].text.toStdString();
    EXPECT_TRUE(boxes.seen()[0].text.contains("Dikkat: 1 fiyat %50'den fazla değişiyor."));
    EXPECT_TRUE(boxes.seen()[0].text.contains("önce yedeklenir"));

    EXPECT_EQ(storedTexts("islemci"),
              (QStringList{"Intel Core i5-12400=159.9", "AMD Ryzen 5 5600=100", "Intel Core i9-14900K=499"}));
    EXPECT_EQ(storedTexts("ram"), (QStringList{"Kingston 8 GB=40"}));
    const QStringList backups = QDir(work.file("Yedekler")).entryList({"*.mdb"}, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(
        page->status().contains("Katalog güncellendi: 2 fiyat değişti, 1 model eklendi, 1 model silindi"))
        << page->status().toStdString();
    EXPECT_TRUE(page->status().contains(backups[0])) << "the status names the backup";
    // Compared again with what is now stored: nothing is left to write.
    EXPECT_EQ(page->shownUpdate()->count(pricelist::ChangeKind::Changed), 0);
    EXPECT_EQ(page->shownUpdate()->count(pricelist::ChangeKind::Added), 0);
    EXPECT_FALSE(find<QPushButton>("apply")->isEnabled());
}

TEST_F(Fiyat, AnUpdateStoppedOrOvertakenWritesNothing) {
    open(work.file("liste.csv"));
    const QStringList before = storedTexts("islemci");
    const QString db = work.file("Data.mdb");
    {
        // Another program holds the rows the update would write, so it waits there, and "İptal"
        // is pressed while it waits.
        Connection other = secondConnection(db);
        if (onServer()) {
            other.exec(QStringLiteral("BEGIN"));
            other.exec(QStringLiteral("SELECT * FROM islemci FOR UPDATE"));
        } else {
            other.exec(QStringLiteral("BEGIN IMMEDIATE"));
        }
        MessageBoxWatcher boxes(QStringLiteral("Evet"));
        QTest::mouseClick(find<QPushButton>("apply"), Qt::LeftButton);
        ASSERT_TRUE(page->busy());
        auto* cancel = find<QPushButton>("cancel");
        ASSERT_TRUE(cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);
        other.exec(QStringLiteral("ROLLBACK"));
        settle(page);
        EXPECT_EQ(boxes.seen().size(), 1) << "a stop is no error to report in a box";
        EXPECT_EQ(page->status(), "İşlem iptal edildi; hiçbir şey değiştirilmedi.");
    }
    EXPECT_EQ(storedTexts("islemci"), before);
    EXPECT_EQ(storedTexts("ram"), (QStringList{"Kingston 8 GB=20"}));

    // Another program changes a price after the comparison was shown.
    execOnCatalogue(db, QStringLiteral("UPDATE islemci SET FIYAT = 151 WHERE PARCA = 'Intel Core i5-12400'"));
    MessageBoxWatcher boxes(QStringLiteral("Evet"));
    QTest::mouseClick(find<QPushButton>("apply"), Qt::LeftButton);
    settle(page);
    ASSERT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(boxes.seen()[1].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes.seen()[1].text.contains(
        "'Intel Core i5-12400' modeli (islemci) karşılaştırıldıktan sonra başka bir programda değişti; "
        "hiçbir şey yazılmadı"))
        << boxes.seen()[1].text.toStdString();
    EXPECT_EQ(storedTexts("islemci"),
              (QStringList{"Intel Core i5-12400=151", "AMD Ryzen 5 5600=100", "Eski Model=50"}));
    EXPECT_EQ(storedTexts("ram"), (QStringList{"Kingston 8 GB=20"}));

    // Compared again, the table shows the other program's price as the old one.
    QTest::mouseClick(find<QPushButton>("compareAgain"), Qt::LeftButton);
    settle(page);
    EXPECT_TRUE(
        shownChanges(find<QTableView>("changes")).contains("Intel Core i5-12400|İşlemci|151|159,9|+%5,9"));
    EXPECT_TRUE(find<QPushButton>("apply")->isEnabled());
}

TEST_F(Fiyat, ABadFileIsToldInTurkish) {
    writeFile(work.file("bozuk.xlsx"), "Kategori;Ürün Adı;Fiyat\n");
    writeFile(work.file("resim.csv"), QByteArray(64, '\x01') + QByteArray(64, '\x02'));
    writeFile(work.file("basliksiz.csv"), "a;b\nc;d\n");
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"bozuk.xlsx", "okunamadı: dosya bozuk: geçerli bir zip arşivi değil"},
        {"resim.csv", "dosya bir metin (CSV) dosyası değil"},
        {"yok.csv", "Dosya bulunamadı"},
        {"basliksiz.csv",
         "listede model sütununun başlığı bulunamadı (örneğin \"Ürün Adı\"); model sütununu, "
         "ilk satırlarda başlığına tıklayarak seçin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        MessageBoxWatcher boxes;
        open(work.file(c.file));
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(boxes.seen()[0].text.contains(QString::fromUtf8(c.message)))
            << boxes.seen()[0].text.toStdString();
        EXPECT_EQ(page->shownUpdate(), nullptr);
        EXPECT_FALSE(find<QPushButton>("apply")->isEnabled());
    }
}

TEST_F(Fiyat, TheColumnsChosenComeBackForTheSameHeaderWhateverTheFile) {
    open(work.file("liste.csv"));
    chooseByHeader(2, Qt::Key_F);
    const QAbstractItemModel* preview = find<QTableView>("preview")->model();
    ASSERT_EQ(headers(preview), (QStringList{"A: Kategori", "B: Model", "C: Fiyat", "D"}));

    // The next list of the same distributor, a spreadsheet now, chosen in the file dialog, which
    // opens in the folder of the last list.
    writeZip(work.file("yeni-liste.xlsx"), minimalXlsx(nextListRows()));
    QString startFolder;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        answer.stop();
        startFolder = dialog->directory().absolutePath();
        dialog->selectFile(work.file("yeni-liste.xlsx"));
        static_cast<QDialog*>(dialog)->accept();
    });
    answer.start();
    QTest::mouseClick(find<QPushButton>("chooseFile"), Qt::LeftButton);
    settle(page);
    EXPECT_EQ(startFolder, QDir(work.path()).absolutePath());
    EXPECT_EQ(preview->rowCount(), 2);
    EXPECT_EQ(headers(preview), (QStringList{"A: Kategori", "B: Model", "C: Fiyat", "D"}));
    EXPECT_EQ(page->shownUpdate()->count(pricelist::ChangeKind::Changed), 1);
    EXPECT_TRUE(
        shownChanges(find<QTableView>("changes")).contains("Intel Core i5-12400|İşlemci|150|7|-%95,3"));

    // Another distributor's header has no remembered choice: its columns are found by their names.
    writeFile(work.file("baska.csv"), "Ürün Adı;Fiyat;Kategori\nKingston 8 GB;25;Ram\n");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(work.file("baska.csv"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &drop);
    settle(page);
    EXPECT_EQ(headers(preview), (QStringList{"A: Model", "B: Fiyat", "C: Kategori"}));
    EXPECT_TRUE(shownChanges(find<QTableView>("changes")).contains("Kingston 8 GB|Ram|20|25|+%25,0"));

    // The first distributor's list again: its choice is still there, kept across the program's runs.
    window.reset();
    window = std::make_unique<MainWindow>();
    page = static_cast<PriceListPage*>(window->page(MainWindow::PriceList));
    open(work.file("liste.csv"));
    EXPECT_EQ(headers(find<QTableView>("preview")->model()),
              (QStringList{"A: Kategori", "B: Model", "C: Fiyat", "D"}));
}
