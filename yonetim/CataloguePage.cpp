/*
 * Builds the catalogue page. It shows where the program's catalogue is and how many models each
 * category table holds. It offers demo models or a price list when the catalogue is empty, and it
 * can move a file catalogue onto a PostgreSQL server. Reading counts, filling with demo models,
 * testing a server and copying to it each run as background work through runWork: busy() keeps two
 * from starting at once, and updateButtons runs at each start and on workFinished. m_afterReading
 * holds a message for the next reading: fillWithDemo and copyToServer set it and call refresh, and
 * showCounts takes it once.
 */
#include "yonetim/CataloguePage.h"

#include "catalogue/Backup.h"
#include "catalogue/Categories.h"
#include "catalogue/Connection.h"
#include "toolkit/Guard.h"
#include "toolkit/MessageBox.h"
#include "tools/katalog/Katalog.h"
#include "yonetim/Work.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

namespace teklifo::yonetim {

// Runs as background work on its own default connection and counts each category table in
// Categories order. A table with no columns is marked missing instead of failing the whole
// reading, so one absent table still leaves the other counts.
QList<CategoryCount> countModels() {
    Connection connection(Connection::DefaultConnectionString);
    connection.open();
    QList<CategoryCount> counts;
    for (const PartCategory& c : Categories) {
        const QString table = QString::fromLatin1(c.table);
        CategoryCount count{c.position};
        if (connection.engine().columnsOf(table).isEmpty()) {
            count.missing = true;
        } else {
            Statement statement(connection, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
            if (statement.step()) count.models = statement.column(0).toLongLong();
        }
        counts << count;
    }
    return counts;
}

// An Error from CatalogueSource::program() is not caught here; refresh catches it. A file
// catalogue shows its absolute path, and a server shows its connection text with any password
// hidden.
QString catalogueLocation() {
    const CatalogueSource source = CatalogueSource::program();
    if (source.server.isEmpty())
        return QStringLiteral("Dosya: %1")
            .arg(QDir::toNativeSeparators(QFileInfo(source.file).absoluteFilePath()));
    // The password of a connection string or URI stays out of sight.
    QString server = source.server;
    // Key=value form, quoted or not: "host=h password='x y' user=u" becomes "host=h password=…
    // user=u".
    server.replace(QRegularExpression(QStringLiteral("password\\s*=\\s*('[^']*'|\\S+)")),
                   QStringLiteral("password=…"));
    server.replace(QRegularExpression(QStringLiteral("(://[^:/@]*):[^@/]*@")), QStringLiteral("\\1:…@"));
    return QStringLiteral("Sunucu (Katalog.ssd): %1").arg(server);
}

void CategoryCountsModel::setCounts(QList<CategoryCount> counts) {
    beginResetModel();
    m_counts = std::move(counts);
    endResetModel();
}

int CategoryCountsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_counts.size());
}

int CategoryCountsModel::columnCount(const QModelIndex& parent) const {
    // Two columns: the category's name and its model count.
    return parent.isValid() ? 0 : 2;
}

QVariant CategoryCountsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_counts.size()) return {};
    const CategoryCount& c = m_counts.at(index.row());
    if (role == Qt::TextAlignmentRole && index.column() == 1)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    if (index.column() == 0) return QString::fromUtf16(category(c.position).name);
    // A missing table reads "tablo yok" instead of a number.
    return c.missing ? QStringLiteral("tablo yok") : QString::number(c.models);
}

QVariant CategoryCountsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QStringLiteral("Kategori") : QStringLiteral("Model sayısı");
}

namespace {

// The tool's code works on the server it is told for the thread it runs on; the setting goes with
// the work, so that nothing else later run on the pool's thread finds it.
class UsingServer {
public:
    // Sets the server for the work on this thread and clears it with an empty string on
    // destruction, so the setting is cleared even when the work throws.
    explicit UsingServer(const QString& conninfo) { katalog::useServer(conninfo); }
    ~UsingServer() { katalog::useServer({}); }
    UsingServer(const UsingServer&) = delete;
    UsingServer& operator=(const UsingServer&) = delete;
};

// What a move came to: the models copied, or a server that already holds some and waits for
// the user's word.
struct MoveResult {
    // Models copied; stays 0 when the move stopped to ask.
    int copied = 0;
    // Models already on the server; nonzero only when the work stopped before copying, without
    // overwrite.
    qint64 onServer = 0;
};

} // namespace

