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
    enum PageIndex { Quotations, Rate, Backups, CatalogueInfo, PageCount };

    explicit MainWindow(QWidget* parent = nullptr);

    void showPage(PageIndex index);
    Page* page(PageIndex index) const;
    Page* currentPage() const;

private:
    QListWidget* m_pages;
    QStackedWidget* m_stack;
};

} // namespace teklifo::yonetim
