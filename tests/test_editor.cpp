// The catalogue editor on a real catalogue: its layout, entering it, choosing categories, the
// navigator, the bound edit fields, "Pc Hazırla" and the records typed into but not posted.
#include "app/Startup.h"
#include "app/Unit1.h"
#include "catalogue/Categories.h"
#include "catalogue/Query.h"
#include "datacontrols/DBEdit.h"
#include "datacontrols/DBGrid.h"
#include "datacontrols/DBNavigator.h"
#include "support/Fixtures.h"
#include "toolkit/Controls.h"
#include "toolkit/RadioGroup.h"
#include "toolkit/UpDown.h"
#include "toolkit/ValidatedEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace teklifo;
using namespace testing_support;

namespace {

// Starts the program on a freshly built catalogue file and drives its main form's editor panel.
// The tests cover layout, focus order, the category chooser, navigator states, the two bound
// fields, and what "Pc Hazırla" (BitBtn1) does to the quotation panel and to records left in Edit
// or Insert. SetUp builds the file, starts RunningProgram, takes the form from Form1 and activates
// it. stored reads rows straight from the file, so a check sees only what was posted.
// MessageBoxWatcher records each message box and answers it with the button given to setAnswer.
// navigatorButtons holds the nine visible navigator buttons in their left-to-right order.
const char* const navigatorButtons[] = {"BtnFirst",  "BtnPrior", "BtnNext", "BtnLast",  "BtnInsert",
                                        "BtnDelete", "BtnEdit",  "BtnPost", "BtnCancel"};

class EditorTest : public ::testing::Test {
protected:
    // Three processors and two mainboards stored unsorted, one camera; the floppy table empty.
    void SetUp() override {
        // Pentium, Athlon, Celeron are stored in that order, so the file's row 2 is Celeron while
        // the processors' selector lists them sorted; position 18 is the camera table.
        makeCatalogue(dir.file("Data.mdb"), {{1, {{"Pentium", 120}, {"Athlon", 80}, {"Celeron", 50}}},
                                             {2, {{"MSI", 70}, {"Asus", 90}}},
                                             {18, {{"Canon", 200}}}});
        program = std::make_unique<RunningProgram>();
        form = Form1();
        // Focus and QTest key clicks only reach widgets of an active window.
        QApplication::setActiveWindow(form);
    }
    // TypingEditsTheRecordShown calls TearDown and SetUp itself for each case; resetting the
    // already empty pointer again at the end does nothing.
    void TearDown() override { program.reset(); }

    template <class T = QWidget> T* find(const char* name) const {
        // A missing child is reported as a non-fatal failure naming it, and the null from
        // findChild is still returned.
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QToolButton* nav(const char* name) const { return find<QToolButton>(name); }
    void click(const char* name) const { nav(name)->click(); }

    // Which of the nine visible navigator buttons are enabled, first to cancel, as 1s and 0s.
    QString navigatorStates() const {
        QString states;
        for (const char* name : navigatorButtons)
            states += nav(name)->isEnabled() ? u'1' : u'0';
        return states;
    }

    // Button1 switches from the quotation panel (Panel1) to the editor (Panel2), and is clicked
    // again to re-enter after "Pc Hazırla".
    void enterEditor() const { form->Button1->click(); }

    void choose(int position) const {
        // position is 1-based like the category positions; a real mouse click at the button's left
        // side, mid height, runs the group's click handling as for a user.
        QRadioButton* radio = form->RadioGroup1->button(position - 1);
        QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(7, radio->height() / 2));
    }

