/*
 * Gives every page the same footer: a progress bar, a status line and an İptal button, together
 * with the bookkeeping for one piece of work at a time. startWork shows a busy bar.
 * startCancellableWork also returns a Progress callback, callable from a worker thread, that moves
 * the bar in thousandths and reports whether İptal was pressed. endWork hides all of this, shows
 * the outcome and emits workFinished. A shared Control ties each callback to the run that made it,
 * so a callback of a run that has ended no longer moves the bar.
 */
#include "yonetim/Page.h"

#include "toolkit/MessageBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QThreadPool>
#include <algorithm>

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
    m_cancel = new QPushButton(QStringLiteral("İptal"), m_footer);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // A click after the work has ended finds no control to mark.
        if (!m_control) return;
        // Only a flag: the work sees it when its next Progress call returns false.
        m_control->cancelled = true;
        m_cancel->setEnabled(false);
        m_status->setText(QStringLiteral("İptal ediliyor…"));
    });
    auto* layout = new QHBoxLayout(m_footer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_progress);
    layout->addWidget(m_status, 1);
    layout->addWidget(m_cancel);
}

QString Page::status() const {
    return m_status->text();
}

void Page::startWork(const QString& what) {
    m_busy = true;
    m_progress->show();
    m_status->setText(what);
}

Progress Page::startCancellableWork(const QString& what) {
    startWork(what);
    // A fresh Control for each run, so updates queued by an earlier run's callback carry a
    // different one and are dropped.
    m_control = std::make_shared<Control>();
    // Unlike startWork's busy bar, this bar counts in thousandths.
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_cancel->setEnabled(true);
    m_cancel->show();
    return [this, control = m_control](qint64 done, qint64 total) {
        // Scales to 0..1000, with 0 for a zero or negative total; 3 of 8 steps gives 375.
        const int share = total > 0 ? int(std::clamp<qint64>(done * 1000 / total, 0, 1000)) : 0;
        // The bar moves a thousand times at most, whatever the number of steps.
        if (control->shown.exchange(share) != share)
            QMetaObject::invokeMethod(
                this,
                [this, control, share] {
                    // Runs on the page's thread; a value queued by a run that has ended or been
                    // replaced is dropped.
                    if (m_control == control) m_progress->setValue(share);
                },
                Qt::QueuedConnection);
        // True lets the work go on; false once İptal has been pressed.
        return !control->cancelled.load();
    };
}

void Page::endWork(const QString& text, bool failed) {
    m_busy = false;
    // Dropping the control makes this run's queued bar updates no-ops and keeps İptal from
    // flagging it.
    m_control.reset();
    m_cancel->hide();
    m_progress->hide();
    // Back to a busy bar, ready for the next startWork that cannot be cancelled.
    m_progress->setRange(0, 0);
    m_status->setText(text);
    // A failure is also shown in an error box.
    if (failed) messageDlg(text, DialogType::Error, Ok);
    Q_EMIT workFinished();
}

Page::~Page() {
    // Waits for all work in the global pool, not only this page's, so no Progress callback
    // outlives the page it points to.
    QThreadPool::globalInstance()->waitForDone();
}

// A read-only, sortable table that selects one whole row, first sorted by sortColumn in order; it
// belongs to the page, but the caller still places it in a layout.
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
