/*
 * Builds the administration window: a list of page titles beside a stack of pages, both in
 * PageIndex order. The rows of pageNames() give each page its title, object name and command-line
 * name. Choosing a row, by click, by Ctrl+N or through showPage, brings that page to the front and
 * calls its refresh, so a page reads its data only when it is shown. The window also takes a
 * single dropped price-list file and hands it to the price list page. It keeps its geometry in the
 * program's settings between runs.
 */
#include "yonetim/MainWindow.h"

#include "yonetim/BackupsPage.h"
#include "yonetim/CataloguePage.h"
#include "yonetim/PriceListPage.h"
#include "yonetim/QuotationsPage.h"
#include "yonetim/RatePage.h"
#include "yonetim/Settings.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMimeData>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTranslator>

namespace teklifo::yonetim {

// The row order must follow PageIndex and the order in which the constructor creates the pages,
// since one index names the list item, the widget, the shortcut and the command-line value.
const QList<MainWindow::PageNames>& MainWindow::pageNames() {
    static const QList<PageNames> names = {
        {QStringLiteral("Teklifler"), QStringLiteral("quotationsPage"), QStringLiteral("teklifler")},
        {QStringLiteral("Fiyat listesi"), QStringLiteral("priceListPage"), QStringLiteral("fiyat")},
        {QStringLiteral("Kur"), QStringLiteral("ratePage"), QStringLiteral("kur")},
        {QStringLiteral("Yedekler"), QStringLiteral("backupsPage"), QStringLiteral("yedekler")},
        {QStringLiteral("Katalog"), QStringLiteral("cataloguePage"), QStringLiteral("katalog")},
    };
    return names;
}

MainWindow::MainWindow(QWidget* parent, PageIndex first)
    : QMainWindow(parent), m_pages(new QListWidget(this)), m_stack(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("TeklifoYonetim"));
    setWindowTitle(QStringLiteral("Teklifo Yönetim"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("teklifo")));
    setAcceptDrops(true);

    m_pages->setObjectName(QStringLiteral("pages"));
    m_stack->setObjectName(QStringLiteral("stack"));
    // Kept in its own variable only to connect its signal; it still goes last, in the
    // CatalogueInfo slot.
    auto* catalogue = new CataloguePage(m_stack);
    const QList<Page*> pages = {new QuotationsPage(m_stack), new PriceListPage(m_stack),
                                new RatePage(m_stack), new BackupsPage(m_stack), catalogue};
    // An empty catalogue's offer to load a price list leads to the page that does it.
    connect(catalogue, &CataloguePage::priceListRequested, this, [this] { showPage(PriceList); });
    // List item i, stack widget i and shortcut Ctrl+(i+1) share one index; with five pages the
    // keys run from Ctrl+1 to Ctrl+5.
    for (int i = 0; i < pages.size(); ++i) {
        const PageNames& names = pageNames()[i];
        auto* item = new QListWidgetItem(names.title, m_pages);
        item->setToolTip(QStringLiteral("%1 (Ctrl+%2)").arg(names.title).arg(i + 1));
        pages[i]->setObjectName(names.objectName);
        m_stack->addWidget(pages[i]);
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
    // 1000 is the width that resize gives below; the splitter shares out its real width in the
    // proportion of these two sizes.
    splitter->setSizes({listWidth, 1000 - listWidth});
    splitter->setChildrenCollapsible(false);
    setCentralWidget(splitter);

    connect(m_pages, &QListWidget::currentRowChanged, this, [this](int row) {
        // The list reports -1 when it has no current row, and there is no page for that.
        if (row < 0) return;
        m_stack->setCurrentIndex(row);
        page(PageIndex(row))->refresh();
    });
    resize(1000, 700);
    // The size and place the user left it at, from the program's own settings.
    restoreGeometry(settings().value(QStringLiteral("pencere/geometri")).toByteArray());
    // Whether or not the list already stands on that row, showPage ends in one refresh of that
    // page alone.
    showPage(first);
}

namespace {

// The one local file of a drop when its name says it is a price list; empty otherwise.
QString droppedPriceList(const QMimeData* data) {
    const QList<QUrl> urls = data->urls();
    // Several files or a remote link are refused outright.
    if (urls.size() != 1 || !urls.constFirst().isLocalFile()) return {};
    const QString path = urls.constFirst().toLocalFile();
    static const QStringList kinds = {QStringLiteral("xlsx"), QStringLiteral("ods"), QStringLiteral("csv"),
                                      QStringLiteral("txt")};
    // The suffix is compared in lower case, so "Liste.XLSX" counts; the file's content is not
    // looked at here.
    return kinds.contains(QFileInfo(path).suffix().toLower()) ? path : QString();
}

} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // While the price list page is busy the drag is not accepted, so the cursor shows that no drop
    // is possible.
    if (!droppedPriceList(event->mimeData()).isEmpty() && !page(PriceList)->busy())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = droppedPriceList(event->mimeData());
    // Checked again, since the page may have become busy between the drag entering and the drop.
    if (path.isEmpty() || page(PriceList)->busy()) return;
    event->acceptProposedAction();
    // The page is brought to the front, and refreshed, before it opens the file.
    showPage(PriceList);
    // The cast holds because the PriceList slot of the stack is the PriceListPage made in the
    // constructor.
    static_cast<PriceListPage*>(page(PriceList))->openFile(path);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Saved on close, so the constructor's restoreGeometry finds it on the next start.
    settings().setValue(QStringLiteral("pencere/geometri"), saveGeometry());
    QMainWindow::closeEvent(event);
}

void MainWindow::showPage(PageIndex index) {
    // setCurrentRow on the row already current emits nothing, so that case refreshes here;
    // otherwise the currentRowChanged handler refreshes.
    if (m_pages->currentRow() == index)
        page(index)->refresh();
    else
        m_pages->setCurrentRow(index);
}

Page* MainWindow::page(PageIndex index) const {
    // Every stack widget is a Page because the constructor adds only pages; an index outside the
    // stack gives null.
    return static_cast<Page*>(m_stack->widget(index));
}

Page* MainWindow::currentPage() const {
    return static_cast<Page*>(m_stack->currentWidget());
}

bool installQtTranslations() {
    // Parented to the application, so it lasts as long as the application.
    auto* translator = new QTranslator(QCoreApplication::instance());
    // Qt's lookup by locale tries names such as qtbase_tr_TR and then qtbase_tr in Qt's
    // translations folder.
    if (!translator->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Nothing found: the translator goes, and Qt's texts stay English.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace teklifo::yonetim