    // Replaces the text of an edit field by typing, as the user does.
    static void typeInto(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        // Ctrl+A selects the whole text, so the typed keys replace it; it is typed keys that move
        // the bound query into Edit or Insert.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    // Reads the file itself, not the form's query, so unposted changes never show here.
    QList<Row> stored(const char* table) const { return readTable(dir.file("Data.mdb"), table); }

    TempWorkDir dir;
    MessageBoxWatcher boxes;
    std::unique_ptr<RunningProgram> program;
    TForm1* form = nullptr;
};

TEST_F(EditorTest, LayoutOfTheEditorPanel) {
    EXPECT_TRUE(boxes.seen().isEmpty());
    enterEditor();
    auto* radioGroup = find<RadioGroup>("RadioGroup1");
    EXPECT_EQ(radioGroup->geometry(), QRect(24, 24, 657, 105));
    EXPECT_EQ(radioGroup->title(), " Marka / Model Seç ");
    ASSERT_EQ(radioGroup->count(), CategoryCount);
    EXPECT_EQ(radioGroup->itemIndex(), 0);
    for (int i = 0; i < CategoryCount; ++i) {
        SCOPED_TRACE(i);
        QRadioButton* b = radioGroup->button(i);
        EXPECT_EQ(b->text(), QString::fromUtf16(Categories[i].name));
        EXPECT_EQ(b->isChecked(), i == 0);
        // Five columns filled from the top, four to a column.
        const QRadioButton* first = radioGroup->button(0);
        // Worked: item 6 is in column 6 / 4 = 1, one column step (x of item 4 minus x of item 0)
        // right of item 0, at the height of item 6 % 4 = 2.
        EXPECT_EQ(b->x(), first->x() + (i / 4) * (radioGroup->button(4)->x() - first->x()));
        EXPECT_EQ(b->y(), radioGroup->button(i % 4)->y());
    }
    EXPECT_LT(radioGroup->button(0)->y(), radioGroup->button(1)->y());
    // Items of a column go downwards, and the fourth row still ends inside the group's height of
    // 105.
    EXPECT_LE(radioGroup->button(3)->geometry().bottom(), 105);

    struct Placed {
        const char* name;
        QRect geometry;
        const char* text;
    };
    const Placed buttons[] = {{"BitBtn1", {24, 159, 97, 22}, "Pc Hazırla"},
                              {"SpeedButton1", {128, 159, 97, 22}, "Veri Sil"}};
    for (const Placed& p : buttons) {
        auto* b = find<FlatButton>(p.name);
        EXPECT_EQ(b->geometry(), p.geometry);
        EXPECT_EQ(b->text(), QString::fromUtf8(p.text));
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(find("Panel5")->geometry(), QRect(24, 186, 201, 17));
    auto* label1 = find<QLabel>("Label1");
    EXPECT_EQ(label1->pos(), QPoint(6, 2));
    EXPECT_EQ(label1->palette().color(QPalette::WindowText), clGray);
    EXPECT_EQ(find<QLabel>("Label24")->text(), "Parça Adı :");
    EXPECT_EQ(find<QLabel>("Label20")->text(), "Fiyatı ($) :");
    EXPECT_EQ(find<QLabel>("Label27")->text(), "$");
    EXPECT_FALSE(find<QLabel>("Label27")->isEnabled());
    EXPECT_EQ(find("DBEdit20")->geometry(), QRect(296, 160, 385, 21));
    EXPECT_EQ(find("DBEdit21")->geometry(), QRect(296, 184, 65, 21));
    EXPECT_EQ(fieldColor(find("DBEdit20")), clSilver);
    EXPECT_EQ(fieldColor(find("DBEdit21")), clSilver);

    EXPECT_EQ(find("DBNavigator1")->geometry(), QRect(384, 182, 297, 25));
    const char* hints[] = {"İlk Kayıt", "Önceki Kayıt", "Sonraki Kayıt", "Son Kayıt", "Yeni Kayıt",
                           "Sil ",      "Düzenle",      "Kaydet",        "İptal "};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(navigatorButtons[i]);
        QToolButton* b = nav(navigatorButtons[i]);
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(hints[i]));
        EXPECT_TRUE(b->isVisible());
        // Button i starts at 33 * i, so the nine buttons fill the navigator's width of 297
        // exactly.
        EXPECT_EQ(b->geometry(), QRect(33 * i, 0, 33, 25)) << "side by side";
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_TRUE(nav("BtnPrior")->autoRepeat());
    EXPECT_TRUE(nav("BtnNext")->autoRepeat());
    // BtnRefresh exists with its hint but is hidden, which is why navigatorButtons holds nine
    // names.
    EXPECT_EQ(nav("BtnRefresh")->toolTip(), "Yenile");
    EXPECT_FALSE(nav("BtnRefresh")->isVisible());

    auto* grid = find<TSrDBGrid>("DBGrid1");
    EXPECT_EQ(grid->geometry(), QRect(24, 208, 657, 241));
    EXPECT_EQ(grid->color(), QColor(225, 225, 225));
    EXPECT_EQ(grid->colorAlternative(), QColor(214, 214, 214));
    EXPECT_EQ(grid->colorSelectText(), clSilver);
    EXPECT_LT(grid->colorSelect().lightness(), 100) << "a dark grey";
    EXPECT_EQ(grid->moveByRows(), 1);
    ASSERT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(grid->titleRow()->model()->headerData(0, Qt::Horizontal).toString(), " Ürün Marka / Modeli");
    EXPECT_EQ(grid->titleRow()->model()->headerData(1, Qt::Horizontal).toString(), " Tutarı ($)");
    EXPECT_EQ(grid->columnWidth(0), 550);
    EXPECT_EQ(grid->columnWidth(1), 83);
    EXPECT_EQ(grid->titleRow()->sectionResizeMode(0), QHeaderView::Interactive);
}

TEST_F(EditorTest, TabGoesFromTheChooserToTheFieldsAndStaysInTheGrid) {
    enterEditor();
    form->RadioGroup1->button(0)->setFocus();
    // DBGrid1 appears twice: a Tab inside the grid keeps the focus there.
    const char* order[] = {"DBEdit20", "DBEdit21", "DBGrid1", "DBGrid1"};
    for (const char* name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), find(name)) << name;
    }
}

