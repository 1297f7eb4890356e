#include "yonetim/Page.h"

#include "toolkit/MessageBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QThreadPool>

namespace teklifo::yonetim {

Page::Page(QWidget* parent) : QWidget(parent), m_footer(new QWidget(this)) {
    m_progress = new QProgressBar(m_footer);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 0); // the catalogue's work tells no steps: a busy bar
    m_progress->setMaximumWidth(160);
    m_progress->hide();
    m_status = new QLabel(m_footer);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QHBoxLayout(m_footer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_progress);
    layout->addWidget(m_status, 1);
}

QString Page::status() const {
    return m_status->text();
}

void Page::startWork(const QString& what) {
    m_busy = true;
    m_progress->show();
    m_status->setText(what);
}

void Page::endWork(const QString& text, bool failed) {
    m_busy = false;
    m_progress->hide();
    m_status->setText(text);
    if (failed) messageDlg(text, DialogType::Error, Ok);
    Q_EMIT workFinished();
}

Page::~Page() {
    QThreadPool::globalInstance()->waitForDone();
}

QTableView* Page::recordTable(const QString& name, QAbstractItemModel* model, int sortColumn,
                              Qt::SortOrder order) {
    auto* table = new QTableView(this);
    table->setObjectName(name);
    table->setModel(model);
    table->setSortingEnabled(true);
    table->sortByColumn(sortColumn, order);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setWordWrap(false);
    return table;
}

} // namespace teklifo::yonetim
