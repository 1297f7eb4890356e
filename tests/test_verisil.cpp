// The bulk deletion dialog, opened from the catalogue editor on a real catalogue: its layout,
// the question, a run over the ticked categories with its progress, a run stopped half-way by a
// record the database refuses to delete, and closing.
#include "app/Startup.h"
#include "app/Unit1.h"
#include "catalogue/Categories.h"
#include "catalogue/Connection.h"
#include "catalogue/Query.h"
#include "datacontrols/DBEdit.h"
#include "datacontrols/DBGrid.h"
#include "datacontrols/UnitVeriSil.h"
#include "support/Fixtures.h"
#include "toolkit/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace teklifo;
using namespace testing_support;

namespace {

// The label text the dialog shows once a run has gone through every ticked category.
const QString completion = QStringLiteral("Silme İşlemi Tamamlandı ...");

class VeriSilTest : public ::testing::Test {
protected:
    // Three processors, two mainboards, three memory modules and one camera; the rest empty.
    void SetUp() override {
        // These row counts (3, 2, 3 and 1) become the progress-bar maxima the run tests expect for
        // positions 1, 2, 3 and 18.
        makeCatalogue(dir.file("Data.mdb"), {{1, {{"P1", 1}, {"P2", 2}, {"P3", 3}}},
                                             {2, {{"A1", 1}, {"A2", 2}}},
                                             {3, {{"R1", 1}, {"R2", 2}, {"R3", 3}}},
                                             {18, {{"K1", 1}}}});
    }

    // Button1 opens the catalogue editor, which shows processors, before any test opens the
    // deletion dialog from it.
    void start() {
        program = std::make_unique<RunningProgram>();
        form = Form1();
        dialog = FrmVeriSil();
        QApplication::setActiveWindow(form);
        form->Button1->click();
    }
    // The program ends before the fixture's members are destroyed, while the work directory and
    // the watcher still exist.
    void TearDown() override { program.reset(); }

    // Opens the dialog with "Veri Sil", does the work while it shows, then closes it with
    // "Kapat" unless the work closed it.
    void withDialog(const std::function<void()>& work) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            shown = dialog->isVisible();
            work();
            if (dialog->isVisible()) dialog->BtnKapat->click();
        });
        form->SpeedButton1->click();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(dialog->isVisible());
    }

    // Each click toggles a box, so a position ticked twice ends up unticked.
    void tick(const std::vector<int>& positions) {
        for (int position : positions)
            dialog->CheckBox(position)->click();
    }

    // Reads the table straight from the catalogue file, independently of the program's own
    // queries.
    QList<Row> stored(const char* table) const { return readTable(dir.file("Data.mdb"), table); }

    TempWorkDir dir;
    // Held by pointer so a test can drop the watcher and let real message boxes appear. boxes
    // refers to the object the pointer holds.
    std::unique_ptr<MessageBoxWatcher> watcher = std::make_unique<MessageBoxWatcher>();
    MessageBoxWatcher& boxes = *watcher;
    std::unique_ptr<RunningProgram> program;
    TForm1* form = nullptr;
    TFrmVeriSil* dialog = nullptr;
};

