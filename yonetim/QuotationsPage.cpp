/*
 * Shows the quotation archive as a searchable, date-limited table beside a page preview, a
 * customer form and buttons to save PDFs, print and open the PDF folder. refresh hands readArchive
 * to runWork and loads its result into QuotationsModel, seen through QuotationsFilter; a reset, a
 * layout change or a new selection calls showPreview, which renders the selected quotation with a
 * hidden TFrmPrint and fills the form. m_shownNumber and m_shownCustomer record what the preview
 * and form show: they let a search or sort keep typed details, bring a prompt before unsaved
 * details are dropped, and are updated when saveCustomerDetails succeeds. Work-based actions
 * return early while busy() holds.
 */
#include "yonetim/QuotationsPage.h"

#include "catalogue/Archive.h"
#include "report/CustomerQuotationPdf.h"
#include "report/QuotationCopy.h"
#include "report/Report.h"
#include "report/print.h"
#include "toolkit/Guard.h"
#include "toolkit/MessageBox.h"
#include "yonetim/CustomerForm.h"
#include "yonetim/QuotationsFilter.h"
#include "yonetim/QuotationsModel.h"
#include "yonetim/Work.h"

#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace teklifo::yonetim {

// The page as large as the room it has, its proportions kept; a hint when there is none.
class PagePreview : public QWidget {
public:
    // The minimum keeps a recognisable page shape when the splitter squeezes the preview side.
    explicit PagePreview(QWidget* parent) : QWidget(parent) {
        setMinimumSize(120, 170);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    // A null image makes paintEvent show hint instead.
    void setImage(const QImage& image, const QString& hint) {
        m_image = image;
        m_hint = hint;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (m_image.isNull()) {
            painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_hint);
            return;
        }
        // The page is fitted into the widget less 4 pixels on each side, with its proportions
        // kept. Example: a 992 by 1403 image in a 408 by 508 widget scales to about 354 by 500,
        // placed about 27 pixels from the left and 4 from the top.
        const QSizeF size =
            QSizeF(m_image.size()).scaled(QSizeF(width() - 8, height() - 8), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - size.width()) / 2, 4), size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The shadow is filled first, 2 pixels down and right, so the page drawn over it leaves it
        // showing at the right and bottom edges.
        painter.fillRect(target.translated(2, 2), palette().shadow());
        painter.drawImage(target, m_image);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(target);
    }

private:
    QImage m_image;
    QString m_hint;
};

namespace {

// Sharp enough when enlarged on a large window, small enough to draw at once.
constexpr qreal PreviewDpi = 120;

// Passed to runWork by refresh; it reads no page state and opens its own connection.
QList<KeptQuotation> readArchive() {
    Connection connection(Connection::DefaultConnectionString);
    connection.open();
    // A catalogue made before the archive has nothing kept yet.
    if (!Archive::hasTables(connection)) return {};
    return Archive(connection).list();
}

QString askPdfFile(QWidget* parent, const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("PDF olarak kaydet"), suggested,
                                        QStringLiteral("PDF belgeleri (*.pdf)"));
}

// The dialog may send paintRequested more than once, and each call of paint runs under guarded;
// exec blocks until the dialog closes.
void showPrintPreview(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter*)>& paint) {
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Baskı önizleme"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* target) { guarded([&] { paint(target); }); });
    dialog.exec();
}

} // namespace

