/*
 * Builds the backups page: a label naming the catalogue and its backup folder, buttons to back up
 * now, restore and refresh, and a sortable table of the folder's backups. The table reads a
 * BackupsModel through a proxy that sorts by the model's sort role, so each selected row must be
 * mapped back to the source. Backup and restore run as cancellable work off the page. When the
 * work ends, success reloads the list through showList with a message, and failure ends the work
 * with the error. Buttons are re-enabled from busy() and the selection after each change of state.
 */
#include "yonetim/BackupsPage.h"

#include "catalogue/Backup.h"
#include "catalogue/Categories.h"
#include "toolkit/MessageBox.h"
#include "yonetim/BackupList.h"
#include "yonetim/Work.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace teklifo::yonetim {

namespace {

// Tables beyond CategoryCount are counted as quotation tables. E.g. two tables over CategoryCount
// name all the category tables and "2 teklif tablosu"; fewer than CategoryCount makes archive
// negative, and only the tables present are named as categories.
QString contents(const BackupSummary& summary) {
    const int archive = summary.tables - CategoryCount;
    return QStringLiteral("%1 kategori tablosu%2, %3 model")
        .arg(std::min(summary.tables, CategoryCount))
        .arg(archive > 0 ? QStringLiteral(" ve %1 teklif tablosu").arg(archive) : QString())
        .arg(summary.models);
}

QString shownPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

BackupsPage::BackupsPage(QWidget* parent)
    : Page(parent), m_model(new BackupsModel(this)), m_proxy(new QSortFilterProxyModel(this)) {
    m_proxy->setSourceModel(m_model);
    // The proxy sorts by SortRole, so the time and size columns order by value.
    m_proxy->setSortRole(BackupsModel::SortRole);

    m_folder = new QLabel(this);
    m_folder->setObjectName(QStringLiteral("folder"));
    m_folder->setWordWrap(true);
    m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_table = recordTable(QStringLiteral("backups"), m_proxy, BackupsModel::Time);

    m_backUp = new QPushButton(QStringLiteral("Şimdi &yedekle"), this);
    m_backUp->setObjectName(QStringLiteral("backUpNow"));
    m_restore = new QPushButton(QStringLiteral("&Geri yükle…"), this);
    m_restore->setObjectName(QStringLiteral("restore"));
    m_refresh = new QPushButton(QStringLiteral("Y&enile"), this);
    m_refresh->setObjectName(QStringLiteral("refresh"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_backUp);
    buttons->addWidget(m_restore);
    buttons->addStretch(1);
    buttons->addWidget(m_refresh);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_folder);
    layout->addLayout(buttons);
    layout->addWidget(m_table, 1);
    layout->addWidget(footer());

    connect(m_backUp, &QPushButton::clicked, this, &BackupsPage::backUpNow);
    connect(m_restore, &QPushButton::clicked, this, &BackupsPage::restore);
    connect(m_refresh, &QPushButton::clicked, this, &BackupsPage::refresh);
    // Restore depends on the selection, so every selection change re-checks the buttons.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BackupsPage::updateButtons);
    updateButtons();
}

// Selected rows are proxy indexes and sorting reorders them, hence mapToSource. The pointer points
// into the model's list and is valid only until the next setBackups.
const BackupEntry* BackupsPage::selected() const {
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty()) return nullptr;
    return &m_model->backup(m_proxy->mapToSource(rows.first()).row());
}

void BackupsPage::updateButtons() {
    m_backUp->setEnabled(!busy());
    m_refresh->setEnabled(!busy());
    // Restore also needs a selected backup.
    m_restore->setEnabled(!busy() && selected() != nullptr);
}