// Box n has its top at 24 + 16 * (n - 1), so box 19 sits at 312 inside the group's 337-pixel
// height. The three buttons share left 184 and are 32 pixels apart.
TEST_F(VeriSilTest, Layout) {
    start();
    const char* captions[] = {"İşlemci Kayıtları",      "Ana Kart Kayıtları",  "Ram Kayıtları",
                              "Ekran Kartı Kayıtları",  "Floppy Kayıtları",    "Hdd Kayıtları",
                              "Monitör Kayıtları",      "Kasa Kayıtları",      "Cd-Cdrw-Dvdrw Kayıtları",
                              "Klavye-Mouse Kayıtları", "Fax Modem Kayıtları", "Tv-Radyo Kartı Kayıtları",
                              "Speaker Kayıtları",      "Ses Kartı Kayıtları", "Yazılım Kayıtları",
                              "Yazıcı Kayıtları",       "Tarayıcı Kayıtları",  "Kamera Kayıtları",
                              "Güç Kaynağı Kayıtları"};
    auto* group = dialog->findChild<QGroupBox*>("GroupBox1");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), " Silinecek Kayıtları Seçin ");
    EXPECT_EQ(group->geometry(), QRect(16, 8, 161, 337));
    for (int position = 1; position <= CategoryCount; ++position) {
        SCOPED_TRACE(position);
        auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(position));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->parentWidget(), group);
        EXPECT_EQ(box->text(), QString::fromUtf8(captions[position - 1]));
        EXPECT_EQ(box->geometry(), QRect(16, 24 + 16 * (position - 1), 137, 17));
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(box->focusPolicy() & Qt::TabFocus);
    }
    struct Button {
        const char* name;
        const char* text;
        int top;
    };
    for (const Button& b : {Button{"SpeedButton1", "Tümünü Seç", 256}, Button{"BtnSil", "Kayıt Sil", 288},
                            Button{"BtnKapat", "Kapat", 320}}) {
        auto* button = dialog->findChild<FlatButton*>(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), QString::fromUtf8(b.text));
        EXPECT_EQ(button->geometry(), QRect(184, b.top, 81, 22));
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_FALSE(dialog->BtnSil->icon().isNull());
    auto* label = dialog->findChild<QLabel*>("Label1");
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(label->pos(), QPoint(16, 352));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    auto* bar = dialog->findChild<QProgressBar*>("ProgressBar1");
    EXPECT_EQ(bar->geometry(), QRect(16, 368, 249, 16));
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 0);
}

