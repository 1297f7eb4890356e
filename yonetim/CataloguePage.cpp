#include "yonetim/CataloguePage.h"

#include "catalogue/Backup.h"
#include "catalogue/Categories.h"
#include "catalogue/Connection.h"
#include "yonetim/Work.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

namespace teklifo::yonetim {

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

QString catalogueLocation() {
    const CatalogueSource source = CatalogueSource::program();
    if (source.server.isEmpty())
        return QStringLiteral("Dosya: %1")
            .arg(QDir::toNativeSeparators(QFileInfo(source.file).absoluteFilePath()));
    // The password of a connection string or URI stays out of sight.
    QString server = source.server;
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
    return parent.isValid() ? 0 : 2;
}

QVariant CategoryCountsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_counts.size()) return {};
    const CategoryCount& c = m_counts.at(index.row());
    if (role == Qt::TextAlignmentRole && index.column() == 1)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    if (index.column() == 0) return QString::fromUtf16(category(c.position).name);
    return c.missing ? QStringLiteral("tablo yok") : QString::number(c.models);
}

QVariant CategoryCountsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QStringLiteral("Kategori") : QStringLiteral("Model sayısı");
}

CataloguePage::CataloguePage(QWidget* parent) : Page(parent), m_model(new CategoryCountsModel(this)) {
    m_location = new QLabel(this);
    m_location->setObjectName(QStringLiteral("location"));
    m_location->setWordWrap(true);
    m_location->setTextInteractionFlags(Qt::TextSelectableByMouse);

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

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_total, 1);
    bottom->addWidget(refreshButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_location);
    layout->addWidget(m_counts, 1);
    layout->addLayout(bottom);
    layout->addWidget(footer());
    connect(refreshButton, &QPushButton::clicked, this, &CataloguePage::refresh);
}

void CataloguePage::refresh() {
    if (busy()) return;
    try {
        m_location->setText(catalogueLocation());
    } catch (const Error& e) {
        m_location->setText(e.message());
    }
    startWork(QStringLiteral("Katalog okunuyor…"));
    runWork<QList<CategoryCount>>(this, countModels, [this](const Outcome<QList<CategoryCount>>& outcome) {
        if (!outcome.value) {
            m_model->setCounts({});
            m_total->clear();
            return endWork(outcome.error, true);
        }
        m_model->setCounts(*outcome.value);
        qint64 total = 0;
        for (const CategoryCount& c : *outcome.value)
            total += c.models;
        m_total->setText(QStringLiteral("Toplam %1 model").arg(total));
        endWork(total == 0 ? QStringLiteral("Katalog boş: henüz model yok.") : QString());
    });
}

} // namespace teklifo::yonetim