CataloguePage::CataloguePage(QWidget* parent) : Page(parent), m_model(new CategoryCountsModel(this)) {
    m_location = new QLabel(this);
    m_location->setObjectName(QStringLiteral("location"));
    m_location->setWordWrap(true);
    m_location->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // A new dealer's first sight: what to do with a catalogue that holds nothing yet.
    auto* offer = new QGroupBox(QStringLiteral("Katalog boş"), this);
    m_offer = offer;
    m_offer->setObjectName(QStringLiteral("emptyOffer"));
    auto* offerText = new QLabel(
        QStringLiteral("Katalogda henüz hiç model yok. Denemek için örnek modellerle başlayabilir ya da "
                       "dağıtıcınızın fiyat listesini yükleyebilirsiniz."),
        m_offer);
    offerText->setWordWrap(true);
    auto* demoButton = new QPushButton(QStringLiteral("Ö&rnek katalog"), m_offer);
    demoButton->setObjectName(QStringLiteral("demoCatalogue"));
    auto* priceListButton = new QPushButton(QStringLiteral("&Fiyat listesi yükle"), m_offer);
    priceListButton->setObjectName(QStringLiteral("loadPriceList"));
    auto* offerButtons = new QHBoxLayout;
    offerButtons->addWidget(demoButton);
    offerButtons->addWidget(priceListButton);
    offerButtons->addStretch(1);
    auto* offerLayout = new QVBoxLayout(m_offer);
    offerLayout->addWidget(offerText);
    offerLayout->addLayout(offerButtons);
    // Hidden until refresh finds no catalogue file, or a reading finds no models.
    m_offer->hide();

    m_counts = new QTableView(this);
    m_counts->setObjectName(QStringLiteral("counts"));
    m_counts->setModel(m_model);
    m_counts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_counts->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_counts->setAlternatingRowColors(true);
    m_counts->verticalHeader()->hide();
    m_counts->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_counts->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("total"));
    auto* refreshButton = new QPushButton(QStringLiteral("&Yenile"), this);
    refreshButton->setObjectName(QStringLiteral("refresh"));

    auto* move = new QGroupBox(QStringLiteral("Sunucuya taşı"), this);
    m_move = move;
    m_move->setObjectName(QStringLiteral("moveToServer"));
    auto* moveText = new QLabel(
        QStringLiteral(
            "Birden çok bilgisayar aynı kataloğu kullanacaksa katalog bir PostgreSQL sunucusuna "
            "taşınır. Bilgisayarcınızın verdiği bağlantı dizesini yazın, önce bağlantıyı deneyin."),
        m_move);
    moveText->setWordWrap(true);
    m_server = new QLineEdit(m_move);
    m_server->setObjectName(QStringLiteral("serverString"));
    m_server->setPlaceholderText(QStringLiteral("host=… dbname=… user=… password=…"));
    auto* serverLabel = new QLabel(QStringLiteral("Bağlantı &dizesi:"), m_move);
    serverLabel->setBuddy(m_server);
    m_testConnection = new QPushButton(QStringLiteral("&Bağlantıyı dene"), m_move);
    m_testConnection->setObjectName(QStringLiteral("testConnection"));
    m_moveButton = new QPushButton(QStringLiteral("&Taşı"), m_move);
    m_moveButton->setObjectName(QStringLiteral("move"));
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(serverLabel);
    serverRow->addWidget(m_server, 1);
    serverRow->addWidget(m_testConnection);
    serverRow->addWidget(m_moveButton);
    auto* moveLayout = new QVBoxLayout(m_move);
    moveLayout->addWidget(moveText);
    moveLayout->addLayout(serverRow);
    // Shown by refresh only for a file catalogue whose file exists.
    m_move->hide();

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_total, 1);
    bottom->addWidget(refreshButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_location);
    layout->addWidget(m_offer);
    layout->addWidget(m_counts, 1);
    layout->addLayout(bottom);
    layout->addWidget(m_move);
    layout->addWidget(footer());
    // One tab chain runs through both boxes; Qt skips whichever widgets are hidden.
    setTabOrder(demoButton, priceListButton);
    setTabOrder(priceListButton, m_counts);
    setTabOrder(m_counts, refreshButton);
    setTabOrder(refreshButton, m_server);
    setTabOrder(m_server, m_testConnection);
    setTabOrder(m_testConnection, m_moveButton);

    connect(refreshButton, &QPushButton::clicked, this, &CataloguePage::refresh);
    connectGuarded(demoButton, &QPushButton::clicked, this, [this] { fillWithDemo(); });
    connect(priceListButton, &QPushButton::clicked, this, &CataloguePage::priceListRequested);
    connectGuarded(m_testConnection, &QPushButton::clicked, this, [this] { testConnection(); });
    connectGuarded(m_server, &QLineEdit::returnPressed, this, [this] { testConnection(); });
    connectGuarded(m_moveButton, &QPushButton::clicked, this, [this] { moveToServer(); });
    connect(m_server, &QLineEdit::textChanged, this, &CataloguePage::updateButtons);
    // Buttons follow the end of every work through workFinished, so each callback needn't
    // re-enable them itself.
    connect(this, &Page::workFinished, this, &CataloguePage::updateButtons);
    updateButtons();
}