// With no box ticked, no question is asked. With "Hayır" the question shows once. In both cases
// nothing is deleted, and the label keeps the "önceki" set before the click.
TEST_F(VeriSilTest, NothingTickedOrNotConfirmedDeletesNothing) {
    start();
    struct Case {
        const char* name;
        std::vector<int> ticked;
        const char* answer;
    };
    const Case cases[] = {{"no box ticked", {}, nullptr}, {"Hayır", {1, 3}, "Hayır"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        if (c.answer) boxes.setAnswer(c.answer);
        withDialog([&] {
            dialog->Label1->setText("önceki");
            tick(c.ticked);
            dialog->BtnSil->click();
            EXPECT_EQ(dialog->Label1->text(), "önceki");
        });
        EXPECT_EQ(boxes.seen().size(), c.answer ? 1 : 0);
        EXPECT_EQ(stored("islemci").size(), 3);
        EXPECT_EQ(stored("ram").size(), 3);
    }
}

// With the watcher gone, the real question box appears. A 5 ms timer presses Escape on whatever
// modal box is active, which acts as a no: exactly one question, and nothing deleted.
TEST_F(VeriSilTest, EscAtTheQuestionDeletesNothing) {
    start();
    watcher.reset();
    int questions = 0;
    QTimer escape;
    QObject::connect(&escape, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box && box->isVisible()) {
            ++questions;
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    escape.start(5);
    withDialog([&] {
        tick({1});
        dialog->BtnSil->click();
        EXPECT_EQ(dialog->Label1->text(), "");
    });
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(stored("islemci").size(), 3);
}

// Only values above zero are recorded, giving one entry per deleted record with its category's
// label and maximum; empty categories add nothing. The second run asks again, which is why two
// boxes are seen.
TEST_F(VeriSilTest, AllNineteenAreEmptiedCategoryByCategory) {
    start();
    struct Progress {
        QString label;
        int value;
        int maximum;
        bool operator==(const Progress&) const = default;
    };
    QList<Progress> progress;
    QObject::connect(dialog->ProgressBar1, &QProgressBar::valueChanged, [&](int value) {
        if (value > 0) progress.append({dialog->Label1->text(), value, dialog->ProgressBar1->maximum()});
    });
    withDialog([&] {
        dialog->SpeedButton1->click();
        for (int position = 1; position <= CategoryCount; ++position)
            EXPECT_TRUE(dialog->CheckBox(position)->isChecked());
        dialog->BtnSil->click();
        EXPECT_EQ(dialog->Label1->text(), completion);
        EXPECT_EQ(dialog->ProgressBar1->value(), 0);
        EXPECT_TRUE(dialog->CheckBox(7)->isChecked()) << "ticks stay until the dialog closes";

        dialog->BtnSil->click();
        EXPECT_EQ(dialog->Label1->text(), completion) << "a second run passes the empty categories";
    });
    ASSERT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(boxes.seen()[0].title, "Dikkat !");
    EXPECT_EQ(boxes.seen()[0].text, "Bu işlem seçili verileri kalici olarak silecek. Emin misiniz ?");
    EXPECT_EQ(boxes.seen()[0].buttons, QStringList({"Evet", "Hayır"}));
    EXPECT_EQ(boxes.seen()[0].defaultButton, "Evet");
    EXPECT_EQ(boxes.seen()[0].icon, int(QMessageBox::Warning));

    // 3 + 2 + 3 + 1 = 9 entries, in position order 1, 2, 3, then 18.
    const QList<Progress> expected = {
        {"İşlemci kayıtları siliniyor...", 1, 3}, {"İşlemci kayıtları siliniyor...", 2, 3},
        {"İşlemci kayıtları siliniyor...", 3, 3}, {"Anakart kayıtları siliniyor...", 1, 2},
        {"Anakart kayıtları siliniyor...", 2, 2}, {"Ram kayıtları siliniyor...", 1, 3},
        {"Ram kayıtları siliniyor...", 2, 3},     {"Ram kayıtları siliniyor...", 3, 3},
        {"Kamera kayıtları siliniyor...", 1, 1},
    };
    EXPECT_EQ(progress, expected);
    for (const PartCategory& c : Categories) {
        EXPECT_TRUE(stored(c.table).isEmpty()) << c.table;
        EXPECT_EQ(form->Tablo(c.position)->recordCount(), 0);
        EXPECT_TRUE(form->Tablo(c.position)->eof());
    }
    // The editor, bound to the processors, follows the deletions, and so does its count.
    EXPECT_EQ(form->DBGrid1->dataSource(), form->DataSourceN(1));
    EXPECT_EQ(form->DBGrid1->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(form->DBEdit20->text(), "");
    EXPECT_EQ(form->DBEditN(1)->text(), "");
    EXPECT_EQ(form->Label1->text(), "İşlemci Modeli Sayısı: 0");

    // Closing unticks every box; the label keeps its text.
    withDialog([&] {
        for (int position = 1; position <= CategoryCount; ++position)
            EXPECT_FALSE(dialog->CheckBox(position)->isChecked());
        EXPECT_EQ(dialog->Label1->text(), completion);
    });

    // BitBtn1 ("Pc Hazırla") refills every selector from the now-empty tables, leaving 0 items
    // each.
    EXPECT_EQ(form->ComboBox(1)->count(), 3) << "the selectors keep their lists until Pc Hazırla";
    form->BitBtn1->click();
    for (const PartCategory& c : Categories)
        EXPECT_EQ(form->ComboBox(c.position)->count(), 0);
}

// Boxes are ticked as 5 then 2, yet the final maximum is floppy's 0, not anakart's 2. So the run
// goes by position and ends on the empty floppy category; its value stays 0.
TEST_F(VeriSilTest, AnEmptyTickedCategorySetsItsTextAndAZeroMaximum) {
    start();
    QStringList labels;
    QList<int> maxima;
    QObject::connect(dialog->ProgressBar1, &QProgressBar::valueChanged, [&](int value) {
        if (value == 0) {
            labels << dialog->Label1->text();
            maxima << dialog->ProgressBar1->maximum();
        }
    });
    withDialog([&] {
        tick({5, 2});
        dialog->BtnSil->click();
        EXPECT_EQ(dialog->Label1->text(), completion);
        EXPECT_EQ(dialog->ProgressBar1->maximum(), 0);
        EXPECT_EQ(dialog->ProgressBar1->value(), 0);
    });
    EXPECT_EQ(labels, QStringList({"Floppy kayıtları siliniyor..."}));
    EXPECT_EQ(maxima, QList<int>({0}));
    EXPECT_TRUE(stored("anakart").isEmpty());
}

// The trigger refuses only R2. Processors go first, then R1 in ram, and the run stops at R2 with
// the bar at 1 of 3; the camera category is not reached. The first box is the question and the
// second the error.
TEST_F(VeriSilTest, ARecordTheDatabaseRefusesStopsTheRunThere) {
    // Each engine's own way to refuse deleting one row.
    execOnCatalogue(
        dir.file("Data.mdb"),
        onServer() ? "CREATE FUNCTION koru() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF OLD.parca = "
                     "'R2' THEN RAISE EXCEPTION 'silinemez'; END IF; RETURN OLD; END $$; CREATE TRIGGER "
                     "koru BEFORE DELETE ON ram FOR EACH ROW EXECUTE FUNCTION koru()"
                   : "CREATE TRIGGER koru BEFORE DELETE ON ram WHEN OLD.PARCA = 'R2' "
                     "BEGIN SELECT RAISE(ABORT, 'silinemez'); END");
    start();
    withDialog([&] {
        tick({1, 3, 18});
        dialog->BtnSil->click();
        EXPECT_EQ(dialog->Label1->text(), "Ram kayıtları siliniyor...");
        EXPECT_EQ(dialog->ProgressBar1->maximum(), 3);
        EXPECT_EQ(dialog->ProgressBar1->value(), 1);
        for (int position = 1; position <= CategoryCount; ++position)
            EXPECT_EQ(dialog->CheckBox(position)->isChecked(),
                      position == 1 || position == 3 || position == 18);
    });
    ASSERT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(boxes.seen()[1].title, "Teklifo");
    EXPECT_EQ(boxes.seen()[1].text,
              "Silme bir hata yüzünden durdu: Ram kategorisinden 1 model silindi, 2 model "
              "kaldı. Önce tümü silinenler: İşlemci (3 model).\n\nSebep: silinemez.");
    EXPECT_TRUE(stored("islemci").isEmpty());
    const auto ram = stored("ram");
    ASSERT_EQ(ram.size(), 2);
    EXPECT_EQ(ram[0].parca.toString(), "R2");
    EXPECT_EQ(stored("kamera").size(), 1) << "the categories after the failing one are not touched";
    EXPECT_EQ(form->Tablo(3)->fieldText("PARCA"), "R2");
    EXPECT_EQ(form->DBEditN(3)->text(), "2") << "the price field shows the record the run stopped at";
    EXPECT_EQ(form->Label1->text(), "İşlemci Modeli Sayısı: 0") << "the count shows what is left";
}

// The backup lands in "Yedekler" under the "otomatik-silme-oncesi-" pattern and still holds P1 to
// P3, although the run emptied islemci.
TEST_F(VeriSilTest, TheCatalogueIsBackedUpBeforeAnythingIsDeleted) {
    start();
    withDialog([&] {
        tick({1, 2});
        dialog->BtnSil->click();
    });
    EXPECT_TRUE(stored("islemci").isEmpty());
    const QStringList backups =
        QDir(dir.file("Yedekler")).entryList({QStringLiteral("otomatik-silme-oncesi-*.mdb")}, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    const Connection backup = Connection::openFile(dir.file("Yedekler/" + backups[0]), "zq_mev", false);
    Statement rows(backup, "SELECT PARCA FROM islemci ORDER BY rowid");
    QStringList models;
    while (rows.step())
        models << rows.column(0).toString();
    EXPECT_EQ(models, QStringList({"P1", "P2", "P3"}));
}

// The AFTER UPDATE trigger logs each updated PARCA into gunluk. The edit to the current record is
// typed but never posted; finding "P3 yeni" in the log after the deletion shows the dialog posted
// it first. The only box is the question.
TEST_F(VeriSilTest, AChangeLeftPendingInTheEditorIsPostedFirst) {
    execOnCatalogue(dir.file("Data.mdb"),
                    onServer()
                        ? "CREATE TABLE gunluk (PARCA TEXT); CREATE FUNCTION yaz() RETURNS trigger LANGUAGE "
                          "plpgsql AS $$ BEGIN INSERT INTO gunluk VALUES (NEW.parca); RETURN NEW; END $$; "
                          "CREATE TRIGGER yaz AFTER UPDATE ON islemci FOR EACH ROW EXECUTE FUNCTION yaz()"
                        : "CREATE TABLE gunluk (PARCA TEXT); CREATE TRIGGER yaz AFTER UPDATE ON "
                          "islemci BEGIN INSERT INTO gunluk VALUES (NEW.PARCA); END");
    start();
    form->DBEdit20->setFocus();
    QTest::keyClick(form->DBEdit20, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->DBEdit20, "P3 yeni");
    withDialog([&] {
        tick({1});
        dialog->BtnSil->click();
    });
    EXPECT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(stored("islemci").isEmpty());
    Connection check;
    check.open();
    Statement log(check, "SELECT PARCA FROM gunluk");
    ASSERT_TRUE(log.step());
    EXPECT_EQ(log.column(0).toString(), "P3 yeni");
}

} // namespace