TEST_F(EditorTest, EnteringRightAfterStartShowsTheProcessorsWithTheLastCurrent) {
    // Before the editor is entered the count label holds its placeholder.
    EXPECT_EQ(find<QLabel>("Label1")->text(), ".....");
    enterEditor();
    EXPECT_FALSE(form->Panel1->isVisible());
    EXPECT_TRUE(form->Panel2->isVisible());
    // Entering writes the processor count in the "Sayısı" form, while choosing a category writes
    // "Adedi".
    EXPECT_EQ(form->Label1->text(), "İşlemci Modeli Sayısı: 3");
    // The record that typing would change is the one in sight.
    EXPECT_EQ(form->Tablo(1)->currentIndex(), 2);
    EXPECT_EQ(form->DBEdit20->text(), "Celeron");
    EXPECT_EQ(form->DBEdit21->text(), "50");
    // Next and last are off because the processors' query sits at its end after start-up.
    EXPECT_EQ(navigatorStates(), "110011100");
    click("BtnFirst");
    EXPECT_EQ(form->DBEdit20->text(), "Pentium");
    EXPECT_EQ(form->DBEdit21->text(), "120");
    EXPECT_EQ(form->DBEditN(1)->text(), "120") << "the quotation's price field follows the same query";
}

TEST_F(EditorTest, ChoosingACategoryRebindsAndShowsItsCount) {
    const char* captions[] = {"İşlemci",   "Anakart",        "Ram",     "Ekran Kartı",   "Floppy",
                              "HDD",       "Monitör",        "Kasa",    "Cd-Cdrw-Dvdrw", "Klavye-Mouse",
                              "Fax Modem", "Tv-Radyo Kartı", "Speaker", "Ses Kartı",     "Yazılım",
                              "Yazıcı",    "Tarayıcı",       "Kamera",  "Güç Kaynağı"};
    // Counts follow SetUp: three processors, two mainboards, one camera at position 18, every
    // other category empty.
    const int counts[] = {3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    enterEditor();
    // Going down from the last position makes every click differ from the current choice, so each
    // one runs the handler, and position 1 comes last.
    for (int position = CategoryCount; position >= 1; --position) {
        SCOPED_TRACE(position);
        choose(position);
        EXPECT_EQ(form->RadioGroup1->itemIndex(), position - 1);
        EXPECT_EQ(form->Label1->text(), QStringLiteral("%1 Modeli Adedi: %2")
                                            .arg(QString::fromUtf8(captions[position - 1]))
                                            .arg(counts[position - 1]));
        EXPECT_EQ(form->DBGrid1->dataSource(), form->DataSourceN(position));
        EXPECT_EQ(form->DBNavigator1->dataSource(), form->DataSourceN(position));
        EXPECT_EQ(form->DBEdit20->dataSource(), form->DataSourceN(position));
        EXPECT_EQ(form->DBEdit21->dataSource(), form->DataSourceN(position));
    }
    // Rebinding the controls never moves the processors' query, so Celeron is still current.
    EXPECT_EQ(form->DBEdit20->text(), "Celeron") << "the query's current record, unmoved";
    EXPECT_EQ(form->DBEdit21->text(), "50");

    // A marker text shows whether the handler ran.
    form->Label1->setText("işaret");
    choose(1);
    EXPECT_EQ(form->Label1->text(), "işaret") << "choosing the chosen item runs nothing";
}

TEST_F(EditorTest, NavigatorButtonsFollowTheQueryState) {
    enterEditor();
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* states; // first prior next last insert delete edit post cancel
    };
    // Next and last stay on at the last row until one more Next reaches the end; first and prior
    // go off once First reaches the beginning; Insert and Edit turn post and cancel on; an empty
    // category leaves only insert and edit on.
    const Step steps[] = {
        {"at the end after start", [] {}, "110011100"},
        {"first", [&] { click("BtnFirst"); }, "001111100"},
        {"prior at the first", [&] { click("BtnPrior"); }, "001111100"},
        {"next twice: last row, not yet at the end",
         [&] {
             click("BtnNext");
             click("BtnNext");
         },
         "111111100"},
        {"next on the last row", [&] { click("BtnNext"); }, "110011100"},
        {"edit", [&] { click("BtnEdit"); }, "110011011"},
        {"cancel", [&] { click("BtnCancel"); }, "110011100"},
        {"insert", [&] { click("BtnInsert"); }, "111111011"},
        {"cancel the insert", [&] { click("BtnCancel"); }, "111111100"},
        {"empty category", [&] { choose(5); }, "000010100"},
        {"insert on the empty category", [&] { click("BtnInsert"); }, "111111011"},
    };
    // The steps share one query in order, so each expectation rests on the state the step before
    // left.
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(navigatorStates(), QString::fromLatin1(s.states)) << s.name;
    }
}

