/*
 * Reads a price list file off the window's thread, shows its first rows, maps it by the chosen or
 * recalled columns, compares it with the catalogue and lists what would be written; on
 * confirmation it backs the catalogue up and applies the update. openFile reads and then calls
 * compare; compare maps, compares on its own connection and ends in showComparison; apply writes
 * and then compares again, putting its own summary above the new counts. An option changed while
 * work runs sets m_comparePending, and each piece of work checks it on ending, so what is shown
 * and written always matches the current options. Column choices and the category are saved in
 * settings under a key made from the file's header row.
 */
#include "yonetim/PriceListPage.h"

#include "catalogue/Backup.h"
#include "catalogue/Categories.h"
#include "catalogue/Connection.h"
#include "pricelist/CategoryText.h"
#include "pricelist/UpdateText.h"
#include "toolkit/MessageBox.h"
#include "yonetim/Settings.h"
#include "yonetim/Work.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

namespace teklifo::yonetim {

namespace {

// What the page remembers lives with Teklifo Yönetim's settings, never in the catalogue.
const QString LastFolderKey = QStringLiteral("FiyatListesi/SonKlasor");
// These name the saved value of each role and also the column menu's actions.
const std::array<QString, ColumnRoleCount> ColumnKeys = {QStringLiteral("Model"), QStringLiteral("Fiyat"),
                                                         QStringLiteral("Kategori")};

// One group per header key, so each layout of list remembers its own columns.
QString columnsGroup(const QString& key) {
    return QStringLiteral("FiyatListesi/Sutunlar/%1").arg(key);
}

QString shownPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// What a comparison's work hands back to the window's thread: the mapped list and the update it
// leads to.
struct Comparison {
    pricelist::PriceList list;
    pricelist::PriceUpdate update;
};

} // namespace

// Takes as header the first of the first 60 rows that holds no number and at least two non-empty
// texts, and hashes its plain texts joined by tabs. Files whose header reads the same share a key;
// with no such row the key is empty and nothing is remembered.
QString headerKey(const pricelist::Table& table) {
    const qsizetype scan = std::min<qsizetype>(table.rows.size(), 60);
    for (qsizetype r = 0; r < scan; ++r) {
        QStringList texts;
        bool numbers = false;
        for (const pricelist::Cell& cell : table.rows[r].cells) {
            numbers = numbers || cell.isNumber;
            texts << plainText(cell.text);
        }
        // Size minus empty texts counts the filled cells: a title row such as one text and two
        // empty cells has 1 and is passed over, as is any row holding a price.
        if (numbers || texts.size() - texts.count(QString()) < 2) continue;
        return QString::fromLatin1(
            QCryptographicHash::hash(texts.join(u'\t').toUtf8(), QCryptographicHash::Sha1).toHex());
    }
    return {};
}

PriceListPage::PriceListPage(QWidget* parent)
    : Page(parent), m_preview(new PreviewModel(this)), m_changes(new ChangesModel(this)),
      m_filtered(new ChangesFilter(this)) {
    // Lets a single local file be dropped on the page; dragEnterEvent and dropEvent decide.
    setAcceptDrops(true);

    m_choose = new QPushButton(QStringLiteral("&Dosya seç…"), this);
    m_choose->setObjectName(QStringLiteral("chooseFile"));
    m_file = new QLabel(
        QStringLiteral("Bir fiyat listesi (.xlsx, .ods ya da CSV) seçin ya da bu sayfaya bırakın."), this);
    m_file->setObjectName(QStringLiteral("file"));
    m_file->setWordWrap(true);
    m_file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* top = new QHBoxLayout;
    top->addWidget(m_choose);
    top->addWidget(m_file, 1);

    m_previewTable = new QTableView(this);
    m_previewTable->setObjectName(QStringLiteral("preview"));
    m_previewTable->setModel(m_preview);
    m_previewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_previewTable->setWordWrap(false);
    m_previewTable->horizontalHeader()->setSectionsClickable(true);
    m_previewTable->horizontalHeader()->setHighlightSections(false);
    // A long description column is cut rather than pushing the others out of sight.
    m_previewTable->horizontalHeader()->setMaximumSectionSize(400);
    // The marked columns' names are longer than the file's own and bold: room for them too.
    connect(m_preview, &QAbstractItemModel::headerDataChanged, m_previewTable,
            &QTableView::resizeColumnsToContents);
    // One action per role; the column it applies to is m_menuColumn, set by showColumnMenu just
    // before the menu pops up.
    m_columnMenu = new QMenu(this);
    m_columnMenu->setObjectName(QStringLiteral("columnMenu"));
    const std::array<QString, ColumnRoleCount> menuTexts = {
        QStringLiteral("&Model sütunu"), QStringLiteral("&Fiyat sütunu"), QStringLiteral("&Kategori sütunu")};
    for (int role = 0; role < ColumnRoleCount; ++role) {
        QAction* action = m_columnMenu->addAction(menuTexts[role]);
        action->setObjectName(QStringLiteral("column%1").arg(ColumnKeys[role]));
        connect(action, &QAction::triggered, this,
                [this, role] { chooseColumn(ColumnRole(role), m_menuColumn); });
    }
    connect(m_previewTable->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &PriceListPage::showColumnMenu);
    // From the keyboard: the menu key (or Shift+F10) on a cell opens the menu of its column.
    m_previewTable->setContextMenuPolicy(Qt::CustomContextMenu);
    // at is in viewport coordinates; when it is over no cell, as from the keyboard, the current
    // cell's column is used.
    connect(m_previewTable, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = m_previewTable->indexAt(at);
        const QModelIndex column = index.isValid() ? index : m_previewTable->currentIndex();
        if (column.isValid()) showColumnMenu(column.column());
    });
    auto* previewBox = new QGroupBox(
        QStringLiteral("İlk satırlar (bir sütunun ne olduğunu değiştirmek için başlığına tıklayın)"), this);
    auto* previewLayout = new QVBoxLayout(previewBox);
    previewLayout->addWidget(m_previewTable);

    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("category"));
    // Data 0 means every row names its own category; each other item carries a category's
    // position.
    m_category->addItem(QStringLiteral("Her satır kendi kategorisini yazar"), 0);
    for (const PartCategory& c : Categories)
        m_category->addItem(QString::fromUtf16(c.name), c.position);
    m_removeMissing = new QCheckBox(QStringLiteral("Listede olmayanları &sil"), this);
    m_removeMissing->setObjectName(QStringLiteral("removeMissing"));
    m_rate = new QDoubleSpinBox(this);
    m_rate->setObjectName(QStringLiteral("rate"));
    // At the minimum 0 the box shows its special text, and no conversion is meant: showComparison
    // mentions the rate only when it is above 0.
    m_rate->setRange(0, 1e6);
    m_rate->setDecimals(4);
    m_rate->setSpecialValueText(QStringLiteral("liste dolar"));
    m_rate->setToolTip(QStringLiteral("Liste TL ise 1 $ kaç TL: fiyatlar bu kurla dolara çevrilir"));
    m_margin = new QDoubleSpinBox(this);
    m_margin->setObjectName(QStringLiteral("margin"));
    m_margin->setRange(-99, 1000);
    m_margin->setDecimals(2);
    m_margin->setPrefix(QStringLiteral("%"));
    m_margin->setToolTip(QStringLiteral("Her fiyata eklenen kâr"));
    // Without keyboard tracking, valueChanged fires when typing ends rather than on each
    // keystroke, each of which would start a comparison.
    for (QDoubleSpinBox* box : {m_rate, m_margin})
        box->setKeyboardTracking(false);

    auto* options = new QFormLayout;
    auto* categoryLabel = new QLabel(QStringLiteral("&Kategori:"), this);
    categoryLabel->setBuddy(m_category);
    auto* rateLabel = new QLabel(QStringLiteral("&TL kuru:"), this);
    rateLabel->setBuddy(m_rate);
    auto* marginLabel = new QLabel(QStringLiteral("K&âr:"), this);
    marginLabel->setBuddy(m_margin);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(rateLabel);
    numbers->addWidget(m_rate);
    numbers->addSpacing(12);
    numbers->addWidget(marginLabel);
    numbers->addWidget(m_margin);
    numbers->addSpacing(12);
    numbers->addWidget(m_removeMissing);
    numbers->addStretch(1);
    options->addRow(categoryLabel, m_category);
    options->addRow(numbers);

    m_choices = new QLabel(this);
    m_choices->setObjectName(QStringLiteral("choices"));
    m_choices->setWordWrap(true);
    m_choices->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_filtered->setSourceModel(m_changes);
    m_filtered->setSortRole(ChangesModel::SortRole);
    // The changes start sorted by category, ascending, by the numbers SortRole gives.
    m_changesTable =
        recordTable(QStringLiteral("changes"), m_filtered, ChangesModel::Category, Qt::AscendingOrder);
    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("filter"));
    m_filter->addItem(QStringLiteral("Tümü"), ChangesFilter::All);
    m_filter->addItem(QStringLiteral("Değişenler"), ChangesFilter::Changed);
    m_filter->addItem(QStringLiteral("Yeniler"), ChangesFilter::Added);
    m_filter->addItem(QStringLiteral("Listede olmayanlar"), ChangesFilter::Missing);
    // arg replaces only %1, so the first percent sign stays and the text reads as a percent sign
    // followed by the number.
    m_filter->addItem(QStringLiteral("%%1'den fazla değişenler").arg(int(pricelist::LargeChange)),
                      ChangesFilter::Large);
    auto* filterLabel = new QLabel(QStringLiteral("&Göster:"), this);
    filterLabel->setBuddy(m_filter);
    m_counts = new QLabel(this);
    m_counts->setObjectName(QStringLiteral("counts"));
    m_counts->setWordWrap(true);
    m_apply = new QPushButton(QStringLiteral("&Uygula"), this);
    m_apply->setObjectName(QStringLiteral("apply"));
    m_apply->setDefault(true);
    auto* changesBar = new QHBoxLayout;
    changesBar->addWidget(filterLabel);
    changesBar->addWidget(m_filter);
    changesBar->addWidget(m_counts, 1);
    m_compareAgain = new QPushButton(QStringLiteral("&Yeniden karşılaştır"), this);
    m_compareAgain->setObjectName(QStringLiteral("compareAgain"));
    m_compareAgain->setToolTip(QStringLiteral("Listeyi kataloğun şimdiki haliyle yeniden karşılaştırır"));
    changesBar->addWidget(m_compareAgain);
    changesBar->addWidget(m_apply);
    auto* changesBox = new QGroupBox(QStringLiteral("Kataloğa yazılacaklar"), this);
    auto* changesLayout = new QVBoxLayout(changesBox);
    changesLayout->addLayout(changesBar);
    changesLayout->addWidget(m_changesTable);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(previewBox);
    splitter->addWidget(changesBox);
    splitter->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(options);
    layout->addWidget(m_choices);
    layout->addWidget(splitter, 1);
    layout->addWidget(footer());

    connect(m_choose, &QPushButton::clicked, this, &PriceListPage::chooseFile);
    // The category is remembered for this layout before comparing; rate, margin and removal are
    // not saved.
    connect(m_category, &QComboBox::currentIndexChanged, this, [this] {
        remember();
        compare();
    });
    connect(m_removeMissing, &QCheckBox::toggled, this, &PriceListPage::compare);
    for (QDoubleSpinBox* box : {m_rate, m_margin})
        connect(box, &QDoubleSpinBox::valueChanged, this, &PriceListPage::compare);
    // Changing the filter only refilters the rows shown; it starts no comparison.
    connect(m_filter, &QComboBox::currentIndexChanged, this,
            [this] { m_filtered->setFilter(ChangesFilter::Filter(m_filter->currentData().toInt())); });
    connect(m_apply, &QPushButton::clicked, this, &PriceListPage::apply);
    connect(m_compareAgain, &QPushButton::clicked, this, &PriceListPage::compare);
    updateButtons();
}

