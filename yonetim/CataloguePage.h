#pragma once

#include "yonetim/Page.h"

#include <QAbstractTableModel>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace teklifo::yonetim {

// How many models a category of the catalogue holds; missing when its table is not there.
struct CategoryCount {
    int position = 0;
    qint64 models = 0;
    bool missing = false;
};

// The number of models in each of the nineteen categories of the program's catalogue (the
// server of Katalog.ssd, else Data.mdb of the current folder). Throws Error.
QList<CategoryCount> countModels();

// Where the program's catalogue is, as a person reads it: the file's full path, or the server
// with its password left out.
QString catalogueLocation();

// The counts as a table: category, number of models ("tablo yok" for a missing table).
class CategoryCountsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setCounts(QList<CategoryCount> counts);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<CategoryCount> m_counts;
};

// "Katalog": where the catalogue is and how many models each category holds. An empty catalogue
// first offers demo models and the price list page; a catalogue in a file may be moved to a
// server ("Sunucuya taşı"), after which Teklifo and the tool use the server through Katalog.ssd.
class CataloguePage : public Page {
    Q_OBJECT
public:
    explicit CataloguePage(QWidget* parent = nullptr);
    void refresh() override;

Q_SIGNALS:
    // "Fiyat listesi yükle": the window shows the price list page.
    void priceListRequested();

private:
    void showCounts(const QList<CategoryCount>& counts);
    void fillWithDemo();
    void testConnection();
    void moveToServer();
    void copyToServer(const QString& conninfo, bool overwrite);
    void updateButtons();

    QLabel* m_location;
    QWidget* m_offer;
    CategoryCountsModel* m_model;
    QTableView* m_counts;
    QLabel* m_total;
    QWidget* m_move;
    QLineEdit* m_server;
    QPushButton* m_testConnection;
    QPushButton* m_moveButton;
    // What the status line says once the counts are read again after a change.
    QString m_afterReading;
};

} // namespace teklifo::yonetim
