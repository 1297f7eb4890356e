#pragma once

#include "catalogue/Archive.h"
#include "yonetim/Page.h"

#include <QImage>
#include <functional>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTableView;

namespace teklifo {
class TFrmPrint;
} // namespace teklifo

namespace teklifo::yonetim {

class CustomerForm;
class PagePreview;
class QuotationsFilter;
class QuotationsModel;

// The printed page of a quotation as a picture at dpi, white paper under it.
QImage renderQuotationPage(TFrmPrint& page, const Quotation& quotation, qreal dpi);

// "Teklifler": the archive's quotations, a search as one types and a date range, the selected
// one's page, its customer's details, its PDF, the customer's PDF and its printout.
class QuotationsPage : public Page {
    Q_OBJECT
public:
    explicit QuotationsPage(QWidget* parent = nullptr);
    ~QuotationsPage() override;

    void refresh() override;

    // Asks where a PDF goes, suggested being the proposal; empty when the user cancels.
    using FileChooser = std::function<QString(QWidget* parent, const QString& suggested)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // Shows the print preview of printer, whose pages paint draws, and prints from it as the user
    // chooses (the preview's own print dialog picks the printer).
    using PrintPreview =
        std::function<void(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter*)>& paint)>;
    void setPrintPreview(PrintPreview preview) { m_printPreview = std::move(preview); }

    // The quotation selected in the table, none when no row is.
    const KeptQuotation* selected() const;
    QImage previewImage() const { return m_previewImage; }

private:
    QWidget* makeDateRange();
    void showPreview();
    void applyDateRange();
    void savePdf();
    void saveCustomerPdf();
    void saveCustomer();
    // Writes the details of the quotation numbered number off the window's thread.
    void saveCustomerDetails(const QString& number, const CustomerDetails& details);
    void print();
    void openFolder();
    void updateButtons();
    // Asks for a path (suggested: the last folder and name) and writes into it with write.
    void writePdf(const QString& name, const std::function<void(const QString&)>& write);

    QuotationsModel* m_model;
    QuotationsFilter* m_proxy;
    QLineEdit* m_search;
    QGroupBox* m_dateRange;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QTableView* m_table;
    QLabel* m_previewTitle;
    PagePreview* m_preview;
    CustomerForm* m_customer;
    QPushButton* m_savePdf;
    QPushButton* m_customerPdf;
    QPushButton* m_print;
    QPushButton* m_openFolder;
    TFrmPrint* m_page;
    QImage m_previewImage;
    QString m_shownNumber; // the quotation whose page and details are shown
    CustomerDetails m_shownCustomer;
    QString m_lastPdf;
    FileChooser m_chooseFile;
    PrintPreview m_printPreview;
};

} // namespace teklifo::yonetim
