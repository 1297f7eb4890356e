#pragma once

#include "yonetim/Page.h"

#include <QImage>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace teklifo {
class TFrmPrint;
struct KeptQuotation;
struct Quotation;
} // namespace teklifo

namespace teklifo::yonetim {

class PagePreview;
class QuotationsModel;

// The printed page of a quotation as a picture at dpi, white paper under it.
QImage renderQuotationPage(TFrmPrint& page, const Quotation& quotation, qreal dpi);

// "Teklifler": the archive's quotations, a search as one types, the selected one's page, its PDF.
class QuotationsPage : public Page {
    Q_OBJECT
public:
    explicit QuotationsPage(QWidget* parent = nullptr);
    ~QuotationsPage() override;

    void refresh() override;

    // Asks where a PDF goes, suggested being the proposal; empty when the user cancels.
    using FileChooser = std::function<QString(QWidget* parent, const QString& suggested)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // The quotation selected in the table, none when no row is.
    const KeptQuotation* selected() const;
    QImage previewImage() const { return m_previewImage; }

private:
    void showPreview();
    void savePdf();
    void openFolder();
    void updateButtons();

    QuotationsModel* m_model;
    QSortFilterProxyModel* m_proxy;
    QLineEdit* m_search;
    QTableView* m_table;
    QLabel* m_previewTitle;
    PagePreview* m_preview;
    QPushButton* m_savePdf;
    QPushButton* m_openFolder;
    TFrmPrint* m_page;
    QImage m_previewImage;
    QString m_lastPdf;
    FileChooser m_chooseFile;
};

} // namespace teklifo::yonetim