TEST_F(EditorTest, TypingIntoAnEmptyCategoryStartsANewRecord) {
    enterEditor();
    choose(5);
    EXPECT_EQ(form->Label1->text(), "Floppy Modeli Adedi: 0");
    EXPECT_EQ(form->DBEdit20->text(), "");
    typeInto(form->DBEdit20, "Disket 1.44");
    // With no record to change, typing into an empty category starts Insert, not Edit.
    EXPECT_EQ(form->Tablo(5)->state(), DataSetState::Insert);
    EXPECT_EQ(form->DBEdit20->text(), "Disket 1.44");
    typeInto(form->DBEdit21, "12,5");
    EXPECT_EQ(navigatorStates(), "111111011");
    click("BtnPost");
    EXPECT_EQ(form->Tablo(5)->state(), DataSetState::Browse);
    const auto rows = stored("floppy");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].parca.toString(), "Disket 1.44");
    // The comma in "12,5" is the decimal separator, so the file holds 12.5.
    EXPECT_DOUBLE_EQ(rows[0].fiyat.toDouble(), 12.5);
    EXPECT_EQ(form->Label1->text(), "Floppy Modeli Adedi: 0") << "the caption is not updated by inserts";
}

TEST_F(EditorTest, AMovePostsATypedChangeAndDropsAnUntouchedNewRecord) {
    enterEditor();
    click("BtnFirst");
    typeInto(form->DBEdit21, "85");
    EXPECT_EQ(form->Tablo(1)->state(), DataSetState::Edit);
    // Moving off a record in Edit posts it first, so the typed 85 reaches the file without Post.
    click("BtnNext");
    EXPECT_EQ(form->Tablo(1)->state(), DataSetState::Browse);
    EXPECT_DOUBLE_EQ(stored("islemci")[0].fiyat.toDouble(), 85.0);
    EXPECT_EQ(form->DBEdit20->text(), "Athlon");

    click("BtnInsert");
    EXPECT_EQ(form->DBEdit20->text(), "");
    // A new record nothing was typed into is dropped by the move, leaving three rows in the query
    // and in the file.
    click("BtnNext");
    EXPECT_EQ(form->Tablo(1)->state(), DataSetState::Browse);
    EXPECT_EQ(form->Tablo(1)->recordCount(), 3);
    EXPECT_EQ(stored("islemci").size(), 3);
}

TEST_F(EditorTest, DeleteAsksAndDeletesOnlyWhenConfirmed) {
    enterEditor();
    click("BtnFirst");
    // The watcher answers the confirmation with İptal, so the record must stay.
    boxes.setAnswer("İptal");
    click("BtnDelete");
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Doğrula");
    EXPECT_EQ(boxes.seen()[0].text, "Delete record?");
    EXPECT_EQ(boxes.seen()[0].buttons, QStringList({"TAMAM", "İptal"}));
    EXPECT_EQ(boxes.seen()[0].defaultButton, "TAMAM");
    EXPECT_EQ(stored("islemci").size(), 3);

    boxes.setAnswer("TAMAM");
    click("BtnDelete");
    EXPECT_EQ(boxes.seen().size(), 2);
    const auto rows = stored("islemci");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].parca.toString(), "Athlon");
    // Deleting Pentium, the first record, makes Athlon current.
    EXPECT_EQ(form->DBEdit20->text(), "Athlon") << "the following record is current";
    EXPECT_EQ(form->Label1->text(), "İşlemci Modeli Sayısı: 3") << "the caption is not updated by deletes";
    // Choosing another category and back rewrites the caption, now in the "Adedi" form, with the
    // new count.
    choose(2);
    choose(1);
    EXPECT_EQ(form->Label1->text(), "İşlemci Modeli Adedi: 2");
}

