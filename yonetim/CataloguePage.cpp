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
#include <QTableWidget>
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

CataloguePage::CataloguePage(QWidget* parent) : Page(parent) {
    m_location = new QLabel(this);
    m_location->setObjectName(QStringLiteral("location"));
    m_location->setWordWrap(true);
    m_location->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_counts = new QTableWidget(0, 2, this);
    m_counts->setObjectName(QStringLiteral("counts"));
    m_counts->setHorizontalHeaderLabels({QStringLiteral("Kategori"), QStringLiteral("Model sayısı")});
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
        m_counts->setRowCount(0);
        if (!outcome.value) {
            m_total->clear();
            return endWork(outcome.error, true);
        }
        qint64 total = 0;
        m_counts->setRowCount(int(outcome.value->size()));
        for (int row = 0; row < outcome.value->size(); ++row) {
            const CategoryCount& c = outcome.value->at(row);
            total += c.models;
            m_counts->setItem(row, 0, new QTableWidgetItem(QString::fromUtf16(category(c.position).name)));
            auto* count =
                new QTableWidgetItem(c.missing ? QStringLiteral("tablo yok") : QString::number(c.models));
            count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_counts->setItem(row, 1, count);
        }
        m_total->setText(QStringLiteral("Toplam %1 model").arg(total));
        endWork(total == 0 ? QStringLiteral("Katalog boş: henüz model yok.") : QString());
    });
}

} // namespace teklifo::yonetim