QImage renderQuotationPage(TFrmPrint& page, const Quotation& quotation, qreal dpi) {
    // Millimetres divided by 25.4 give inches, and inches times dpi give pixels. Example: A4 at
    // 120 dpi is 210/25.4*120 ≈ 992 by 297/25.4*120 ≈ 1403 pixels, at 120/0.0254 ≈ 4724 dots per
    // metre.
    const QSizeF paper = page.QuickRep1()->page().paperSize(); // millimetres
    QImage image(qRound(paper.width() / 25.4 * dpi), qRound(paper.height() / 25.4 * dpi),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    // When setQuotation refuses, the blank white page is returned.
    if (!page.setQuotation(quotation)) return image;
    QPainter painter(&image);
    page.QuickRep1()->paint(painter);
    return image;
}

// The file dialog and the print preview are reached through m_chooseFile and m_printPreview, set
// here to askPdfFile and showPrintPreview, so writePdf and print call whatever these members hold.
QuotationsPage::QuotationsPage(QWidget* parent)
    : Page(parent), m_model(new QuotationsModel(this)), m_proxy(new QuotationsFilter(m_model, this)),
      m_page(new TFrmPrint(this)), m_chooseFile(askPdfFile), m_printPreview(showPrintPreview) {
    // The print form stays hidden; the page only draws from its report.
    m_page->hide();
    // With this role, the proxy's default lessThan compares the model's SortRole values for
    // columns other than Date and Number.
    m_proxy->setSortRole(QuotationsModel::SortRole);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(QStringLiteral("Numara, model ya da müşteri yazın"));
    m_search->setClearButtonEnabled(true);
    auto* searchLabel = new QLabel(QStringLiteral("&Ara (Ctrl+F):"), this);
    searchLabel->setBuddy(m_search);

    m_table = recordTable(QStringLiteral("quotations"), m_proxy, QuotationsModel::Date);

    m_previewTitle = new QLabel(this);
    m_previewTitle->setObjectName(QStringLiteral("previewTitle"));
    m_preview = new PagePreview(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_customer = new CustomerForm(this);
    m_customer->setObjectName(QStringLiteral("customer"));

    m_savePdf = new QPushButton(QStringLiteral("&PDF olarak kaydet…"), this);
    m_savePdf->setObjectName(QStringLiteral("savePdf"));
    m_customerPdf = new QPushButton(QStringLiteral("Müşteri i&çin PDF…"), this);
    m_customerPdf->setObjectName(QStringLiteral("customerPdf"));
    m_print = new QPushButton(QStringLiteral("Ya&zdır…"), this);
    m_print->setObjectName(QStringLiteral("print"));
    m_print->setToolTip(QStringLiteral("Ctrl+P"));
    m_openFolder = new QPushButton(QStringLiteral("&Klasörü aç"), this);
    m_openFolder->setObjectName(QStringLiteral("openFolder"));
    auto* refreshButton = new QPushButton(QStringLiteral("&Yenile"), this);
    refreshButton->setObjectName(QStringLiteral("refresh"));

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(refreshButton);
    auto* listSide = new QWidget(this);
    auto* listLayout = new QVBoxLayout(listSide);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addLayout(searchRow);
    // makeDateRange must run before the setTabOrder calls below, which use the m_dateRange, m_from
    // and m_to it creates.
    listLayout->addWidget(makeDateRange());
    listLayout->addWidget(m_table, 1);

    auto* buttons = new QGridLayout;
    buttons->addWidget(m_savePdf, 0, 0);
    buttons->addWidget(m_customerPdf, 0, 1);
    buttons->addWidget(m_print, 1, 0);
    buttons->addWidget(m_openFolder, 1, 1);
    buttons->setColumnStretch(2, 1);
    auto* previewSide = new QWidget(this);
    auto* previewLayout = new QVBoxLayout(previewSide);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(m_previewTitle);
    previewLayout->addWidget(m_preview, 1);
    previewLayout->addWidget(m_customer);
    previewLayout->addLayout(buttons);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(listSide);
    splitter->addWidget(previewSide);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(footer());
    setTabOrder(m_search, refreshButton);
    setTabOrder(refreshButton, m_dateRange);
    setTabOrder(m_dateRange, m_from);
    setTabOrder(m_from, m_to);
    setTabOrder(m_to, m_table);
    setTabOrder(m_table, m_customer->firstField());
    setTabOrder(m_customer->lastField(), m_savePdf);
    setTabOrder(m_savePdf, m_customerPdf);
    setTabOrder(m_customerPdf, m_print);
    setTabOrder(m_print, m_openFolder);

    auto* find = new QShortcut(QKeySequence::Find, this);
    // Ctrl+F puts the cursor in the search and selects what is there, so typing replaces it.
    connect(find, &QShortcut::activated, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });
    auto* printKey = new QShortcut(QKeySequence::Print, this);
    connect(printKey, &QShortcut::activated, this, [this] { guarded([this] { print(); }); });
    // Each keystroke filters again; setSearchText ignores texts that fold to the pattern already
    // shown.
    connect(m_search, &QLineEdit::textChanged, m_proxy, &QuotationsFilter::setSearchText);
    connect(m_search, &QLineEdit::returnPressed, m_table, qOverload<>(&QWidget::setFocus));
    // Filtering and sorting change the proxy's layout and a refresh resets it, and either can
    // change or drop the selected row, so the preview is checked after each.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &QuotationsPage::showPreview);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &QuotationsPage::showPreview);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &QuotationsPage::showPreview);
    connect(refreshButton, &QPushButton::clicked, this, &QuotationsPage::refresh);
    connect(m_savePdf, &QPushButton::clicked, this, &QuotationsPage::savePdf);
    connectGuarded(m_customerPdf, &QPushButton::clicked, this, [this] { saveCustomerPdf(); });
    connectGuarded(m_print, &QPushButton::clicked, this, [this] { print(); });
    connect(m_customer, &CustomerForm::saveRequested, this, &QuotationsPage::saveCustomer);
    connect(m_openFolder, &QPushButton::clicked, this, &QuotationsPage::openFolder);
    // With nothing selected yet, this shows the hint and disables the buttons.
    showPreview();
}

QWidget* QuotationsPage::makeDateRange() {
    m_dateRange = new QGroupBox(QStringLiteral("&Tarih aralığı"), this);
    m_dateRange->setObjectName(QStringLiteral("dateRange"));
    m_dateRange->setCheckable(true);
    // Unchecked at first, so no date limit applies until the user turns the range on; its dates
    // start at one month ago and today.
    m_dateRange->setChecked(false);
    const QDate today = QDate::currentDate();
    m_from = new QDateEdit(today.addMonths(-1), m_dateRange);
    m_from->setObjectName(QStringLiteral("dateFrom"));
    m_to = new QDateEdit(today, m_dateRange);
    m_to->setObjectName(QStringLiteral("dateTo"));
    auto* row = new QHBoxLayout(m_dateRange);
    const std::pair<QDateEdit*, QString> ends[] = {{m_from, QStringLiteral("&Başlangıç:")},
                                                   {m_to, QStringLiteral("Bit&iş:")}};
    for (const auto& [edit, title] : ends) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        auto* label = new QLabel(title, m_dateRange);
        label->setBuddy(edit);
        row->addWidget(label);
        row->addWidget(edit);
        // Both date edits and the group's toggle go through applyDateRange, which reads all three
        // anew.
        connect(edit, &QDateEdit::dateChanged, this, &QuotationsPage::applyDateRange);
    }
    row->addStretch(1);
    connect(m_dateRange, &QGroupBox::toggled, this, &QuotationsPage::applyDateRange);
    return m_dateRange;
}

