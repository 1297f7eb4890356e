/*
 * Builds the rate dialog: two rate fields filled from the kept rates, a choice between TL and YTL,
 * and a convert button. Button1Click, reached from the button or from Enter, multiplies the main
 * window's base by the chosen rate. It writes the product into the result field with a suffix and
 * a number of decimal places, keeps both rates and closes the dialog as accepted. Exceptions in
 * the click are caught by guarded.
 */
#include "dialogs/cevir.h"

#include "dialogs/KeptSettings.h"
#include "text/NumberText.h"
#include "toolkit/Controls.h"
#include "toolkit/DecimalKey.h"
#include "toolkit/Guard.h"
#include "toolkit/MessageBox.h"
#include "toolkit/ValidatedEdit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace teklifo {

static QFrame* sunkenPanel(QWidget* parent, const QString& name, int left, int top, int width, int height) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    place(panel, left, top, width, height);
    return panel;
}

// A rate field starts with the rate last converted with, or the preset when none was kept.
static QLineEdit* rateEdit(QWidget* parent, const QString& name, const QString& key, const QString& preset,
                           int top) {
    const QString kept = keptSetting(key, preset);
    long double rate = 0;
    // A kept value that does not parse falls back to the preset; for example, a kept "abc" for the
    // TL rate shows "1480000". The parsed rate itself is not used.
    auto* edit = new QLineEdit(tryTextToNumber(kept, rate) ? kept : preset, parent);
    edit->setObjectName(name);
    place(edit, 48, top, 135, 21);
    setFieldColor(edit, clSilver);
    acceptDecimalPoint(edit);
    return edit;
}

TFrmCevir::TFrmCevir(ValidatedEdit* base, ValidatedEdit* result, QWidget* parent)
    : FixedDialog(QStringLiteral("FrmCevir"), QStringLiteral("Kur Girişi"), 315, 174, 10, parent),
      m_base(base), m_result(result) {
    setScreenPosition(QPoint(386, 204));

    // The rate rows and the radio buttons are children of sunken panels, so their positions are
    // relative to the panel, not to the client area.
    QFrame* rates = sunkenPanel(client(), QStringLiteral("Panel1"), 26, 16, 263, 69);
    auto* dollar1 = new QLabel(QStringLiteral("1 $ ="), rates);
    place(dollar1, 12, 11, 32, 13);
    Edit1 = rateEdit(rates, QStringLiteral("Edit1"), kept::TlRate, QStringLiteral("1480000"), 8);
    auto* tl = new QLabel(QStringLiteral("TL"), rates);
    place(tl, 190, 11, 40, 13);
    auto* dollar2 = new QLabel(QStringLiteral("1 $ ="), rates);
    place(dollar2, 12, 40, 32, 13);
    Edit2 = rateEdit(rates, QStringLiteral("Edit2"), kept::YtlRate, QStringLiteral("1,48"), 37);
    auto* ytl = new QLabel(QStringLiteral("YTL"), rates);
    place(ytl, 190, 40, 40, 13);

    QFrame* choice = sunkenPanel(client(), QStringLiteral("Panel2"), 26, 96, 263, 27);
    RBtn1 = new QRadioButton(QStringLiteral("TL ye çevir"), choice);
    RBtn1->setObjectName(QStringLiteral("RBtn1"));
    // TL is checked at the start, so Edit1 is the rate used until the user picks YTL. Both radio
    // buttons share a panel, so checking one unchecks the other.
    RBtn1->setChecked(true);
    place(RBtn1, 12, 5, 110, 17);
    RBtn2 = new QRadioButton(QStringLiteral("YTL ye çevir"), choice);
    RBtn2->setObjectName(QStringLiteral("RBtn2"));
    place(RBtn2, 140, 5, 110, 17);

    Button1 = new FlatButton(QStringLiteral("Çevir"), client());
    Button1->setObjectName(QStringLiteral("Button1"));
    place(Button1, 26, 134, 263, 25);
    // Converting must not need the mouse: Tab reaches the button, Space and Enter press it.
    Button1->setFocusPolicy(Qt::StrongFocus);
    connectGuarded(Button1, &QToolButton::clicked, this, &TFrmCevir::Button1Click);
}

void TFrmCevir::showEvent(QShowEvent* event) {
    FixedDialog::showEvent(event);
    Edit1->setFocus();
}

// Enter converts, from either rate field as from the button.
void TFrmCevir::keyPressEvent(QKeyEvent* event) {
    // Enter with Ctrl or Alt goes on to the dialog's own handling. A plain Enter is accepted and
    // returns before FixedDialog sees it, so it converts and does not close the dialog some other
    // way.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        event->accept();
        Button1Click();
        return;
    }
    FixedDialog::keyPressEvent(event);
}

void TFrmCevir::Button1Click() {
    guarded([this] {
        QLineEdit* rateField = RBtn1->isChecked() ? Edit1 : Edit2;
        long double rate = 0;
        // A rate that is not a number is said so, and the dialog stays open to correct it.
        if (!tryTextToNumber(rateField->text(), rate)) {
            messageDlg(QStringLiteral("'%1' geçerli bir sayı değil.").arg(rateField->text()),
                       DialogType::Error, Ok);
            rateField->setFocus();
            return;
        }
        // The base is the main window's digit string; should it ever not be one, nothing is converted.
        long double base = 0;
        // With a base of 1000 and the YTL rate "1,48", the product is 1480, shown with two decimal
        // places and the "  YTL" suffix. The TL rate gives a whole number with "  TL".
        if (tryTextToNumber(m_base->text(), base)) {
            m_result->setFieldText(numberToText(base * rate));
            // The rate used is only recorded when a conversion actually took place.
            m_rateUsed = rateField->text();
            if (RBtn1->isChecked()) {
                m_result->setDisplaySuffix(QStringLiteral("  TL"));
                m_result->setDecimalPlaces(0);
            } else {
                m_result->setDisplaySuffix(QStringLiteral("  YTL"));
                m_result->setDecimalPlaces(2);
            }
        }
        // Both rates are kept, including the one not chosen and also when the base did not parse.
        // A failed write is only printed, so the dialog still closes.
        keepSettings({{kept::TlRate, Edit1->text()}, {kept::YtlRate, Edit2->text()}});
        accept();
    });
}

} // namespace teklifo
