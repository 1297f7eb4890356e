// The rate dialog on the running program: its layout and first texts, TL and YTL conversions of
// the total including VAT, rates that are not numbers, and what it keeps between showings.
#include "app/Startup.h"
#include "app/Unit1.h"
#include "dialogs/PrintAyar.h"
#include "dialogs/cevir.h"
#include "support/Fixtures.h"
#include "text/IniFile.h"
#include "toolkit/Controls.h"
#include "toolkit/ValidatedEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace teklifo;
using namespace testing_support;

namespace {

// Anakart models, listed as Biostar, Ecs, Negatif.
CatalogueRows rateCatalogue() {
    // Row 2 of the catalogue holds three models with prices 1235, 85 and -5. The conversion names
    // below give their totals including VAT as 1457, 100 and -6, since -8880000 / 1480000 is -6.
    return {{2, {{"Negatif", -5}, {"Biostar", 1235}, {"Ecs", 85}}}};
}

// Values follow the order the list shows (Biostar, Ecs, Negatif), not the order of the rows above,
// because pick uses them as list indexes.
enum Model { Biostar, Ecs, Negatif };

class RateDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The catalogue is written before the program is started, so the running program finds
        // these rows.
        makeCatalogue(dir.file("Data.mdb"), rateCatalogue());
        program = std::make_unique<RunningProgram>();
        form = Form1();
        activateForm();
        runIdle();
    }
    void TearDown() override { program.reset(); }

    void activateForm() {
        form->activateWindow();
        // pick and inRateDialog send mouse events to the form, so it has to be the active window
        // first. qWaitFor keeps polling until it is, or until it times out.
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form; }));
    }

    // Picks a model from the drop-down list of the Anakart row.
    void pick(Model model) { pickEntryWithMouse(form->ComboBox(2), int(model)); }

    // Opens the dialog with the conversion button and runs steps in it. Tells whether the dialog
    // was still open after them; an open one is then closed with its title bar's close button.
    bool inRateDialog(const std::function<void(TFrmCevir*)>& steps) {
        bool ran = false;
        bool open = false;
        // The timer has to be armed before the click, because mouseClick does not return until the
        // modal dialog closes. The timer fires inside the dialog's own event loop, where
        // activeModalWidget is the dialog.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TFrmCevir*>(QApplication::activeModalWidget());
            // If no dialog opened, steps never run and ran stays false. The check after the click
            // then reports it.
            if (!dialog) return;
            steps(dialog);
            ran = true;
            // open is read before the close below, so it tells whether the steps themselves closed
            // the dialog.
            open = dialog->isVisible();
            if (open) dialog->close();
        });
        QTest::mouseClick(form->BtnCevir, Qt::LeftButton);
        EXPECT_TRUE(ran) << "the dialog did not open";
        // The dialog has just closed, so the form is activated again so that later picks and
        // clicks reach it.
        activateForm();
        runIdle();
        return open;
    }

    // Keys are typed rather than set with setText, so the rate field's key handling applies (for
    // example "." becoming ","). Ctrl+A then Delete empties the field first, whatever it held.
    static void retype(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // This field shows the conversion's result. It reads "0" while nothing has been converted.
    ValidatedEdit* converted() const { return form->EditCevir; }

    TempWorkDir dir;
    std::unique_ptr<RunningProgram> program;
    TForm1* form = nullptr;
};

TEST_F(RateDialog, OpensWithItsFirstTextsAndEscDoesNotClose) {
    EXPECT_FALSE(form->BtnCevir->isEnabled()) << "nothing to convert yet";
    pick(Biostar);
    ASSERT_TRUE(form->BtnCevir->isEnabled());
    const bool open = inRateDialog([&](TFrmCevir* d) {
        EXPECT_EQ(d->objectName(), "FrmCevir");
        EXPECT_EQ(d->windowTitle(), "Kur Girişi");
        EXPECT_EQ(d->pos(), QPoint(386, 204));
        EXPECT_EQ(d->size(), QSize(335, 194));
        EXPECT_EQ(d->Edit1->text(), "1480000");
        EXPECT_EQ(d->Edit2->text(), "1,48");
        EXPECT_EQ(d->Edit1->width(), 135);
        EXPECT_EQ(d->Edit1->palette().color(QPalette::Base), clSilver);
        EXPECT_EQ(d->Edit2->palette().color(QPalette::Base), clSilver);
        EXPECT_TRUE(d->RBtn1->isChecked());
        EXPECT_FALSE(d->RBtn2->isChecked());
        EXPECT_EQ(d->RBtn1->text(), "TL ye çevir");
        EXPECT_EQ(d->RBtn2->text(), "YTL ye çevir");
        EXPECT_EQ(d->Button1->text(), "Çevir");
        EXPECT_EQ(d->Button1->size(), QSize(263, 25));
        EXPECT_EQ(d->focusWidget(), d->Edit1);
        QTest::keyClick(d->Edit1, Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible());
    });
    EXPECT_TRUE(open);
    // The field still reads "0": Esc left the dialog open, and the close inRateDialog performs
    // afterwards converted nothing.
    EXPECT_EQ(converted()->text(), "0") << "neither Esc nor closing converted anything";
}

