#pragma once

#include "catalogue/Categories.h"
#include "catalogue/Connection.h"

#include <QObject>
#include <array>
#include <vector>

namespace teklifo {

class DataSource;
class Query;

// The catalogue the program works on for a whole run: the database connection and, for each
// category by position, its query and the data source the controls bind to.
class Catalogue : public QObject {
    Q_OBJECT
public:
    explicit Catalogue(QObject* parent = nullptr);
    Catalogue(const QString& connectionString, QObject* parent);
    ~Catalogue() override;

    Connection& connection() { return m_connection; }
    Query* query(int position) const { return m_queries[position - 1]; }
    DataSource* dataSource(int position) const { return m_dataSources[position - 1]; }
    const std::array<Query*, CategoryCount>& queries() const { return m_queries; }

    // Starts reading the tables of these categories on the connection's thread; their queries'
    // open() takes them.
    void readAhead(const std::vector<int>& positions);
    // For each category, whether its query holds what reading its table again would give (see
    // Query::holdsWhatIsStored), with one look at the database for all of them. A connection
    // that fails to answer can tell nothing: every table is read again, connecting anew.
    std::array<bool, CategoryCount> holdingWhatIsStored() const;

    // The tables of a new catalogue, one per category with its model and price columns.
    static void createTables(const Connection& connection);

private:
    Connection m_connection;
    std::array<Query*, CategoryCount> m_queries{};
    std::array<DataSource*, CategoryCount> m_dataSources{};
};

} // namespace teklifo