void BackupsPage::showList(const QString& text) {
    // An Error while finding the catalogue empties the list and ends the work flagged as an error.
    try {
        const CatalogueSource source = CatalogueSource::program();
        m_folder->setText(QStringLiteral("Katalog: %1\nYedek klasörü: %2")
                              .arg(source.shown(), shownPath(source.backupFolder())));
        m_model->setBackups(listBackups(source.backupFolder()));
        m_table->resizeColumnsToContents();
    } catch (const Error& e) {
        m_model->setBackups({});
        endWork(e.message(), true);
        return updateButtons();
    }
    // With no text given, the row count is shown instead: 0 rows gives "Henüz yedek yok.", 3 gives
    // "3 yedek".
    endWork(text.isEmpty() ? (m_model->rowCount() == 0 ? QStringLiteral("Henüz yedek yok.")
                                                       : QStringLiteral("%1 yedek").arg(m_model->rowCount()))
                           : text);
    updateButtons();
}

void BackupsPage::refresh() {
    if (busy()) return;
    showList({});
}

std::optional<CatalogueSource> BackupsPage::programSource() {
    try {
        return CatalogueSource::program();
    } catch (const Error& e) {
        endWork(e.message(), true);
        return std::nullopt;
    }
}

void BackupsPage::backUpNow() {
    if (busy()) return;
    const std::optional<CatalogueSource> found = programSource();
    if (!found) return;
    // The source is copied into both lambdas by value, because the work finishes after this method
    // returns.
    const CatalogueSource source = *found;
    const Progress progress = startCancellableWork(QStringLiteral("Yedek alınıyor…"));
    updateButtons();
    runWork<BackupSummary>(
        this,
        [source, progress] {
            return backupCatalogue(source, newBackupFile(source, BackupKind::User), progress);
        },
        [this, source](const Outcome<BackupSummary>& outcome) {
            if (!outcome.value) {
                // A cancelled backup ends without the error flag; any other failure is flagged.
                endWork(QStringLiteral("Yedek alınamadı: %1").arg(outcome.error), !outcome.cancelled);
                return updateButtons();
            }
            showList(QStringLiteral("Yedek alındı: %1 → %2 (%3)")
                         .arg(source.shown(), shownPath(outcome.value->file), contents(*outcome.value)));
        });
}

void BackupsPage::restore() {
    const BackupEntry* entry = selected();
    if (busy() || !entry) return;
    // The path is copied out because the lambdas run later, while the entry pointer points into
    // the model's list.
    const QString file = entry->file;
    const QString question =
        QStringLiteral("%1 tarihli yedek geri yüklensin mi?\n\n%2\n\nKataloğun şimdiki modelleri ve "
                       "teklifleri yerine bu yedektekiler gelir. Kataloğun şimdiki hali önce ayrıca "
                       "yedeklenir.")
            .arg(entry->time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), shownPath(file));
    // Declining returns before any work starts, so the page never becomes busy.
    if (messageDlg(question, DialogType::Confirmation, Yes | No) != Yes) return;
    const std::optional<CatalogueSource> found = programSource();
    if (!found) return;
    const CatalogueSource target = *found;
    const Progress progress = startCancellableWork(QStringLiteral("Yedek geri yükleniyor…"));
    updateButtons();
    runWork<RestoreSummary>(
        this, [target, file, progress] { return restoreCatalogue(target, file, progress); },
        [this, target, file](const Outcome<RestoreSummary>& outcome) {
            if (!outcome.value) {
                endWork(QStringLiteral("Yedek geri yüklenemedi: %1").arg(outcome.error), !outcome.cancelled);
                return updateButtons();
            }
            QString text = QStringLiteral("Yedek geri yüklendi: %1 → %2 (%3)")
                               .arg(shownPath(QFileInfo(file).fileName()), target.shown(),
                                    contents(outcome.value->restored));
            // The safety copy is named in the message only when safetyBackup is not empty.
            if (!outcome.value->safetyBackup.isEmpty())
                text += QStringLiteral(". Kataloğun önceki hali yedeklendi: %1")
                            .arg(QFileInfo(outcome.value->safetyBackup).fileName());
            showList(text);
        });
}

} // namespace teklifo::yonetim
