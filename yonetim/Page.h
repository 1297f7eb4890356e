#pragma once

#include <QWidget>

class QAbstractItemModel;
class QLabel;
class QProgressBar;
class QTableView;

namespace teklifo::yonetim {

// A page of the window: reads what it shows again on refresh(), does its longer work off the
// window's thread with a busy bar, and tells in its status line what came of it.
class Page : public QWidget {
    Q_OBJECT
public:
    explicit Page(QWidget* parent = nullptr);
    // Work still running ends before the page goes, and the pool's threads with it, so that
    // nothing a connection left on them outlives the program's windows.
    ~Page() override;

    virtual void refresh() = 0;
    bool busy() const { return m_busy; }
    QString status() const;

Q_SIGNALS:
    // Every piece of work, a reading included, ends with this, well or not.
    void workFinished();

protected:
    // A read-only table of whole rows, one selected at a time, sorted by a column as it opens.
    QTableView* recordTable(const QString& name, QAbstractItemModel* model, int sortColumn,
                            Qt::SortOrder order = Qt::DescendingOrder);
    // The busy bar and status line, for the page to put at its foot.
    QWidget* footer() const { return m_footer; }
    void startWork(const QString& what);
    // Ends the work: the status line says text, an error also in the standard error box.
    void endWork(const QString& text, bool failed = false);

private:
    QWidget* m_footer;
    QProgressBar* m_progress;
    QLabel* m_status;
    bool m_busy = false;
};

} // namespace teklifo::yonetim
