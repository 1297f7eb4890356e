#pragma once

#include "text/Progress.h"

#include <QWidget>
#include <atomic>
#include <memory>

class QAbstractItemModel;
class QLabel;
class QProgressBar;
class QPushButton;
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
    // Starts work that tells its steps and may be stopped: the bar fills as the returned
    // Progress (called on the work's thread) reports, and "İptal" asks the work to stop.
    Progress startCancellableWork(const QString& what);
    // Ends the work: the status line says text, an error also in the standard error box.
    void endWork(const QString& text, bool failed = false);

private:
    QWidget* m_footer;
    QProgressBar* m_progress;
    QLabel* m_status;
    QPushButton* m_cancel;
    // Shared with the work's thread: whether "İptal" was pressed, and the last share shown.
    struct Control {
        std::atomic_bool cancelled = false;
        std::atomic_int shown = -1;
    };
    std::shared_ptr<Control> m_control;
    bool m_busy = false;
};

} // namespace teklifo::yonetim