// Does nothing while busy or before a list is read. The menu opens at the foot of the column's
// header section, mapped to screen coordinates.
void PriceListPage::showColumnMenu(int column) {
    if (busy() || !m_table) return;
    m_menuColumn = column;
    QHeaderView* header = m_previewTable->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column), header->height());
    m_columnMenu->popup(header->viewport()->mapToGlobal(at));
}

void PriceListPage::refresh() {
    // The catalogue may have changed since the list was compared.
    if (m_table) compare();
}

void PriceListPage::updateButtons() {
    // Only Changed, Added and Removed rows write to the catalogue: an update with just Unchanged
    // and Missing rows leaves Apply disabled.
    const bool writes = m_update && (m_update->count(pricelist::ChangeKind::Changed) +
                                     m_update->count(pricelist::ChangeKind::Added) +
                                     m_update->count(pricelist::ChangeKind::Removed)) > 0;
    m_apply->setEnabled(!busy() && writes);
    m_choose->setEnabled(!busy());
    m_compareAgain->setEnabled(!busy() && m_table);
}

void PriceListPage::chooseFile() {
    if (busy()) return;
    // The dialog opens in the folder a list was last read from.
    QFileDialog dialog(this, QStringLiteral("Fiyat listesi seç"), settings().value(LastFolderKey).toString(),
                       QStringLiteral("Fiyat listeleri (*.xlsx *.ods *.csv *.txt);;Tüm dosyalar (*)"));
    dialog.setObjectName(QStringLiteral("fileDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    openFile(dialog.selectedFiles().constFirst());
}

void PriceListPage::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only one local file is accepted, and none while busy.
    if (!busy() && urls.size() == 1 && urls.constFirst().isLocalFile()) event->acceptProposedAction();
}

void PriceListPage::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Checked again because the page may have become busy since the drag entered.
    if (busy() || urls.size() != 1 || !urls.constFirst().isLocalFile()) return;
    event->acceptProposedAction();
    openFile(urls.constFirst().toLocalFile());
}

