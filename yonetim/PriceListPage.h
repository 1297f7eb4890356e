#pragma once

#include "pricelist/PriceList.h"
#include "pricelist/Update.h"
#include "yonetim/Page.h"
#include "yonetim/PriceListModels.h"

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;

namespace teklifo::yonetim {

// The key a distributor's lists are known by: a hash of the header row's texts (the first row
// of the first ones with two or more texts and no number). Empty when no row looks like one.
QString headerKey(const pricelist::Table& table);

// "Fiyat listesi": a distributor's list read, its first rows shown with the columns read marked,
// compared with the catalogue, and that comparison written as it is shown after a question and a
// backup. The columns chosen are remembered per distributor, by the list's header.
class PriceListPage : public Page {
    Q_OBJECT
public:
    explicit PriceListPage(QWidget* parent = nullptr);
    void refresh() override;

    // Reads the list at path off the window's thread, then compares it.
    void openFile(const QString& path);
    // Makes column the one read for role (-1: found by the header's names) and compares again.
    void chooseColumn(ColumnRole role, int column);
    // The comparison shown, when there is one.
    const pricelist::PriceUpdate* shownUpdate() const { return m_update ? &*m_update : nullptr; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void chooseFile();
    // The menu that makes a column the model, price or category column, below its header.
    void showColumnMenu(int column);
    void compare();
    void apply();
    void showComparison(const pricelist::PriceList& list, pricelist::PriceUpdate update);
    void clearComparison();
    void remember();
    void recall();
    void updateButtons();
    pricelist::MapOptions mapOptions() const;

    QPushButton* m_choose;
    QLabel* m_file;
    PreviewModel* m_preview;
    QTableView* m_previewTable;
    QMenu* m_columnMenu;
    int m_menuColumn = -1;
    QComboBox* m_category;
    QCheckBox* m_removeMissing;
    QDoubleSpinBox* m_rate;
    QDoubleSpinBox* m_margin;
    QLabel* m_choices;
    QComboBox* m_filter;
    QLabel* m_counts;
    ChangesModel* m_changes;
    ChangesFilter* m_filtered;
    QTableView* m_changesTable;
    QPushButton* m_compareAgain;
    QPushButton* m_apply;

    std::shared_ptr<const pricelist::Table> m_table;
    QString m_key;
    // The column the user chose for each role, -1 where the header's names decide.
    std::array<int, ColumnRoleCount> m_columns = {-1, -1, -1};
    std::optional<pricelist::PriceUpdate> m_update;
    bool m_comparePending = false; // an option changed while other work ran
    QString m_afterText;           // what the last update did, said above the new comparison's counts
};

} // namespace teklifo::yonetim
