#pragma once

#include "catalogue/Backup.h"
#include "text/Progress.h"

// The table work under Backup.h: what each engine's catalogue copies into a backup file and takes
// back from one.
namespace teklifo::backup {

// The tables of the quotation archive are those whose name starts with this.
bool isArchiveTable(const QString& table);

// Each copy tells its progress a table at a time and stops at a cancel with nothing kept.

// Copies the catalogue file (all its tables) into the new file target, keyed with password, in
// one reading of the source.
BackupSummary copyFileInto(const QString& file, const QString& password, const QString& target,
                           const Progress& progress = {});
// Copies the server's nineteen category tables and archive tables into the new file target, in
// one snapshot of the server.
BackupSummary copyServerInto(const QString& server, const QString& password, const QString& target,
                             const Progress& progress = {});

// What a backup file holds; throws Error when it is none.
BackupSummary summaryOf(const QString& file, const QString& password);

// Whether other sessions are connected to the server's catalogue database.
bool serverInUse(const QString& server);

// Replace the catalogue's category and archive tables with those of the backup, in one
// transaction.
void restoreFileFrom(const QString& file, const QString& password, const QString& backupFile,
                     const Progress& progress = {});
void restoreServerFrom(const QString& server, const QString& password, const QString& backupFile,
                       const Progress& progress = {});

} // namespace teklifo::backup