// Converting needs no mouse: Enter in either rate field converts as "Çevir" does, and Tab
// reaches the button, which Space and Enter press.
TEST_F(RateDialog, TheKeyboardConverts) {
    struct Case {
        const char* name;
        bool ytl;
        std::function<void(TFrmCevir*)> keys;
        const char* shown;
    };
    const Case cases[] = {
        {"Enter in the TL rate", false, [](TFrmCevir* d) { QTest::keyClick(d->Edit1, Qt::Key_Return); },
         "2.156.360.000  TL"},
        {"keypad Enter in the YTL rate", true,
         [](TFrmCevir* d) { QTest::keyClick(d->Edit2, Qt::Key_Enter, Qt::KeypadModifier); }, "2.156,36  YTL"},
        {"Space on the button", false,
         [](TFrmCevir* d) {
             // This gives the button focus the way Tab would, without depending on where Tab
             // starts in the dialog.
             d->Button1->setFocus(Qt::TabFocusReason);
             ASSERT_EQ(d->focusWidget(), d->Button1);
             QTest::keyClick(d->Button1, Qt::Key_Space);
         },
         "2.156.360.000  TL"},
        {"Enter on the button", true,
         [](TFrmCevir* d) {
             d->Button1->setFocus(Qt::TabFocusReason);
             QTest::keyClick(d->Button1, Qt::Key_Return);
         },
         "2.156,36  YTL"},
    };
    pick(Biostar);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Picking another model clears the conversion, so each case starts from "0" and its result
        // comes only from its own keys.
        pick(Ecs);
        pick(Biostar);
        EXPECT_FALSE(inRateDialog([&](TFrmCevir* d) {
            EXPECT_TRUE(d->Button1->focusPolicy() & Qt::TabFocus);
            // The dialog keeps its TL/YTL choice between showings, so each case sets it
            // explicitly.
            QTest::mouseClick(c.ytl ? d->RBtn2 : d->RBtn1, Qt::LeftButton);
            c.keys(d);
        }));
        // Example: 1457 × 1480000 = 2156360000 in TL, and 1457 × 1,48 = 2156,36 in YTL.
        EXPECT_EQ(converted()->text(), c.shown);
    }
}

// The rate fields show plain numbers ("1,48"), so a "." or the keypad's decimal key can only mean
// the decimal separator; a second one is refused with a hint that says why.
TEST_F(RateDialog, ADotTypedIntoARateIsTheDecimalSeparator) {
    pick(Biostar);
    EXPECT_FALSE(inRateDialog([](TFrmCevir* d) {
        RateDialog::retype(d->Edit2, "1.5");
        EXPECT_EQ(d->Edit2->text(), "1,5");
        // The field already holds a ",", so a second separator is refused and the text stays
        // "1,5".
        QTest::keyClick(d->Edit2, Qt::Key_Period, Qt::KeypadModifier);
        EXPECT_EQ(d->Edit2->text(), "1,5");
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_TRUE(QToolTip::text().contains("ondalık ayırıcı (,) var")) << QToolTip::text().toStdString();
        QToolTip::hideText();
        RateDialog::retype(d->Edit1, "34");
        QTest::keyClick(d->Edit1, Qt::Key_Period, Qt::KeypadModifier);
        QTest::keyClicks(d->Edit1, "5");
        EXPECT_EQ(d->Edit1->text(), "34,5");
        // Only the YTL rate in Edit2 takes part in a YTL conversion. 1457 × 1,5 = 2185,5 is shown
        // as "2.185,50  YTL", and the 34,5 typed into Edit1 plays no part.
        QTest::mouseClick(d->RBtn2, Qt::LeftButton);
        QTest::mouseClick(d->Button1, Qt::LeftButton);
    }));
    EXPECT_EQ(converted()->text(), "2.185,50  YTL");
}

