/*
 * Builds, for each of the nineteen categories, a Query on the catalogue's one connection and a
 * DataSource over that query, stored at index position − 1. It also offers calls that cover
 * several categories at once: reading tables ahead, and checking in one look whether each query
 * still holds what is stored.
 */
#include "catalogue/Catalogue.h"

#include "catalogue/DataSource.h"
#include "catalogue/Query.h"

namespace teklifo {

Catalogue::Catalogue(QObject* parent) : Catalogue(Connection::DefaultConnectionString, parent) {}

Catalogue::Catalogue(const QString& connectionString, QObject* parent)
    : QObject(parent), m_connection(connectionString) {
    setObjectName(QStringLiteral("Catalogue"));
    for (const PartCategory& c : Categories) {
        // Queries and data sources are children of the catalogue, so Qt deletes any left when it
        // goes.
        auto* query = new Query(&m_connection, this);
        query->setObjectName(QStringLiteral("Tablo%1").arg(c.position));
        query->setTableName(QString::fromLatin1(c.table));
        m_queries[c.position - 1] = query;
        auto* source = new DataSource(this);
        source->setObjectName(QStringLiteral("DataSource%1").arg(c.position));
        source->setDataSet(query);
        m_dataSources[c.position - 1] = source;
    }
}

// Members are destroyed before QObject deletes its children, so without this loop the queries
// would outlive m_connection. A deleted child leaves its parent, so it is not deleted twice.
Catalogue::~Catalogue() {
    // Queries close before the connection goes.
    for (Query* q : m_queries)
        delete q;
    // Left null so that no dangling pointer remains for the rest of destruction.
    m_queries.fill(nullptr);
}

// Positions run 1 to 19. An empty list returns without touching the connection.
void Catalogue::readAhead(const std::vector<int>& positions) {
    if (positions.empty()) return;
    QStringList tables;
    for (int position : positions)
        tables << m_queries[position - 1]->tableName();
    m_connection.readAhead(tables);
}

std::array<bool, CategoryCount> Catalogue::holdingWhatIsStored() const {
    std::array<bool, CategoryCount> holds{};
    // All false here means every table is read again.
    if (!m_connection.connected()) return holds;
    QStringList tables;
    for (const Query* query : m_queries)
        tables << query->tableName();
    std::vector<std::optional<qint64>> versions;
    try {
        versions = m_connection.engine().tableVersions(tables);
    } catch (const EngineError& e) {
        // Only a lost connection is turned into all false; other engine errors reach the caller.
        if (e.kind() != EngineError::Kind::ConnectionLost) throw;
        return holds;
    }
    // versions comes back in the order of tables, which is the order of m_queries.
    for (size_t i = 0; i < holds.size(); ++i)
        holds[i] = m_queries[i]->holdsWhatIsStored(versions[i]);
    return holds;
}

void Catalogue::createTables(const Connection& connection) {
    for (const PartCategory& c : Categories)
        connection.engine().createCategoryTable(QString::fromLatin1(c.table));
}

} // namespace teklifo