TEST_F(EditorTest, APendingEditSurvivesCategoryChanges) {
    enterEditor();
    // Choosing another category only rebinds the controls, so the processors' query stays in Edit
    // with the typed name, which shows again on return.
    typeInto(form->DBEdit20, "Pentium 4");
    choose(2);
    EXPECT_EQ(form->DBEdit20->text(), "Asus");
    EXPECT_EQ(form->Tablo(1)->state(), DataSetState::Edit);
    choose(18);
    choose(1);
    EXPECT_EQ(form->Tablo(1)->state(), DataSetState::Edit);
    EXPECT_EQ(form->DBEdit20->text(), "Pentium 4");
    EXPECT_EQ(stored("islemci")[2].parca.toString(), "Celeron") << "nothing saved";
}

// The "0" the fields show after start-up and "Pc Hazırla" is never stored: a key that edits applies
// to the record's own value; a key that only moves the cursor leaves the "0" shown.
// After "Pc Hazırla" the two fields hold the "0" of the reset quotation; entering the editor
// shows the current record's own values again, so typing never changes a record out of sight.
TEST_F(EditorTest, TypingEditsTheRecordShown) {
    struct Case {
        const char* name;
        int category; // chosen before "Pc Hazırla"
        bool price;   // the price field instead of the model field
        const char* shown;
        bool selectAll; // Ctrl+A first: the typed text replaces the value
        const char* typed;
        int row;           // the stored row that receives it
        const char* field; // what it holds then
    };
    // Row 2 is Celeron, current after start-up; the empty category's new record becomes row 0 of
    // the floppy table.
    const Case cases[] = {
        {"append to the model", 1, false, "Celeron", false, "X", 2, "CeleronX"},
        {"replace the model", 1, false, "Celeron", true, "Sempron", 2, "Sempron"},
        {"append to the price", 1, true, "50", false, "5", 2, "505"},
        {"a new model in an empty category", 5, false, "", false, "Sony", 0, "Sony"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilding the file and restarting the program lets each case begin from the same
        // catalogue.
        TearDown();
        SetUp();
        enterEditor();
        choose(c.category);
        // "Pc Hazırla" resets the quotation, leaving "0" in both editor fields.
        form->BitBtn1->click();
        QLineEdit* field = c.price ? form->DBEdit21 : form->DBEdit20;
        ASSERT_EQ(field->text(), "0");
        enterEditor();
        EXPECT_EQ(field->text(), QString::fromUtf8(c.shown));
        field->setFocus();
        // Home and End only move the text cursor, so the query must stay in Browse.
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, Qt::Key_End);
        EXPECT_EQ(form->Tablo(c.category)->state(), DataSetState::Browse) << "moving the cursor is no edit";
        if (c.selectAll) QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QString::fromUtf8(c.typed));
        click("BtnPost");
        // Only categories 1 and 5 are used here, so anything but 1 means the floppy table.
        const auto rows = stored(c.category == 1 ? "islemci" : "floppy");
        ASSERT_GT(rows.size(), c.row);
        const QVariant value = c.price ? rows[c.row].fiyat : rows[c.row].parca;
        EXPECT_EQ(value.toString(), QString::fromUtf8(c.field));
        if (c.price) {
            EXPECT_EQ(rows[c.row].parca.toString(), "Celeron") << "the other field kept its value";
        }
    }
}

// The price field shows plain numbers ("12,5"), so a "." can only mean the decimal separator; a
// second separator is refused with a hint that says why.
TEST_F(EditorTest, ADotTypedIntoThePriceIsTheDecimalSeparator) {
    enterEditor();
    click("BtnFirst");
    // The '.' typed in "12.5" becomes the comma shown.
    typeInto(form->DBEdit21, "12.5");
    EXPECT_EQ(form->DBEdit21->text(), "12,5");
    // With a separator present, both the main '.' key and the keypad's decimal key are refused,
    // each with a tooltip; hideText clears it so the second pass checks a fresh one.
    for (Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::KeypadModifier}) {
        QTest::keyClick(form->DBEdit21, Qt::Key_Period, modifiers);
        EXPECT_EQ(form->DBEdit21->text(), "12,5");
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_TRUE(QToolTip::text().contains("ondalık ayırıcı (,) var")) << QToolTip::text().toStdString();
        QToolTip::hideText();
    }
    QTest::keyClick(form->DBEdit21, Qt::Key_Comma);
    EXPECT_EQ(form->DBEdit21->text(), "12,5") << "a typed comma is a second separator too";
    click("BtnPost");
    EXPECT_EQ(stored("islemci")[0].fiyat.toDouble(), 12.5);

    // The keypad's decimal key over a selected separator replaces it.
    typeInto(form->DBEdit21, "7");
    QTest::keyClick(form->DBEdit21, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(form->DBEdit21, "25");
    click("BtnPost");
    // The keypad key added the separator after 7, giving "7,25", stored as 7.25.
    EXPECT_EQ(form->DBEdit21->text(), "7,25");
    EXPECT_EQ(stored("islemci")[0].fiyat.toDouble(), 7.25);
    // Refused keys are answered with a tooltip, never a message box.
    EXPECT_TRUE(boxes.seen().isEmpty());
}

