#pragma once

#include "yonetim/Page.h"

#include <QList>

class QLabel;
class QTableWidget;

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

// "Katalog": where the catalogue is and how many models each category holds.
class CataloguePage : public Page {
    Q_OBJECT
public:
    explicit CataloguePage(QWidget* parent = nullptr);
    void refresh() override;

private:
    QLabel* m_location;
    QTableWidget* m_counts;
    QLabel* m_total;
};

} // namespace teklifo::yonetim