void QuotationsPage::applyDateRange() {
    if (m_dateRange->isChecked())
        m_proxy->setDateRange(m_from->date(), m_to->date());
    else
        m_proxy->clearDateRange();
}

QuotationsPage::~QuotationsPage() = default;

void QuotationsPage::refresh() {
    // A refresh asked for while other work runs is ignored.
    if (busy()) return;
    startWork(QStringLiteral("Teklifler okunuyor…"));
    runWork<QList<KeptQuotation>>(this, readArchive, [this](const Outcome<QList<KeptQuotation>>& outcome) {
        if (!outcome.value) return endWork(outcome.error, true);
        // The selected number is read before setQuotations resets the model, which clears the
        // selection.
        const QString current = selected() ? selected()->number : QString();
        m_model->setQuotations(*outcome.value);
        if (m_proxy->rowCount() > 0) {
            // The row showing the number selected before is selected again; when it is gone,
            // filtered out or nothing was selected, the first row is. With duplicates the last
            // match wins.
            int row = 0;
            for (int r = 0; r < m_proxy->rowCount(); ++r)
                if (m_proxy->index(r, QuotationsModel::Number).data().toString() == current) row = r;
            m_table->selectRow(row);
        }
        m_table->resizeColumnsToContents();
        endWork(outcome.value->isEmpty() ? QStringLiteral("Saklanmış teklif yok.")
                                         : QStringLiteral("%1 teklif").arg(outcome.value->size()));
    });
}

