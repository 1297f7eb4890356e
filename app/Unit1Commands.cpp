// The command box and the conversion button: each shows its dialog or runs its command.
#include "app/Unit1.h"

#include "catalogue/Query.h"
#include "datacontrols/DBEdit.h"
#include "dialogs/PrintAyar.h"
#include "dialogs/cevir.h"
#include "dialogs/hakkinda.h"
#include "report/QuotationCopy.h"
#include "report/print.h"
#include "text/Errors.h"
#include "toolkit/Controls.h"
#include "toolkit/MessageBox.h"
#include "toolkit/ValidatedEdit.h"

#include <QComboBox>
#include <QDir>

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
    if (!currencyOf(q.convertedTotal).isEmpty()) q.rate = m_frmCevir->rateUsed();
    return q;
}

// Keeps the quotation with its PDF copy. A failure is said in words (lead: what happened to the
// page, "Teklif yazdırıldı" or none), never thrown, so that keeping can't cost the printout.
QString TForm1::keepPrinted(const Quotation& q, const QString& lead, QString& pdf) {
    if (!m_pdfPage) {
        m_pdfPage = std::make_unique<TFrmPrint>();
        m_pdfPage->setObjectName(QStringLiteral("FrmPrintPdf"));
    }
    try {
        connection()->open();
        const KeptCopy copy = keepQuotation(*connection(), *m_pdfPage, q);
        pdf = copy.pdf;
        if (copy.pdfError.isEmpty()) return {};
        return QStringLiteral("Teklif %1 numarasıyla saklandı ama PDF kopyası yazılamadı: %2")
            .arg(copy.kept.number, copy.pdfError);
    } catch (const Error& e) {
        return (lead.isEmpty() ? QStringLiteral("Teklif saklanamadı: %1")
                               : QStringLiteral("%1 ama saklanamadı: %2").arg(lead))
            .arg(e.message());
    }
}

void TForm1::Button5Click() {
    TFrmPrint* page = m_frmPrint;
    const Quotation q = quotation();
    // The page still on its way to the printer keeps its texts: this press is refused.
    if (!page->setQuotation(q)) return;

    // Without a printer the request would vanish without a word; the PDF copy is then the page.
    QString pdf;
    if (!TFrmPrint::hasPrinter()) {
        const QString failure = keepPrinted(q, {}, pdf);
        QString text = QStringLiteral("Varsayılan yazıcı bulunamadı.");
        if (!pdf.isEmpty())
            text += QStringLiteral("\nTeklif PDF olarak kaydedildi: %1").arg(QDir::toNativeSeparators(pdf));
        if (!failure.isEmpty()) text += u'\n' + failure;
        messageDlg(text, DialogType::Warning, Ok);
        return;
    }
    // The page goes to paper first: keeping it comes after and can't hold the printout up.
    if (!page->printPage()) throw Error(QStringLiteral("Sayfa yazıcıya gönderilemedi"));
    const QString failure = keepPrinted(q, QStringLiteral("Teklif yazdırıldı"), pdf);
    if (!failure.isEmpty()) messageDlg(failure, DialogType::Error, Ok);
}

} // namespace teklifo
