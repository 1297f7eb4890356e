#pragma once

#include <QMainWindow>

class QListWidget;
class QStackedWidget;

namespace teklifo::yonetim {

class Page;

// Teklifo Yönetim's window: the list of pages on the left (Ctrl+1 … Ctrl+3), the chosen page
// beside it. A page reads what it shows each time it is chosen.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    enum PageIndex { Quotations, PriceList, Backups, CatalogueInfo, PageCount };

    // Opens on the page first (the command line's --sayfa), reading only that one.
    explicit MainWindow(QWidget* parent = nullptr, PageIndex first = Quotations);

    void showPage(PageIndex index);
    Page* page(PageIndex index) const;
    Page* currentPage() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QListWidget* m_pages;
    QStackedWidget* m_stack;
};

} // namespace teklifo::yonetim
