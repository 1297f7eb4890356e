#pragma once

#include <QMainWindow>

class QDragEnterEvent;
class QDropEvent;
class QListWidget;
class QStackedWidget;

namespace teklifo::yonetim {

class Page;

// Teklifo Yönetim's window: the list of pages on the left (Ctrl+1 … Ctrl+5), the chosen page
// beside it. A page reads what it shows each time it is chosen.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    enum PageIndex { Quotations, PriceList, Rate, Backups, CatalogueInfo, PageCount };

    // What each page is called, in the order of PageIndex.
    struct PageNames {
        QString title;       // in the list
        QString objectName;  // the page widget's
        QString commandName; // on the command line: --sayfa NAME
    };
    static const QList<PageNames>& pageNames();

    // Opens on the page first (the command line's --sayfa), reading only that one.
    explicit MainWindow(QWidget* parent = nullptr, PageIndex first = Quotations);

    void showPage(PageIndex index);
    Page* page(PageIndex index) const;
    Page* currentPage() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // A price list dropped anywhere on the window opens on the Fiyat listesi page.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QListWidget* m_pages;
    QStackedWidget* m_stack;
};

// Qt's own texts (the file, print and preview dialogs) in Turkish, from Qt's translations where
// they are installed; false when they are not, and those texts stay English.
bool installQtTranslations();

} // namespace teklifo::yonetim