// After "Pc Hazırla" the focus is on the quotation panel, in its first selector, and keys never
// reach the editor's hidden fields; entering the editor puts the focus on the chooser.
TEST_F(EditorTest, TheFocusGoesWithThePanelShown) {
    enterEditor();
    EXPECT_EQ(QApplication::focusWidget(), form->RadioGroup1->button(0));
    choose(18);
    form->DBEdit20->setFocus();
    form->BitBtn1->click();
    // ComboBox(1) is the first selector of the quotation panel.
    EXPECT_EQ(QApplication::focusWidget(), form->ComboBox(1));
    QTest::keyClicks(QApplication::focusWidget(), "ZZZ");
    // Keys sent straight to the hidden DBEdit20 change nothing: it keeps "0" and the camera query
    // stays in Browse.
    QTest::keyClicks(form->DBEdit20, "ZZZ");
    EXPECT_EQ(form->Tablo(18)->state(), DataSetState::Browse);
    EXPECT_EQ(form->DBEdit20->text(), "0");
    form->Button1->click();
    // Button 17 is position 18, the category chosen before, so the focus returns to the chosen
    // item.
    EXPECT_EQ(QApplication::focusWidget(), form->RadioGroup1->button(17));
    form->BitBtn1->click();
    EXPECT_EQ(stored("kamera")[0].parca.toString(), "Canon");
}

// The only model of a category can be deleted with the navigator, whatever came before.
TEST_F(EditorTest, TheOnlyModelCanBeDeleted) {
    boxes.setAnswer("TAMAM");
    enterEditor();
    choose(18);
    // The camera query holds its one record through each path; with TAMAM as the answer the delete
    // removes it and turns the button off.
    EXPECT_TRUE(nav("BtnDelete")->isEnabled()) << "after choosing the category";
    form->BitBtn1->click();
    enterEditor();
    EXPECT_TRUE(nav("BtnDelete")->isEnabled()) << "after Pc Hazırla";
    click("BtnEdit");
    click("BtnCancel");
    EXPECT_TRUE(nav("BtnDelete")->isEnabled()) << "after a cancelled edit";
    click("BtnDelete");
    EXPECT_TRUE(stored("kamera").isEmpty());
    EXPECT_FALSE(nav("BtnDelete")->isEnabled()) << "nothing left to delete";
}

// "Pc Hazırla" re-reads the catalogue and starts a new, empty quotation; the VAT rate stays.
TEST_F(EditorTest, PcHazirlaResetsTheWholeQuotation) {
    QComboBox* processor = form->ComboBox(1);
    processor->setCurrentIndex(processor->findText("Pentium"));
    // ComboBoxClick and ComboBox1Change are called directly, as the selector's events would, so
    // the price and totals are filled.
    form->ComboBoxClick(1);
    form->ComboBox1Change();
    form->UpDown1->click(UpDown::Direction::Up);
    form->UpDown1->click(UpDown::Direction::Up);
    form->EditCevir->setFieldText("1234");
    ASSERT_EQ(form->DBEditN(1)->text(), "120");
    ASSERT_NE(form->Edit1->text(), "0 $");
    // A quotation with a processor, two UpDown steps and a figure in EditCevir, so a reset shows
    // in every field; Edit2 must still read "20" afterwards.
    ASSERT_EQ(form->Edit2->text(), "20");

    enterEditor();
    choose(18);
    form->DBEdit20->setFocus();
    click("BtnInsert");
    typeInto(form->DBEdit20, "Aiptek");
    typeInto(form->DBEdit21, "60");
    click("BtnPost");
    form->BitBtn1->click();

    EXPECT_TRUE(boxes.seen().isEmpty());
    EXPECT_TRUE(form->Panel1->isVisible());
    EXPECT_FALSE(form->Panel2->isVisible());
    // Each category gets back its placeholder with no item selected and a "0" price, and each
    // query stays open.
    for (const PartCategory& c : Categories) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(form->ComboBox(c.position)->currentText(), QString::fromUtf16(c.placeholder));
        EXPECT_EQ(form->ComboBox(c.position)->currentIndex(), -1);
        EXPECT_EQ(form->DBEditN(c.position)->text(), "0");
        EXPECT_TRUE(form->Tablo(c.position)->isOpen());
    }
    // Two cameras with Aiptek first and listed once: the selector is refilled from the query, not
    // appended to.
    EXPECT_EQ(form->ComboBox(18)->count(), 2) << "the new model is listed once";
    EXPECT_EQ(form->ComboBox(18)->itemText(0), "Aiptek");
    EXPECT_EQ(form->ComboBox(1)->count(), 3) << "emptied before refilling";
    EXPECT_EQ(form->DBEdit20->text(), "0");
    EXPECT_EQ(form->DBEdit21->text(), "0");
    EXPECT_EQ(form->Edit1->text(), "0 $");
    EXPECT_EQ(form->Edit3->text(), "0 $");
    EXPECT_EQ(form->EditCevir->text(), "0");
    EXPECT_EQ(form->Edit2->text(), "20");
    EXPECT_EQ(form->RadioGroup1->itemIndex(), 17) << "the chooser is kept";

    enterEditor();
    EXPECT_EQ(form->RadioGroup1->itemIndex(), 17);
    EXPECT_EQ(form->DBGrid1->dataSource(), form->DataSourceN(18));
    // Re-entering shows the current record's stored values, read through fieldText, not the reset
    // "0".
    EXPECT_EQ(form->DBEdit20->text(), form->Tablo(18)->fieldText("PARCA")) << "the current record, not \"0\"";
    EXPECT_EQ(form->DBEdit21->text(), form->Tablo(18)->fieldText("FIYAT"));
    // Entering writes the processor count in the "Sayısı" form although the chooser stays on the
    // camera.
    EXPECT_EQ(form->Label1->text(), "İşlemci Modeli Sayısı: 3");
}

