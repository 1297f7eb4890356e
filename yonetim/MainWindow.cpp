#include "yonetim/MainWindow.h"

#include "yonetim/BackupsPage.h"
#include "yonetim/CataloguePage.h"
#include "yonetim/QuotationsPage.h"
#include "yonetim/RatePage.h"

#include <QListWidget>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>

namespace teklifo::yonetim {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), m_pages(new QListWidget(this)), m_stack(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("TeklifoYonetim"));
    setWindowTitle(QStringLiteral("Teklifo Yönetim"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("teklifo")));

    m_pages->setObjectName(QStringLiteral("pages"));
    m_stack->setObjectName(QStringLiteral("stack"));
    const QList<std::pair<QString, Page*>> pages = {
        {QStringLiteral("Teklifler"), new QuotationsPage(m_stack)},
        {QStringLiteral("Kur"), new RatePage(m_stack)},
        {QStringLiteral("Yedekler"), new BackupsPage(m_stack)},
        {QStringLiteral("Katalog"), new CataloguePage(m_stack)},
    };
    const QStringList names = {QStringLiteral("quotationsPage"), QStringLiteral("ratePage"),
                               QStringLiteral("backupsPage"), QStringLiteral("cataloguePage")};
    for (int i = 0; i < pages.size(); ++i) {
        auto* item = new QListWidgetItem(pages[i].first, m_pages);
        item->setToolTip(QStringLiteral("%1 (Ctrl+%2)").arg(pages[i].first).arg(i + 1));
        pages[i].second->setObjectName(names[i]);
        m_stack->addWidget(pages[i].second);
        auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+%1").arg(i + 1)), this);
        connect(shortcut, &QShortcut::activated, this, [this, i] { showPage(PageIndex(i)); });
    }

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_pages);
    splitter->addWidget(m_stack);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // The list as wide as its longest entry needs, the rest for the page.
    const int listWidth = m_pages->sizeHintForColumn(0) + 4 * m_pages->frameWidth() + 24;
    splitter->setSizes({listWidth, 1000 - listWidth});
    splitter->setChildrenCollapsible(false);
    setCentralWidget(splitter);

    connect(m_pages, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0) return;
        m_stack->setCurrentIndex(row);
        page(PageIndex(row))->refresh();
    });
    resize(1000, 700);
    showPage(Quotations);
}

void MainWindow::showPage(PageIndex index) {
    if (m_pages->currentRow() == index)
        page(index)->refresh();
    else
        m_pages->setCurrentRow(index);
}

Page* MainWindow::page(PageIndex index) const {
    return static_cast<Page*>(m_stack->widget(index));
}

Page* MainWindow::currentPage() const {
    return static_cast<Page*>(m_stack->currentWidget());
}

} // namespace teklifo::yonetim
