#pragma once

#include "catalogue/Backup.h"
#include "yonetim/Page.h"

#include <optional>

class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace teklifo::yonetim {

class BackupsModel;
struct BackupEntry;

// "Yedekler": a backup now, the catalogue's backups (the user's and the automatic ones), and a
// restore that asks first and is refused while another program uses the catalogue.
class BackupsPage : public Page {
    Q_OBJECT
public:
    explicit BackupsPage(QWidget* parent = nullptr);
    void refresh() override;

    const BackupEntry* selected() const;

private:
    void backUpNow();
    void restore();
    // The program's catalogue; none once the reason it can't be found is shown.
    std::optional<CatalogueSource> programSource();
    void showList(const QString& text);
    void updateButtons();

    BackupsModel* m_model;
    QSortFilterProxyModel* m_proxy;
    QLabel* m_folder;
    QTableView* m_table;
    QPushButton* m_backUp;
    QPushButton* m_restore;
    QPushButton* m_refresh;
};

} // namespace teklifo::yonetim