void PriceListPage::openFile(const QString& path) {
    if (busy()) return;
    // The folder is remembered before reading, so it is kept even when the read fails.
    settings().setValue(LastFolderKey, QFileInfo(path).absolutePath());
    startWork(QStringLiteral("Liste okunuyor: %1").arg(shownPath(path)));
    updateButtons();
    // readTable runs on the work's thread; the second lambda gets its outcome on the window's
    // thread.
    runWork<std::shared_ptr<const pricelist::Table>>(
        this, [path] { return std::make_shared<const pricelist::Table>(pricelist::readTable(path)); },
        [this, path](const Outcome<std::shared_ptr<const pricelist::Table>>& outcome) {
            // On failure the list already read and its comparison stay as they were.
            if (!outcome.value) {
                endWork(outcome.error, true);
                // An option changed meanwhile is shown on the list that stays.
                if (m_comparePending) return compare();
                return updateButtons();
            }
            // The new list replaces the old: preview, cleared comparison, then the columns
            // remembered for its key.
            m_table = *outcome.value;
            m_key = headerKey(*m_table);
            m_file->setText(QStringLiteral("%1 (%2, %3 satır)")
                                .arg(shownPath(path), m_table->description)
                                .arg(m_table->rows.size()));
            m_preview->setTable(m_table);
            m_previewTable->resizeColumnsToContents();
            clearComparison();
            recall();
            // The reading must end first: while busy, compare would only mark itself pending.
            endWork({});
            compare();
        });
}

