// The command box and the conversion button: each shows its dialog or runs its command.
#include "app/Unit1.h"

#include "catalogue/Query.h"
#include "datacontrols/DBEdit.h"
#include "dialogs/PrintAyar.h"
#include "dialogs/cevir.h"
#include "dialogs/hakkinda.h"
#include "report/print.h"
#include "text/Errors.h"
#include "toolkit/Controls.h"
#include "toolkit/MessageBox.h"
#include "toolkit/ValidatedEdit.h"

#include <QComboBox>

namespace teklifo {

void TForm1::BtnCevirClick() {
    m_frmCevir->exec();
}

void TForm1::Button2Click() {
    m_frmPrintAyar->exec();
}

void TForm1::Button3Click() {
    m_frmHakkinda->exec();
}

// The quotation as the window shows it now.
Quotation TForm1::quotation() const {
    Quotation q;
    q.company = m_frmPrintAyar->companyInfo();
    for (const PartCategory& c : Categories) {
        Quotation::Row& row = q.row(c.position);
        row.category = QString::fromUtf16(c.name);
        // A row counts as chosen while its cancel button is enabled, as the idle pass left it.
        row.chosen = Btn(c.position)->isEnabled();
        if (row.chosen) row.model = ComboBox(c.position)->currentText();
        row.price = DBEditN(c.position)->text();
    }
    q.total = Edit1->text();
    q.vatRate = Edit2->text();
    q.totalWithVat = Edit3->text();
    q.convertedTotal = EditCevir->text();
    return q;
}

void TForm1::Button5Click() {
    TFrmPrint* page = m_frmPrint;
    // The page still on its way to the printer keeps its texts: this press is refused.
    if (!page->setQuotation(quotation())) return;

    // Without a printer the request would vanish without a word.
    if (!TFrmPrint::hasPrinter()) {
        messageDlg(QStringLiteral("Varsayılan yazıcı bulunamadı."), DialogType::Warning, Ok);
        return;
    }
    if (!page->printPage()) throw Error(QStringLiteral("Sayfa yazıcıya gönderilemedi"));
}

} // namespace teklifo
