#pragma once

#include "text/Progress.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace teklifo {

// Where a catalogue is: a SQLCipher file keyed with password, or a PostgreSQL server (a libpq
// connection string or URI) when server is set.
struct CatalogueSource {
    QString file;
    QString server;
    QString password;

    // As the program finds it: the server of Katalog.ssd in the current folder, or the file of its
    // connection string (the program's own when none is given).
    static CatalogueSource program(const QString& connectionString = {});
    // Yedekler/ beside the catalogue file, or in the current folder for a server.
    QString backupFolder() const;
    // The file's path or "sunucu", as messages show it.
    QString shown() const;
};

// Why a backup was taken. The user's own backups are never thinned; each automatic kind keeps
// its own recent ones.
enum class BackupKind {
    User,
    Daily,
    BeforeDeletion,
    BeforeImport,
    BeforeUpdate,
    BeforeReplacement,
    BeforeRestore,
};

// What a backup holds: the nineteen category tables and the quotation archive's tables
// (those whose name starts with "teklif").
struct BackupSummary {
    QString file;
    int tables = 0;
    qint64 models = 0; // rows of the category tables
};

// A new file name in the catalogue's backup folder (made, private, when missing) for a backup of
// the kind taken at when: "yedek-2024-05-17_14-03-09.mdb", "otomatik-gunluk-…",
// "otomatik-silme-oncesi-…" and so on. Throws FileError.
QString newBackupFile(const CatalogueSource& source, BackupKind kind,
                      const QDateTime& when = QDateTime::currentDateTime());

// Writes a consistent copy of the catalogue into file while programs go on using it, encrypted
// with the catalogue's key, readable by its owner alone, whole or not at all. A server's
// catalogue becomes such a file too. Throws Error.
// progress hears of each table copied and may stop the copy, which then leaves no file.
BackupSummary backupCatalogue(const CatalogueSource& source, const QString& file,
                              const Progress& progress = {});

// A backup of the kind into the catalogue's backup folder, then the old automatic backups of that
// kind thinned. Throws Error; the caller goes no further with what it would have done.
BackupSummary takeAutomaticBackup(const CatalogueSource& source, BackupKind kind,
                                  const QDateTime& now = QDateTime::currentDateTime());

// The day's first backup: none when one was taken on that day already, or when the catalogue file
// is not there.
std::optional<BackupSummary> takeDailyBackup(const CatalogueSource& source,
                                             const QDateTime& now = QDateTime::currentDateTime());

// Removes automatic backups of folder beyond what is kept: of each kind the newest ten, and
// before them the newest of each month of the last year. Returns the files removed.
QStringList thinAutomaticBackups(const QString& folder, const QDateTime& now = QDateTime::currentDateTime());

// Whether a backup file is one the restore would take: our key opens it and it holds the
// nineteen category tables. Throws Error with the reason when not.
BackupSummary checkBackup(const QString& file, const QString& password);

struct RestoreSummary {
    BackupSummary restored;
    QString safetyBackup; // the catalogue as it was before, empty when there was none
};

// Puts the backup back into the catalogue of target: refused while another program uses the
// catalogue; the catalogue as it is first backed up itself; its contents replaced in one
// transaction, so a failure leaves it as it was. Throws Error.
// progress hears of each table put back and may stop before the end, which leaves the catalogue
// as it was (its safety backup stays).
RestoreSummary restoreCatalogue(const CatalogueSource& target, const QString& backupFile,
                                const Progress& progress = {});

} // namespace teklifo