void CataloguePage::updateButtons() {
    // Test and move need an idle page and a non-blank connection string; the empty-catalogue
    // buttons need only an idle page.
    const bool ready = !busy() && !m_server->text().trimmed().isEmpty();
    m_testConnection->setEnabled(ready);
    m_moveButton->setEnabled(ready);
    for (auto* button : m_offer->findChildren<QPushButton*>())
        button->setEnabled(!busy());
}

void CataloguePage::refresh() {
    if (busy()) return;
    // Stays default-constructed when program() throws; known guards every later use of it.
    CatalogueSource source;
    bool known = true;
    try {
        source = CatalogueSource::program();
        m_location->setText(catalogueLocation());
    } catch (const Error& e) {
        known = false;
        m_location->setText(e.message());
    }
    // Only a catalogue in a file that is there can move; after the move the page shows the server.
    const bool inFile = known && source.server.isEmpty();
    m_move->setVisible(inFile && QFileInfo::exists(source.file));
    // A file catalogue whose file isn't there skips the reading entirely: the counts and total are
    // cleared and the offer is shown.
    if (inFile && !QFileInfo::exists(source.file)) {
        // No catalogue yet is where a new dealer starts: the offer, not an error.
        m_model->setCounts({});
        m_total->clear();
        m_offer->show();
        return endWork(QStringLiteral("Henüz katalog yok: %1 bulunamadı.")
                           .arg(QDir::toNativeSeparators(QFileInfo(source.file).absoluteFilePath())));
    }
    // From here on busy() holds until the callback ends the work, so a second refresh returns at
    // once.
    startWork(QStringLiteral("Katalog okunuyor…"));
    updateButtons();
    runWork<QList<CategoryCount>>(this, countModels, [this](const Outcome<QList<CategoryCount>>& outcome) {
        if (!outcome.value) {
            m_model->setCounts({});
            m_total->clear();
            m_offer->hide();
            // A pending note is dropped on failure, so it can't show up after some later reading.
            m_afterReading.clear();
            return endWork(outcome.error, true);
        }
        showCounts(*outcome.value);
    });
}

void CataloguePage::showCounts(const QList<CategoryCount>& counts) {
    m_model->setCounts(counts);
    // Sum over all categories as qint64; the offer and the empty-catalogue message depend only on
    // this sum.
    qint64 total = 0;
    for (const CategoryCount& c : counts)
        total += c.models;
    m_total->setText(QStringLiteral("Toplam %1 model").arg(total));
    m_offer->setVisible(total == 0);
    // std::exchange takes the note and clears it, so it shows after one reading only; an empty
    // catalogue's message replaces it.
    const QString note = std::exchange(m_afterReading, {});
    endWork(total == 0 ? QStringLiteral("Katalog boş: henüz model yok.") : note);
}

void CataloguePage::fillWithDemo() {
    if (busy()) return;
    // Not caught here: an Error from program() leaves before the question is asked.
    const CatalogueSource source = CatalogueSource::program();
    if (messageDlg(QStringLiteral("Kataloğa her kategoriden 20 ile 40 arasında örnek model eklensin mi? "
                                  "Örnek modelleri sonra Teklifo'da değiştirebilir ya da silebilirsiniz."),
                   DialogType::Confirmation, Yes | No) != Yes)
        return;
    startWork(QStringLiteral("Örnek modeller ekleniyor…"));
    updateButtons();
    runWork<int>(
        this,
        [source] {
            // For a file catalogue source.server is empty, the same value the destructor sets, so
            // the tool works on the file.
            const UsingServer server(source.server);
            return katalog::fillEmptyWithDemo(source.file);
        },
        [this](const Outcome<int>& outcome) {
            if (!outcome.value) return endWork(outcome.error, true);
            // Kept for showCounts, so the refresh below ends with this note unless the catalogue
            // still reads as empty.
            m_afterReading = QStringLiteral("Kataloğa %1 örnek model eklendi.").arg(*outcome.value);
            endWork(m_afterReading);
            // refresh does nothing while busy(), so the work is ended first.
            refresh();
        });
}