// The rates last converted with come back at the next start, kept in the company file beside
// its other lines; nothing kept, or a kept text that is no number, gives the first texts.
TEST_F(RateDialog, TheRatesLastConvertedWithComeBackAtTheNextStart) {
    IniFile company(CompanyFileName());
    company.writeString("Firma Bilgileri", "F.Adı", "Yıldız Bilgisayar");
    pick(Biostar);
    EXPECT_FALSE(inRateDialog([](TFrmCevir* d) {
        // TL stays chosen, so 1457 × 34,85 = 50776,45 is shown without decimals as "50.776  TL".
        RateDialog::retype(d->Edit1, "34,85");
        RateDialog::retype(d->Edit2, "1,5");
        QTest::mouseClick(d->Button1, Qt::LeftButton);
    }));
    EXPECT_EQ(converted()->text(), "50.776  TL");

    // The program is destroyed and started again, and form is fetched anew from the new program
    // before use.
    program.reset();
    program = std::make_unique<RunningProgram>();
    form = Form1();
    activateForm();
    pick(Biostar);
    EXPECT_FALSE(inRateDialog([](TFrmCevir* d) {
        EXPECT_EQ(d->Edit1->text(), "34,85");
        EXPECT_EQ(d->Edit2->text(), "1,5");
        QTest::mouseClick(d->Button1, Qt::LeftButton);
    }));
    // Saving the rate left the other section's line in place.
    EXPECT_EQ(company.readString("Firma Bilgileri", "F.Adı", {}), "Yıldız Bilgisayar");
    EXPECT_EQ(company.readString("Ayarlar", "TL Kuru", {}), "34,85");

    // A kept TL rate that is no number makes Edit1 start with its first text. The YTL rate, still
    // a number, keeps "1,5".
    company.writeString("Ayarlar", "TL Kuru", "otuz dört");
    program.reset();
    program = std::make_unique<RunningProgram>();
    form = Form1();
    activateForm();
    pick(Biostar);
    // No button is pressed here, so the dialog is still open and inRateDialog closes it.
    EXPECT_TRUE(inRateDialog([](TFrmCevir* d) {
        EXPECT_EQ(d->Edit1->text(), "1480000");
        EXPECT_EQ(d->Edit2->text(), "1,5");
    }));
}

struct Conversion {
    const char* name;
    Model model;
    bool ytl;
    const char* rate; // typed over the initial rate, or null
    const char* shown;
    const char* value;
};

const Conversion conversions[] = {
    {"1457 to TL", Biostar, false, nullptr, "2.156.360.000  TL", "2156360000"},
    {"1457 to YTL", Biostar, true, nullptr, "2.156,36  YTL", "2156,36"},
    {"100 to TL", Ecs, false, nullptr, "148.000.000  TL", "148000000"},
    {"100 to YTL keeps two decimals", Ecs, true, nullptr, "148,00  YTL", "148"},
    {"a YTL rate of 1,5", Biostar, true, "1,5", "2.185,50  YTL", "2185,5"},
    {"a TL amount shows no decimals", Biostar, false, "1480000,5", "2.156.360.729  TL", "2156360728,5"},
    {"YTL half a kuruş rounds up", Ecs, true, "1,00005", "100,01  YTL", "100,005"},
    {"a negative total converts negative", Negatif, false, nullptr, "-8.880.000  TL", "-8880000"},
};

// Each parameter runs in a fresh RateDialog fixture, with a new program and catalogue.
class RateConversion : public RateDialog, public ::testing::WithParamInterface<Conversion> {};