const KeptQuotation* QuotationsPage::selected() const {
    // Only the first selected row counts, and it is mapped through the proxy because the filter
    // hides and reorders rows. The pointer points into the model's list and holds until
    // setQuotations replaces it.
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty()) return nullptr;
    return &m_model->quotation(m_proxy->mapToSource(rows.first()).row());
}

void QuotationsPage::showPreview() {
    const KeptQuotation* kept = selected();
    // A search or sort that keeps the quotation selected leaves its page and the form as they are,
    // details being typed in included.
    if (kept && kept->number == m_shownNumber && kept->customer == m_shownCustomer) return updateButtons();
    // Details typed for the quotation shown before are not dropped unasked.
    const CustomerDetails typed = m_customer->details();
    // Asks only when a quotation was shown, the selection has moved to another one or to none, and
    // the form differs from that quotation's saved details; answering No drops what was typed.
    if (!m_shownNumber.isEmpty() && (!kept || kept->number != m_shownNumber) && typed != m_shownCustomer &&
        messageDlg(QStringLiteral("%1 numaralı teklifin müşteri bilgileri değişti ama kaydedilmedi. "
                                  "Kaydedilsin mi?")
                       .arg(m_shownNumber),
                   DialogType::Confirmation, Yes | No) == Yes)
        saveCustomerDetails(m_shownNumber, typed);
    // Recorded before the form is filled, so the early return above matches on the next call while
    // this quotation stays selected.
    m_shownNumber = kept ? kept->number : QString();
    m_shownCustomer = kept ? kept->customer : CustomerDetails{};
    if (!kept) {
        m_previewImage = {};
        m_preview->setImage({}, QStringLiteral("Önizlemek için listeden bir teklif seçin."));
        m_previewTitle->setText(QStringLiteral("Önizleme"));
        m_customer->setDetails({}, false);
    } else {
        // Drawn at PreviewDpi times the screen's pixel ratio, 240 dpi on a screen with ratio 2,
        // and kept in m_previewImage.
        m_previewImage = renderQuotationPage(*m_page, kept->quotation, PreviewDpi * devicePixelRatioF());
        m_preview->setImage(m_previewImage, {});
        m_previewTitle->setText(
            QStringLiteral("Önizleme: %1, %2")
                .arg(kept->number, kept->time.toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
        m_customer->setDetails(kept->customer, true);
    }
    updateButtons();
}

void QuotationsPage::updateButtons() {
    const bool chosen = selected() != nullptr;
    for (QPushButton* button : {m_savePdf, m_customerPdf, m_print})
        button->setEnabled(chosen);
}

void QuotationsPage::writePdf(const QString& name, const std::function<void(const QString&)>& write) {
    // The dialog opens in the folder of the PDF saved last, or in the home folder before any, with
    // name suggested.
    const QString folder = m_lastPdf.isEmpty() ? QDir::homePath() : QFileInfo(m_lastPdf).absolutePath();
    const QString path = m_chooseFile(this, QDir(folder).filePath(name));
    // An empty path means the dialog was cancelled, and nothing is reported.
    if (path.isEmpty()) return;
    try {
        write(path);
    } catch (const Error& e) {
        return endWork(QStringLiteral("PDF kaydedilemedi: %1").arg(e.message()), true);
    }
    // The path is remembered only after a successful write, for the next dialog and for
    // openFolder.
    m_lastPdf = path;
    endWork(QStringLiteral("PDF kaydedildi: %1").arg(QDir::toNativeSeparators(path)));
}

void QuotationsPage::savePdf() {
    const KeptQuotation* kept = selected();
    if (!kept) return;
    // A copy, so the write reads no pointer into the model's list while the file dialog runs.
    const KeptQuotation quotation = *kept;
    writePdf(quotation.number + QStringLiteral(".pdf"),
             [&](const QString& path) { writeQuotationPdf(*m_page, quotation, path); });
}

void QuotationsPage::saveCustomerPdf() {
    const KeptQuotation* kept = selected();
    if (!kept) return;
    // What the form shows, saved or not: the dealer fills it in and sends.
    KeptQuotation quotation = *kept;
    quotation.customer = m_customer->details();
    writePdf(quotation.number + QStringLiteral("-musteri.pdf"),
             [&](const QString& path) { writeCustomerQuotationPdf(quotation, path); });
}

void QuotationsPage::saveCustomer() {
    const KeptQuotation* kept = selected();
    // Without a selection the form's save request does nothing.
    if (kept) saveCustomerDetails(kept->number, m_customer->details());
}

void QuotationsPage::saveCustomerDetails(const QString& number, const CustomerDetails& details) {
    // While other work runs, this returns without saving and without a message.
    if (busy()) return;
    startWork(QStringLiteral("Müşteri bilgileri kaydediliyor…"));
    runWork<bool>(
        this,
        [number, details] {
            Connection connection(Connection::DefaultConnectionString);
            connection.open();
            Archive(connection).setCustomer(number, details);
            return true;
        },
        [this, number, details](const Outcome<bool>& outcome) {
            if (!outcome.value)
                return endWork(QStringLiteral("Müşteri bilgileri kaydedilemedi: %1").arg(outcome.error),
                               true);
            // Every row with this number is updated; setCustomer rebuilds its search text, and the
            // filter tests the row again.
            for (int row = 0; row < m_model->rowCount(); ++row)
                if (m_model->quotation(row).number == number) m_model->setCustomer(row, details);
            // Keeps showPreview treating the form as saved, so for this quotation it neither
            // prompts nor renders again.
            if (number == m_shownNumber) m_shownCustomer = details;
            endWork(QStringLiteral("Müşteri bilgileri kaydedildi: %1").arg(number));
        });
}

void QuotationsPage::print() {
    const KeptQuotation* kept = selected();
    if (!kept) return;
    const KeptQuotation quotation = *kept;
    // The report's own paper size and orientation are used with zero margins, and full-page mode
    // lets the report place everything on the paper itself.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(pdfTitle(quotation));
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(m_page->QuickRep1()->page().size,
                                      m_page->QuickRep1()->page().orientation, QMarginsF(),
                                      QPageLayout::Millimeter));
    // Starts true, so a dialog closed before any painting counts as success; each painting
    // overwrites it with whether it worked.
    bool painted = true;
    m_printPreview(this, printer, [&](QPrinter* target) {
        painted = m_page->setQuotation(quotation.quotation) && m_page->QuickRep1()->renderTo(*target);
    });
    if (!painted) return endWork(QStringLiteral("Sayfa hazırlanamadı: başka bir sayfa yazdırılıyor."), true);
    endWork(QStringLiteral("Baskı önizlemesi kapandı: %1").arg(quotation.number));
}

void QuotationsPage::openFolder() {
    // The folder of the PDF saved last, else the kept copies' folder beside the catalogue.
    const QString folder = m_lastPdf.isEmpty() ? quotationFolder() : QFileInfo(m_lastPdf).absolutePath();
    // A folder that does not exist yet gets a message instead of an attempt to open it.
    if (!QFileInfo(folder).isDir())
        return endWork(QStringLiteral("Klasör yok: %1. Henüz PDF olarak saklanmış bir teklif yok.")
                           .arg(QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath())),
                       true);
    // openUrl gives false when no program could open the folder.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(folder).absoluteFilePath())))
        return endWork(QStringLiteral("Dosya yöneticisi açılamadı: %1").arg(QDir::toNativeSeparators(folder)),
                       true);
    endWork(QStringLiteral("Klasör açıldı: %1").arg(QDir::toNativeSeparators(folder)));
}

} // namespace teklifo::yonetim
