#pragma once

#include "catalogue/Engine.h"

namespace teklifo {

// Connects to a catalogue on a PostgreSQL server. conninfo is a libpq connection string or URI
// ("host=dukkan dbname=teklifo user=satis", "postgresql://satis@dukkan/teklifo"); passwords come
// as libpq users expect (the string itself, ~/.pgpass, PGPASSWORD) and are never repeated in a
// message. Throws EngineError with a Turkish text and the server's reason when it can't connect.
std::unique_ptr<Engine> openPgCatalogue(const QString& conninfo);

// Whether a connection string or URI carries a password of its own.
bool conninfoHasPassword(const QString& conninfo);

// The SQL that makes one category table on the server: an identity that numbers rows in the
// order they come, the model text and the price, with names a shop's own tools can type unquoted;
// and the trigger that raises the table's row in katalog_surum, the versions table (made with
// the first table).
QString pgCreateTableSql(const QString& table);

// The value a server connection uses for a libpq keyword ("keepalives_idle"); empty for a file.
QString pgSetting(Engine& engine, const char* keyword);

} // namespace teklifo