void PriceListPage::remember() {
    // Without a table or header key there is nowhere to store the choice.
    if (!m_table || m_key.isEmpty()) return;
    QSettings s = settings();
    s.beginGroup(columnsGroup(m_key));
    for (int role = 0; role < ColumnRoleCount; ++role)
        s.setValue(ColumnKeys[role],
                   m_columns[role] < 0 ? QString() : pricelist::columnLetter(m_columns[role]));
    s.setValue(QStringLiteral("KategoriSirasi"), m_category->currentData().toInt());
}

void PriceListPage::recall() {
    m_columns = {-1, -1, -1};
    int position = m_category->currentData().toInt();
    if (!m_key.isEmpty()) {
        QSettings s = settings();
        s.beginGroup(columnsGroup(m_key));
        for (int role = 0; role < ColumnRoleCount; ++role) {
            // Letters as columnLetter writes them; anything else (a hand-edited file) is no choice.
            const QString letters = s.value(ColumnKeys[role]).toString();
            // Letters count from 1 in base 26: "A" gives 1, "Z" 26, "AB" 1*26+2 = 28, each one
            // less as a column index. Any other character or more than three letters drives the
            // sum far below zero, and an empty string gives 0; both end as -1.
            int column = 0;
            for (const QChar c : letters)
                column = c >= u'A' && c <= u'Z' && letters.size() <= 3
                             ? column * 26 + (c.unicode() - u'A' + 1)
                             : -16384;
            m_columns[role] = std::max(column - 1, -1);
        }
        // With no saved position, the one currently selected stays.
        position = s.value(QStringLiteral("KategoriSirasi"), position).toInt();
    }
    // Blocked so that setting the category here neither saves it again nor starts a comparison;
    // openFile compares afterwards. An unknown position, where findData gives -1, falls back to
    // index 0.
    const QSignalBlocker quiet(m_category);
    m_category->setCurrentIndex(std::max(0, m_category->findData(position)));
}