// "Pc Hazırla" shows what is stored: a model another program added is listed, and categories
// nothing changed are left as reading them again would leave them.
TEST_F(EditorTest, PcHazirlaListsWhatAnotherProgramStoredAndKeepsTheRest) {
    enterEditor();
    // Categories[1] is the mainboards' table; the row is added in the file directly, past the
    // form.
    execOnCatalogue(dir.file("Data.mdb"),
                    QStringLiteral("INSERT INTO %1 (PARCA, FIYAT) VALUES ('Gigabyte', 85)")
                        .arg(QString::fromLatin1(Categories[1].table)));
    form->BitBtn1->click();
    // Gigabyte lands between Asus and MSI because the selector lists models sorted.
    EXPECT_EQ(form->ComboBox(2)->count(), 3);
    EXPECT_EQ(form->ComboBox(2)->itemText(1), "Gigabyte");

    // Twice, entering and "Pc Hazırla" with nothing changed must leave every selector and each
    // query's position as a fresh listing does.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        enterEditor();
        form->BitBtn1->click();
        EXPECT_TRUE(boxes.seen().isEmpty());
        const QStringList processors = {"Athlon", "Celeron", "Pentium"};
        ASSERT_EQ(form->ComboBox(1)->count(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(form->ComboBox(1)->itemText(i), processors[i]);
        EXPECT_EQ(form->ComboBox(1)->currentIndex(), -1);
        EXPECT_EQ(form->ComboBox(1)->currentText(), QString::fromUtf16(Categories[0].placeholder));
        // The last record current and the query at its end, as after listing it.
        EXPECT_TRUE(form->Tablo(1)->eof());
        EXPECT_FALSE(form->Tablo(1)->bof());
        // recNo 3 of three processors: the last record is current.
        EXPECT_EQ(form->Tablo(1)->recNo(), 3);
        EXPECT_TRUE(form->Tablo(18)->eof());
        EXPECT_TRUE(form->Tablo(18)->bof()) << "a single record is both ends";
        EXPECT_EQ(form->ComboBox(2)->count(), 3);
        EXPECT_EQ(form->ComboBox(5)->count(), 0);
    }
}

// A table gone from the file: the error box at the reopening, the quotation panel showing with
// empty selectors, the queries from the failing one on closed, nothing after that step done.
TEST_F(EditorTest, PcHazirlaStopsAtATableThatCannotBeReopened) {
    QComboBox* processor = form->ComboBox(1);
    processor->setCurrentIndex(processor->findText("Pentium"));
    form->ComboBoxClick(1);
    form->ComboBox1Change();
    const QString total = form->Edit1->text();
    ASSERT_NE(total, "0 $");
    enterEditor();
    // Dropping hdd makes its reopening fail.
    QString change = QStringLiteral("DROP TABLE hdd;");
    // A server reads again only the tables changed since: here every one is, as any change
    // makes the file read them all.
    if (onServer())
        for (const PartCategory& c : Categories)
            if (QLatin1String(c.table) != QLatin1String("hdd"))
                change += QStringLiteral(" UPDATE %1 SET fiyat = fiyat;").arg(QLatin1String(c.table));
    execOnCatalogue(dir.file("Data.mdb"), change);
    form->BitBtn1->click();
    // Exactly one box, and its text names the table.
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Teklifo");
    EXPECT_TRUE(boxes.seen()[0].text.contains("hdd")) << boxes.seen()[0].text.toStdString();
    EXPECT_TRUE(form->Panel1->isVisible());
    for (const PartCategory& c : Categories) {
        SCOPED_TRACE(c.position);
        // Positions 1 to 5 stay open, hdd at position 6 and every later one are closed, and every
        // selector is empty, the open ones included.
        EXPECT_EQ(form->Tablo(c.position)->isOpen(), c.position < 6);
        EXPECT_EQ(form->ComboBox(c.position)->count(), 0);
    }
    EXPECT_EQ(form->Edit1->text(), total) << "the totals were not reset";
}

TEST_F(EditorTest, PcHazirlaKeepsARecordTypedIntoButNotPosted) {
    enterEditor();
    // A pending edit on Celeron is posted by "Pc Hazırla" before the re-read, so the new name is
    // both in the file and in the selector.
    typeInto(form->DBEdit20, "Celeron D");
    form->BitBtn1->click();
    EXPECT_TRUE(boxes.seen().isEmpty());
    EXPECT_TRUE(form->Panel1->isVisible());
    EXPECT_EQ(stored("islemci")[2].parca.toString(), "Celeron D");
    EXPECT_NE(form->ComboBox(1)->findText("Celeron D"), -1);

    // A new record nothing was typed into is dropped.
    enterEditor();
    form->DBEdit20->setFocus();
    // An Insert with nothing typed is dropped by "Pc Hazırla", leaving three rows.
    click("BtnInsert");
    form->BitBtn1->click();
    EXPECT_EQ(stored("islemci").size(), 3);
}

TEST_F(EditorTest, ARefusedPostKeepsTheEditorOpenAndTheRecordPending) {
    enterEditor();
    typeInto(form->DBEdit21, "99");
    // Another process changes the same row meanwhile.
    execOnCatalogue(dir.file("Data.mdb"), "UPDATE islemci SET FIYAT = 55 WHERE PARCA = 'Celeron'");
    // The post fails because the row changed in the file; "Pc Hazırla" then stops with the editor
    // shown and the typed 99 still pending in Edit.
    form->BitBtn1->click();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, "Teklifo");
    EXPECT_TRUE(boxes.seen()[0].text.contains("başka bir kullanıcı")) << boxes.seen()[0].text.toStdString();
    EXPECT_TRUE(form->Panel2->isVisible());
    EXPECT_FALSE(form->Panel1->isVisible());
    EXPECT_EQ(form->Tablo(1)->state(), DataSetState::Edit);
    EXPECT_EQ(form->DBEdit21->text(), "99");
    EXPECT_DOUBLE_EQ(stored("islemci")[2].fiyat.toDouble(), 55.0);

    // After Cancel there is nothing to post, so "Pc Hazırla" completes without a new box and shows
    // the quotation panel.
    click("BtnCancel");
    form->BitBtn1->click();
    EXPECT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(form->Panel1->isVisible());
}