TEST_P(RateConversion, ConvertsTheTotalIncludingVat) {
    const Conversion& c = GetParam();
    pick(c.model);
    const bool open = inRateDialog([&](TFrmCevir* d) {
        if (c.ytl) QTest::mouseClick(d->RBtn2, Qt::LeftButton);
        if (c.rate) retype(c.ytl ? d->Edit2 : d->Edit1, QString::fromUtf8(c.rate));
        QTest::mouseClick(d->Button1, Qt::LeftButton);
    });
    EXPECT_FALSE(open) << "a conversion closes the dialog";
    EXPECT_EQ(converted()->text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(converted()->valueText(), c.value);
    // After a conversion the field turns white. When a new selection clears it, it goes back to
    // silver.
    EXPECT_EQ(converted()->palette().color(QPalette::Base), clWhite);
}

INSTANTIATE_TEST_SUITE_P(Cases, RateConversion, ::testing::ValuesIn(conversions),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(RateDialog, ARateThatIsNotANumberIsSaidAndChangesNothing) {
    pick(Biostar);
    // A first conversion gives a value that the rejected rates below must leave untouched.
    inRateDialog([](TFrmCevir* d) { QTest::mouseClick(d->Button1, Qt::LeftButton); });
    ASSERT_EQ(converted()->text(), "2.156.360.000  TL");

    struct Bad {
        bool ytl;
        const char* rate;
    };
    // "1.480.000" and "1.48" are set as they would be pasted, so their dots reach the parser as
    // dots. The empty text and a word are also not numbers.
    const Bad bad[] = {{false, "1.480.000"}, {true, "1.48"}, {false, ""}, {true, "bir"}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.rate);
        MessageBoxWatcher boxes;
        const bool open = inRateDialog([&](TFrmCevir* d) {
            QTest::mouseClick(b.ytl ? d->RBtn2 : d->RBtn1, Qt::LeftButton);
            QLineEdit* field = b.ytl ? d->Edit2 : d->Edit1;
            // Pasted: typed, a "." is the decimal separator.
            field->setFocus();
            field->setText(QString::fromUtf8(b.rate));
            QTest::mouseClick(d->Button1, Qt::LeftButton);
            ASSERT_EQ(boxes.seen().size(), 1);
            EXPECT_EQ(boxes.seen()[0].title, "Hata");
            EXPECT_EQ(boxes.seen()[0].text,
                      QStringLiteral("'%1' geçerli bir sayı değil.").arg(QString::fromUtf8(b.rate)));
            EXPECT_EQ(boxes.seen()[0].buttons, QStringList({"TAMAM"}));
            // The error returns focus to the field that holds the bad rate, with its text
            // unchanged so it can be corrected.
            EXPECT_EQ(d->focusWidget(), field);
            EXPECT_EQ(field->text(), QString::fromUtf8(b.rate));
            // Put right, it converts.
            RateDialog::retype(field, b.ytl ? "1,48" : "1480000");
            QTest::mouseClick(d->Button1, Qt::LeftButton);
        });
        EXPECT_FALSE(open);
        EXPECT_EQ(converted()->text(), b.ytl ? "2.156,36  YTL" : "2.156.360.000  TL");
    }

    // Closing it with an error box answered leaves the conversion as it was.
    MessageBoxWatcher boxes;
    // The last loop case left a YTL conversion. A TL rate that fails here must not replace it,
    // even though RBtn1 is now chosen.
    EXPECT_TRUE(inRateDialog([](TFrmCevir* d) {
        d->Edit1->setText("1.480.000");
        QTest::mouseClick(d->RBtn1, Qt::LeftButton);
        QTest::mouseClick(d->Button1, Qt::LeftButton);
    }));
    // One error box was shown, and the dialog, still open after it, was closed by inRateDialog.
    EXPECT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(converted()->text(), "2.156,36  YTL");
    EXPECT_EQ(converted()->displaySuffix(), "  YTL");
    EXPECT_EQ(converted()->decimalPlaces(), 2);
}

TEST_F(RateDialog, KeepsItsTextsAndChoiceBetweenShowings) {
    pick(Ecs);
    EXPECT_TRUE(inRateDialog([](TFrmCevir* d) {
        // Without a click on Button1 nothing is converted. The texts and the YTL choice still stay
        // in the dialog for its next showing.
        RateDialog::retype(d->Edit1, "1500000");
        RateDialog::retype(d->Edit2, "1,5");
        QTest::mouseClick(d->RBtn2, Qt::LeftButton);
    }));
    EXPECT_EQ(converted()->text(), "0") << "closing converts nothing";

    EXPECT_FALSE(inRateDialog([](TFrmCevir* d) {
        EXPECT_EQ(d->Edit1->text(), "1500000");
        EXPECT_EQ(d->Edit2->text(), "1,5");
        EXPECT_TRUE(d->RBtn2->isChecked());
        EXPECT_EQ(d->focusWidget(), d->Edit1) << "each showing starts in the TL rate";
        QTest::mouseClick(d->Button1, Qt::LeftButton);
    }));
    // Ecs totals 100, and 100 × 1,5 = 150 is shown with two decimals.
    EXPECT_EQ(converted()->text(), "150,00  YTL");
}

TEST_F(RateDialog, AnotherSelectionClearsTheConversion) {
    pick(Biostar);
    inRateDialog([](TFrmCevir* d) {
        QTest::mouseClick(d->RBtn2, Qt::LeftButton);
        QTest::mouseClick(d->Button1, Qt::LeftButton);
    });
    ASSERT_EQ(converted()->text(), "2.156,36  YTL");
    pick(Ecs);
    EXPECT_EQ(converted()->text(), "0");
    // Clearing also removes the YTL suffix and the two decimals, so the field shows a plain "0".
    EXPECT_EQ(converted()->displaySuffix(), "");
    EXPECT_EQ(converted()->decimalPlaces(), 0);
    EXPECT_EQ(converted()->palette().color(QPalette::Base), clSilver);
}

} // namespace
