#include "catalogue/Catalogue.h"

#include "catalogue/DataSource.h"
#include "catalogue/Query.h"

namespace teklifo {

Catalogue::Catalogue(QObject* parent) : Catalogue(Connection::DefaultConnectionString, parent) {}

Catalogue::Catalogue(const QString& connectionString, QObject* parent)
    : QObject(parent), m_connection(connectionString) {
    setObjectName(QStringLiteral("Catalogue"));
    for (const PartCategory& c : Categories) {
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

Catalogue::~Catalogue() {
    // Queries close before the connection goes.
    for (Query* q : m_queries)
        delete q;
    m_queries.fill(nullptr);
}

void Catalogue::readAhead(const std::vector<int>& positions) {
    if (positions.empty()) return;
    QStringList tables;
    for (int position : positions)
        tables << m_queries[position - 1]->tableName();
    m_connection.readAhead(tables);
}

void Catalogue::createTables(const Connection& connection) {
    for (const PartCategory& c : Categories)
        connection.engine().createCategoryTable(QString::fromLatin1(c.table));
}

} // namespace teklifo