TEST_F(EditorTest, ClosingTheProgramKeepsPendingRecordsOrStaysOpen) {
    enterEditor();
    typeInto(form->DBEdit20, "Celeron M");
    choose(2);
    typeInto(form->DBEdit21, "99");
    // Two pending edits: Celeron M on the processors and 99 on Asus, the mainboards' current
    // record, whose row is then changed in the file so its post fails.
    execOnCatalogue(dir.file("Data.mdb"), "UPDATE anakart SET FIYAT = 1 WHERE PARCA = 'Asus'");
    // Closing posts pending records by position; the mainboards' post fails, a box appears and the
    // close is refused, while the earlier processors are already saved.
    form->close();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(form->isVisible()) << "the program stays open";
    EXPECT_EQ(form->Tablo(2)->state(), DataSetState::Edit);
    EXPECT_EQ(form->DBEdit21->text(), "99");
    EXPECT_EQ(stored("islemci")[2].parca.toString(), "Celeron M")
        << "positions before the failing one are posted";

    click("BtnCancel");
    choose(18);
    typeInto(form->DBEdit20, "Canon EOS");
    // With the failing edit cancelled, the pending camera edit is posted on close without a box
    // and the form closes.
    form->close();
    EXPECT_EQ(boxes.seen().size(), 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(stored("kamera")[0].parca.toString(), "Canon EOS");
}

} // namespace