void CataloguePage::testConnection() {
    const QString conninfo = m_server->text().trimmed();
    if (busy() || conninfo.isEmpty()) return;
    startWork(QStringLiteral("Sunucuya bağlanılıyor…"));
    updateButtons();
    // inspectServer is given conninfo directly, so no UsingServer is set for it.
    runWork<katalog::ServerContents>(
        this, [conninfo] { return katalog::inspectServer(conninfo); },
        [this](const Outcome<katalog::ServerContents>& outcome) {
            if (!outcome.value) return endWork(outcome.error, true);
            const katalog::ServerContents& contents = *outcome.value;
            QString text = QStringLiteral("Bağlantı kuruldu. ");
            // Three cases: models on the server warn that they would be replaced, tables without
            // models mean an empty catalogue, and neither means there is no catalogue yet.
            if (contents.models > 0)
                text += QStringLiteral("Sunucuda zaten bir katalog var (%1 model); taşırsanız onun yerine bu "
                                       "bilgisayarın kataloğu yazılır.")
                            .arg(contents.models);
            else if (contents.tables > 0)
                text += QStringLiteral("Sunucuda boş bir katalog var; katalog taşınmaya hazır.");
            else
                text += QStringLiteral("Sunucuda henüz katalog yok; katalog taşınmaya hazır.");
            endWork(text);
            // The result shows both in the footer and in a message box.
            messageDlg(text, DialogType::Information, Ok);
        });
}

void CataloguePage::moveToServer() {
    const QString conninfo = m_server->text().trimmed();
    if (busy() || conninfo.isEmpty()) return;
    if (messageDlg(QStringLiteral("Bu bilgisayarın kataloğu (modeller ve saklanan teklifler) sunucuya "
                                  "kopyalanacak ve Katalog.ssd dosyası yazılacak. Bundan sonra Teklifo ve "
                                  "teklifo-katalog kataloğu sunucudan okur; Data.mdb dosyası olduğu gibi "
                                  "kalır. Devam edilsin mi?"),
                   DialogType::Confirmation, Yes | No) != Yes)
        return;
    // The first attempt never overwrites; a server that already holds models comes back as a
    // question.
    copyToServer(conninfo, false);
}

// Copies the file catalogue to the server at conninfo and writes Katalog.ssd into the current
// folder. Without overwrite, the work first inspects the server and stops with onServer set when
// it holds models. The callback then asks, and on yes calls this method again with overwrite true
// as new work.
void CataloguePage::copyToServer(const QString& conninfo, bool overwrite) {
    // Read on the GUI thread before the work starts; an Error from program() is not caught here.
    const QString file = CatalogueSource::program().file;
    // The path comes from the current folder at call time, outside the work.
    const QString serverFile = QDir::current().filePath(QStringLiteral("Katalog.ssd"));
    const Progress progress = startCancellableWork(QStringLiteral("Katalog sunucuya kopyalanıyor…"));
    updateButtons();
    runWork<MoveResult>(
        this,
        [file, serverFile, conninfo, overwrite, progress] {
            const UsingServer server(conninfo);
            if (!overwrite) {
                // An empty server or one with only tables passes on to the copy.
                const qint64 there = katalog::inspectServer(conninfo).models;
                if (there > 0) return MoveResult{0, there};
            }
            const int copied =
                katalog::copyCatalogue(file, katalog::CopyDirection::ToServer, overwrite, progress);
            // When only the server file fails, the models are already on the server; the new error
            // says how many were copied along with the reason.
            try {
                katalog::writeServerFile(conninfo, serverFile);
            } catch (const Error& e) {
                throw Error(QStringLiteral("Katalog sunucuya kopyalandı (%1 model), ama %2")
                                .arg(copied)
                                .arg(e.message()));
            }
            return MoveResult{copied, 0};
        },
        [this, conninfo](const Outcome<MoveResult>& outcome) {
            // A cancelled copy ends with its message but without the error flag.
            if (outcome.cancelled) return endWork(outcome.error);
            if (!outcome.value) return endWork(outcome.error, true);
            // A catalogue already on the server is replaced only on the user's word; the work goes
            // on as one, so the page stays busy while the question waits.
            if (outcome.value->onServer > 0) {
                if (messageDlg(QStringLiteral("Sunucuda zaten bir katalog var (%1 model). Onun yerine bu "
                                              "bilgisayarın kataloğu yazılsın mı? Sunucudaki katalog önce "
                                              "Yedekler klasörüne yedeklenir; saklanan teklifleri kalır.")
                                   .arg(outcome.value->onServer),
                               DialogType::Confirmation, Yes | No) != Yes)
                    return endWork(
                        QStringLiteral("Katalog taşınmadı; sunucudaki katalog olduğu gibi kaldı."));
                // With overwrite true, the new work skips the inspection and copies over the
                // server's catalogue.
                return copyToServer(conninfo, true);
            }
            // Set before refresh so the next reading ends with it; the message box adds the
            // request to reopen Teklifo.
            m_afterReading = QStringLiteral("Katalog sunucuya taşındı: %1 model kopyalandı. Teklifo ve "
                                            "teklifo-katalog artık sunucudaki kataloğu kullanır.")
                                 .arg(outcome.value->copied);
            endWork(m_afterReading);
            messageDlg(m_afterReading + QStringLiteral(" Açık olan Teklifo'yu kapatıp yeniden açın."),
                       DialogType::Information, Ok);
            refresh();
        });
}

} // namespace teklifo::yonetim