pricelist::MapOptions PriceListPage::mapOptions() const {
    pricelist::MapOptions options;
    const auto letter = [&](ColumnRole role) {
        // A role not chosen gets an empty letter.
        return m_columns[role] < 0 ? QString() : pricelist::columnLetter(m_columns[role]);
    };
    options.columns = {letter(ModelColumn), letter(PriceColumn), letter(CategoryColumn)};
    options.position = m_category->currentData().toInt();
    options.rate = m_rate->value();
    options.margin = m_margin->value();
    options.byClicking = true;
    return options;
}

void PriceListPage::chooseColumn(ColumnRole role, int column) {
    if (!m_table || busy()) return;
    // One click changes one column: the others stay where they were read.
    for (int r = 0; r < ColumnRoleCount; ++r) {
        if (m_columns[r] < 0) m_columns[r] = m_preview->marks()[r];
        if (m_columns[r] == column) m_columns[r] = -1;
    }
    m_columns[role] = column;
    remember();
    compare();
}

void PriceListPage::compare() {
    if (!m_table) return;
    // While other work runs, the comparison is only noted, to be run once that work ends.
    if (busy()) {
        m_comparePending = true;
        return;
    }
    m_comparePending = false;
    startWork(QStringLiteral("Liste katalogla karşılaştırılıyor…"));
    updateButtons();
    // Options are read here on the window's thread; the work gets copies and its own pointer to
    // the table, so a list read meanwhile does not touch it.
    const pricelist::MapOptions options = mapOptions();
    const bool removeMissing = m_removeMissing->isChecked();
    runWork<Comparison>(
        this,
        [table = m_table, options, removeMissing] {
            Comparison result{pricelist::mapPriceList(*table, options), {}};
            // Each comparison opens its own connection on the work's thread.
            Connection db(Connection::DefaultConnectionString);
            db.open();
            result.update = pricelist::comparePriceList(db, result.list, options.position, removeMissing);
            return result;
        },
        [this](const Outcome<Comparison>& outcome) {
            // An option changed while comparing: this result is dropped and the comparison runs
            // with the current options.
            if (m_comparePending) {
                endWork({});
                return compare();
            }
            // Set only by apply; taken here, so it is cleared even when the comparison fails.
            const QString after = std::exchange(m_afterText, {});
            if (!outcome.value) {
                clearComparison();
                // What the user chose stays marked, so that the message can be put right there.
                m_preview->setMarks(m_columns);
                endWork(outcome.error, true);
                return updateButtons();
            }
            showComparison(outcome.value->list, outcome.value->update);
            QString text = pricelist::countsText(*m_update);
            if (!after.isEmpty()) text = after + u'\n' + text;
            endWork(text);
            updateButtons();
        });
}

void PriceListPage::clearComparison() {
    m_update.reset();
    m_changes->setChanges({});
    m_counts->clear();
    m_choices->clear();
}

