#pragma once

#include <QString>

namespace teklifo {

// Whether another process holds the database file at path open as SQLite does: a lock on the
// file's lock bytes (a transaction under way) or on its shared-memory file (any connection in
// write-ahead-log mode).
bool isHeldOpenElsewhere(const QString& path);

} // namespace teklifo
