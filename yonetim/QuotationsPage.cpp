#include "yonetim/QuotationsPage.h"

#include "catalogue/Archive.h"
#include "report/QuotationCopy.h"
#include "report/Report.h"
#include "report/print.h"
#include "yonetim/QuotationsModel.h"
#include "yonetim/Work.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace teklifo::yonetim {

// The page as large as the room it has, its proportions kept; a hint when there is none.
class PagePreview : public QWidget {
public:
    explicit PagePreview(QWidget* parent) : QWidget(parent) {
        setMinimumSize(120, 170);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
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
        const QSizeF size =
            QSizeF(m_image.size()).scaled(QSizeF(width() - 8, height() - 8), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - size.width()) / 2, 4), size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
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

} // namespace

QImage renderQuotationPage(TFrmPrint& page, const Quotation& quotation, qreal dpi) {
    const QSizeF paper = page.QuickRep1()->page().paperSize(); // millimetres
    QImage image(qRound(paper.width() / 25.4 * dpi), qRound(paper.height() / 25.4 * dpi),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    if (!page.setQuotation(quotation)) return image;
    QPainter painter(&image);
    page.QuickRep1()->paint(painter);
    return image;
}

QuotationsPage::QuotationsPage(QWidget* parent)
    : Page(parent), m_model(new QuotationsModel(this)), m_proxy(new QSortFilterProxyModel(this)),
      m_page(new TFrmPrint(this)), m_chooseFile(askPdfFile) {
    m_page->hide();
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterRole(QuotationsModel::SearchRole);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->setSortRole(QuotationsModel::SortRole);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(QStringLiteral("Numara ya da model yazın"));
    m_search->setClearButtonEnabled(true);
    auto* searchLabel = new QLabel(QStringLiteral("&Ara (Ctrl+F):"), this);
    searchLabel->setBuddy(m_search);

    m_table = recordTable(QStringLiteral("quotations"), m_proxy, QuotationsModel::Date);

    m_previewTitle = new QLabel(this);
    m_previewTitle->setObjectName(QStringLiteral("previewTitle"));
    m_preview = new PagePreview(this);
    m_preview->setObjectName(QStringLiteral("preview"));

    m_savePdf = new QPushButton(QStringLiteral("&PDF olarak kaydet…"), this);
    m_savePdf->setObjectName(QStringLiteral("savePdf"));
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
    listLayout->addWidget(m_table, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_savePdf);
    buttons->addWidget(m_openFolder);
    buttons->addStretch(1);
    auto* previewSide = new QWidget(this);
    auto* previewLayout = new QVBoxLayout(previewSide);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(m_previewTitle);
    previewLayout->addWidget(m_preview, 1);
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
    setTabOrder(refreshButton, m_table);
    setTabOrder(m_table, m_savePdf);
    setTabOrder(m_savePdf, m_openFolder);

    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });
    connect(m_search, &QLineEdit::textChanged, m_proxy, &QSortFilterProxyModel::setFilterFixedString);
    connect(m_search, &QLineEdit::returnPressed, m_table, qOverload<>(&QWidget::setFocus));
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &QuotationsPage::showPreview);
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &QuotationsPage::showPreview);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &QuotationsPage::showPreview);
    connect(refreshButton, &QPushButton::clicked, this, &QuotationsPage::refresh);
    connect(m_savePdf, &QPushButton::clicked, this, &QuotationsPage::savePdf);
    connect(m_openFolder, &QPushButton::clicked, this, &QuotationsPage::openFolder);
    showPreview();
}

QuotationsPage::~QuotationsPage() = default;

void QuotationsPage::refresh() {
    if (busy()) return;
    startWork(QStringLiteral("Teklifler okunuyor…"));
    runWork<QList<KeptQuotation>>(this, readArchive, [this](const Outcome<QList<KeptQuotation>>& outcome) {
        if (!outcome.value) return endWork(outcome.error, true);
        const QString current = selected() ? selected()->number : QString();
        m_model->setQuotations(*outcome.value);
        if (m_proxy->rowCount() > 0) {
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
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty()) return nullptr;
    return &m_model->quotation(m_proxy->mapToSource(rows.first()).row());
}

void QuotationsPage::showPreview() {
    const KeptQuotation* kept = selected();
    if (!kept) {
        m_previewImage = {};
        m_preview->setImage({}, QStringLiteral("Önizlemek için listeden bir teklif seçin."));
        m_previewTitle->setText(QStringLiteral("Önizleme"));
    } else {
        m_previewImage = renderQuotationPage(*m_page, kept->quotation, PreviewDpi * devicePixelRatioF());
        m_preview->setImage(m_previewImage, {});
        m_previewTitle->setText(
            QStringLiteral("Önizleme: %1, %2")
                .arg(kept->number, kept->time.toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
    }
    updateButtons();
}

void QuotationsPage::updateButtons() {
    m_savePdf->setEnabled(selected() != nullptr);
}

void QuotationsPage::savePdf() {
    const KeptQuotation* kept = selected();
    if (!kept) return;
    const QString folder = m_lastPdf.isEmpty() ? QDir::homePath() : QFileInfo(m_lastPdf).absolutePath();
    const QString path = m_chooseFile(this, QDir(folder).filePath(kept->number + QStringLiteral(".pdf")));
    if (path.isEmpty()) return;
    try {
        writeQuotationPdf(*m_page, *kept, path);
    } catch (const Error& e) {
        return endWork(QStringLiteral("PDF kaydedilemedi: %1").arg(e.message()), true);
    }
    m_lastPdf = path;
    endWork(QStringLiteral("PDF kaydedildi: %1").arg(QDir::toNativeSeparators(path)));
}

void QuotationsPage::openFolder() {
    // The folder of the PDF saved last, else the kept copies' folder beside the catalogue.
    const QString folder = m_lastPdf.isEmpty() ? quotationFolder() : QFileInfo(m_lastPdf).absolutePath();
    if (!QFileInfo(folder).isDir())
        return endWork(QStringLiteral("Klasör yok: %1. Henüz PDF olarak saklanmış bir teklif yok.")
                           .arg(QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath())),
                       true);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(folder).absoluteFilePath())))
        return endWork(QStringLiteral("Dosya yöneticisi açılamadı: %1").arg(QDir::toNativeSeparators(folder)),
                       true);
    endWork(QStringLiteral("Klasör açıldı: %1").arg(QDir::toNativeSeparators(folder)));
}

} // namespace teklifo::yonetim