void PriceListPage::showComparison(const pricelist::PriceList& list, pricelist::PriceUpdate update) {
    // The marks follow the columns the mapping actually used, which fill the roles left at -1 in
    // m_columns.
    m_preview->setMarks({list.parcaColumn, list.fiyatColumn, list.kategoriColumn});
    QStringList choices = list.choices;
    if (m_rate->value() > 0)
        choices << QStringLiteral("Liste TL: fiyatlar 1 $ = %1 TL kuruyla dolara çevrilir")
                       .arg(pricelist::priceText(m_rate->value()));
    if (m_margin->value() != 0)
        choices << QStringLiteral("Fiyatlara %%1 kâr eklenir").arg(pricelist::priceText(m_margin->value()));
    if (list.pricelessRows > 0)
        choices << QStringLiteral("Fiyatı olmayan %1 satır (ara başlıklar) atlandı").arg(list.pricelessRows);
    m_choices->setText(choices.join(QStringLiteral(" · ")));
    // The model gets a copy of the changes before the update is moved into m_update.
    m_changes->setChanges(update.changes);
    m_update = std::move(update);
    QString counts = QStringLiteral("%1 değişen, %2 yeni, %3 aynı, %4 listede olmayan%5")
                         .arg(m_update->count(pricelist::ChangeKind::Changed))
                         .arg(m_update->count(pricelist::ChangeKind::Added))
                         .arg(m_update->count(pricelist::ChangeKind::Unchanged))
                         .arg(m_update->count(pricelist::ChangeKind::Missing) +
                              m_update->count(pricelist::ChangeKind::Removed))
                         .arg(m_removeMissing->isChecked() ? QStringLiteral(" (silinir)") : QString());
    if (const int large = pricelist::largeCount(*m_update); large > 0)
        counts += QStringLiteral("; dikkat: %1 fiyat %%2'den fazla değişiyor, yanlış okunmuş olabilir")
                      .arg(large)
                      .arg(int(pricelist::LargeChange));
    m_counts->setText(counts);
    m_changesTable->resizeColumnsToContents();
}

// The work thread gets its own copy of the update, and the counts are fixed for the question and
// the final message.
void PriceListPage::apply() {
    if (busy() || !m_update) return;
    const pricelist::PriceUpdate update = *m_update;
    const int changed = update.count(pricelist::ChangeKind::Changed);
    const int added = update.count(pricelist::ChangeKind::Added);
    const int removed = update.count(pricelist::ChangeKind::Removed);
    if (changed + added + removed == 0) return;
    const int large = pricelist::largeCount(update);
    const QString question =
        QStringLiteral("Katalog bu listeye göre güncellensin mi?\n\n%1 modelin fiyatı değişir, %2 yeni model "
                       "eklenir, %3 model silinir.%4\n\nBu işlem geri alınamaz; kataloğun şimdiki hali önce "
                       "yedeklenir.")
            .arg(changed)
            .arg(added)
            .arg(removed)
            .arg(large > 0 ? QStringLiteral("\nDikkat: %1 fiyat %%2'den fazla değişiyor.")
                                 .arg(large)
                                 .arg(int(pricelist::LargeChange))
                           : QString());
    if (messageDlg(question, DialogType::Confirmation, Yes | No) != Yes) return;
    const Progress progress = startCancellableWork(QStringLiteral("Katalog güncelleniyor…"));
    updateButtons();
    runWork<QString>(
        this,
        [update, progress] {
            const CatalogueSource source = CatalogueSource::program();
            QString backup;
            // The backup comes first; if it fails, the rethrown error says nothing was changed,
            // and applyPriceUpdate is never reached.
            try {
                backup = takeAutomaticBackup(source, BackupKind::BeforeUpdate).file;
            } catch (const Error& e) {
                throw Error(QStringLiteral("Önce kataloğun yedeği alınamadı, hiçbir şey değiştirilmedi: %1")
                                .arg(e.message()));
            }
            Connection db(Connection::DefaultConnectionString);
            db.open();
            pricelist::applyPriceUpdate(db, update, progress);
            return backup;
        },
        [this, changed, added, removed](const Outcome<QString>& outcome) {
            if (!outcome.value) {
                // A cancelled update goes to the status line only, not to the error box.
                endWork(outcome.error, !outcome.cancelled);
                // What is shown must stay what "Uygula" writes: an option changed meanwhile counts.
                if (m_comparePending) return compare();
                return updateButtons();
            }
            // Shown now, and put by the next compare above its counts, as the catalogue is read
            // again after writing.
            m_afterText = QStringLiteral("Katalog güncellendi: %1 fiyat değişti, %2 model eklendi, %3 model "
                                         "silindi. Önceki hali: %4")
                              .arg(changed)
                              .arg(added)
                              .arg(removed)
                              .arg(shownPath(*outcome.value));
            endWork(m_afterText);
            compare();
        });
}

} // namespace teklifo::yonetim
