/*
 * Writes encrypted backup copies of the catalogue, whether it is a local file or a server, and
 * restores the catalogue from them. Each copy is first written to a temporary file beside its
 * destination. It is refused if it starts with SQLite's plain header, and only otherwise is it
 * committed under its final name. Automatic backups are named by kind and time in a Yedekler
 * folder; takeAutomaticBackup thins that folder after each write, and takeDailyBackup writes one
 * only when the day has none yet. Restoring checks the backup with the target's password, refuses
 * a catalogue that is in use and takes a safety backup of the target before replacing it.
 */
#include "catalogue/Backup.h"

#include "catalogue/BackupTables.h"
#include "catalogue/Categories.h"
#include "catalogue/Connection.h"
#include "catalogue/FileLocks.h"
#include "text/Errors.h"
#include "text/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <set>

namespace teklifo {

namespace {

// Paths in messages are shown with the platform's own separators.
QString shownPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

struct KindName {
    BackupKind kind;
    const char* prefix;
};

// File names are ASCII, so that they survive any folder they are copied to.
constexpr KindName KindNames[] = {
    {BackupKind::User, "yedek"},
    {BackupKind::Daily, "otomatik-gunluk"},
    {BackupKind::BeforeDeletion, "otomatik-silme-oncesi"},
    {BackupKind::BeforeImport, "otomatik-ice-aktarma-oncesi"},
    {BackupKind::BeforeUpdate, "otomatik-guncelleme-oncesi"},
    {BackupKind::BeforeReplacement, "otomatik-uzerine-yazma-oncesi"},
    {BackupKind::BeforeRestore, "otomatik-geri-yukleme-oncesi"},
};

// A kind missing from KindNames falls back to the user backup's prefix.
QString prefixOf(BackupKind kind) {
    for (const KindName& k : KindNames)
        if (k.kind == kind) return QString::fromLatin1(k.prefix);
    return QStringLiteral("yedek");
}

// Sorts in time order and contains no colons, which Windows file names cannot hold.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");

// An automatic backup's name: its kind, when it was taken, and a number when two came in one
// second.
const QRegularExpression& automaticName() {
    // The lazy kind group stops at the hyphen before the four-digit year, so otomatik-silme-oncesi
    // is captured whole; the optional -n matches the suffixes that newBackupFile adds.
    static const QRegularExpression re(
        QStringLiteral("^(otomatik-[a-z-]+?)-(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)(-\\d+)?\\.mdb$"));
    return re;
}

// The folder for backups: made private when it is new, since each backup is the whole catalogue.
void makeFolder(const QString& folder) {
    // A folder that already exists keeps its permissions.
    if (QFileInfo(folder).isDir()) return;
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("Yedek klasörü oluşturulamadı: %1").arg(shownPath(folder)));
    // The owner alone may read, write and enter the folder.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A backup that the key does not encrypt would lie open on the disk: SQLite's own header means
// plain text.
void requireEncrypted(const QString& file) {
    QFile f(file);
    // A file that cannot be read is refused just like one whose first 16 bytes are SQLite's plain
    // header.
    if (!f.open(QIODevice::ReadOnly) || f.read(16) == QByteArrayView("SQLite format 3\0", 16))
        throw FileError(QStringLiteral("Yedek şifrelenmeden yazıldı ya da okunamadı; kullanılmadı: %1")
                            .arg(shownPath(file)));
}

bool isSameFile(const QString& a, const QString& b) {
    // canonicalFilePath is empty for a path that does not exist, so a backup file that does not
    // exist yet is never taken for the catalogue.
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

BackupSummary writeBackup(const CatalogueSource& source, const QString& file, const Progress& progress = {}) {
    if (QFileInfo(file).isDir())
        throw FileError(QStringLiteral("'%1' bir klasör, yedek dosyası değil").arg(shownPath(file)));
    // Only a file catalogue can be overwritten by its own backup; a server has no path to compare.
    if (source.server.isEmpty() && isSameFile(file, source.file))
        throw FileError(
            QStringLiteral("Yedek kataloğun kendisinin yerine yazılamaz: %1").arg(shownPath(file)));
    const QString folder = QFileInfo(file).absolutePath();
    if (!QFileInfo(folder).isDir())
        throw FileError(QStringLiteral("Klasör bulunamadı: %1").arg(shownPath(folder)));
    // The copy is written in the destination's folder, and the final name appears only at commit,
    // after the encryption check.
    TemporaryBeside temporary(file,
                              {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")});
    if (!temporary.create())
        throw FileError(
            QStringLiteral("'%1' klasörüne yazılamıyor: %2").arg(shownPath(folder), temporary.errorString()));
    BackupSummary summary =
        source.server.isEmpty()
            ? backup::copyFileInto(source.file, source.password, temporary.fileName(), progress)
            : backup::copyServerInto(source.server, source.password, temporary.fileName(), progress);
    // Checked before commit, so a plain copy never reaches the final name.
    requireEncrypted(temporary.fileName());
    if (!temporary.commit())
        throw FileError(
            QStringLiteral("Yedek yazılamadı: %1 (%2)").arg(shownPath(file), temporary.errorString()));
    // The summary reports the final name, not the temporary one.
    summary.file = file;
    return summary;
}

struct Automatic {
    QString file;
    QDateTime when;
};

} // namespace

// An empty connection string falls back to the default one. Later code treats a source as a server
// whenever server is not empty, and as a file otherwise.
CatalogueSource CatalogueSource::program(const QString& connectionString) {
    const Connection connection(connectionString.isEmpty() ? Connection::DefaultConnectionString
                                                           : connectionString);
    CatalogueSource source;
    source.server = Connection::catalogueServer();
    source.file = connection.dataSource();
    source.password = connection.password();
    return source;
}

QString CatalogueSource::backupFolder() const {
    // Beside the file itself, also when the catalogue is named through a link.
    const QString base = server.isEmpty() ? QFileInfo(writtenName(file)).absolutePath() : QDir::currentPath();
    return QDir(base).filePath(QStringLiteral("Yedekler"));
}

QString CatalogueSource::shown() const {
    // A server is shown as the plain word "sunucu".
    return server.isEmpty() ? shownPath(file) : QStringLiteral("sunucu");
}

QString newBackupFile(const CatalogueSource& source, BackupKind kind, const QDateTime& when) {
    const QString folder = source.backupFolder();
    makeFolder(folder);
    const QString stem = prefixOf(kind) + u'-' + when.toString(TimeFormat);
    QString name = QDir(folder).filePath(stem + QStringLiteral(".mdb"));
    // When two backups of one kind fall in the same second, the second gets -2, the next -3 and so
    // on, all of which automaticName accepts.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = QDir(folder).filePath(QStringLiteral("%1-%2.mdb").arg(stem).arg(n));
    return name;
}

BackupSummary backupCatalogue(const CatalogueSource& source, const QString& file, const Progress& progress) {
    return writeBackup(source, file, progress);
}

BackupSummary takeAutomaticBackup(const CatalogueSource& source, BackupKind kind, const QDateTime& now) {
    // The folder is thinned after writing, so the new backup counts among the ten newest.
    BackupSummary summary = writeBackup(source, newBackupFile(source, kind, now));
    thinAutomaticBackups(source.backupFolder(), now);
    return summary;
}

std::optional<BackupSummary> takeDailyBackup(const CatalogueSource& source, const QDateTime& now) {
    // A file catalogue that does not exist yet has nothing to back up.
    if (source.server.isEmpty() && !QFileInfo(source.file).isFile()) return std::nullopt;
    const QString prefix = prefixOf(BackupKind::Daily) + u'-' + now.toString(QStringLiteral("yyyy-MM-dd"));
    const QDir folder(source.backupFolder());
    // Any daily backup whose name carries today's date, numbered ones included, means today's
    // backup is already taken.
    if (folder.exists() && !folder.entryList({prefix + QStringLiteral("_*.mdb")}, QDir::Files).isEmpty())
        return std::nullopt;
    return takeAutomaticBackup(source, BackupKind::Daily, now);
}

QStringList thinAutomaticBackups(const QString& folder, const QDateTime& now) {
    constexpr int Recent = 10;
    std::map<QString, std::vector<Automatic>> byKind;
    for (const QFileInfo& info :
         QDir(folder).entryInfoList({QStringLiteral("otomatik-*.mdb")}, QDir::Files)) {
        const QRegularExpressionMatch m = automaticName().match(info.fileName());
        if (!m.hasMatch()) continue;
        const QDateTime when = QDateTime::fromString(m.captured(2), TimeFormat);
        // Files whose name or time does not parse are never removed.
        if (when.isValid()) byKind[m.captured(1)].push_back({info.filePath(), when});
    }
    QStringList removed;
    const QDateTime yearAgo = now.addYears(-1);
    // Each kind is thinned on its own, newest first.
    for (auto& [kind, backups] : byKind) {
        std::sort(backups.begin(), backups.end(),
                  [](const Automatic& a, const Automatic& b) { return a.when > b.when; });
        std::set<int> monthsKept;
        for (size_t i = 0; i < backups.size(); ++i) {
            const Automatic& b = backups[i];
            // year*12+month gives every month a key of its own.
            const int month = b.when.date().year() * 12 + b.when.date().month();
            // The ten newest are always kept. Past them, a backup from the last year is kept only
            // if its month is not yet held, either by one of the ten or by a newer backup kept
            // this way. For example, if the ten newest all fall in this month, an eleventh from
            // this month goes, the newest from last month stays, and anything older than a year
            // goes.
            bool keep = i < size_t(Recent);
            if (!keep && b.when >= yearAgo) keep = monthsKept.insert(month).second;
            if (i < size_t(Recent)) monthsKept.insert(month);
            if (keep) continue;
            // A file that cannot be removed stays in place and is left out of the returned list.
            if (QFile::remove(b.file)) removed << b.file;
        }
    }
    return removed;
}

BackupSummary checkBackup(const QString& file, const QString& password) {
    if (!QFileInfo(file).isFile())
        throw FileError(QStringLiteral("Yedek dosyası bulunamadı: %1").arg(shownPath(file)));
    BackupSummary summary = backup::summaryOf(file, password);
    summary.file = file;
    return summary;
}

RestoreSummary restoreCatalogue(const CatalogueSource& target, const QString& backupFile,
                                const Progress& progress) {
    RestoreSummary result;
    if (target.server.isEmpty() && isSameFile(backupFile, target.file))
        throw FileError(QStringLiteral("Yedek ile katalog aynı dosya: %1").arg(shownPath(backupFile)));
    // The backup is opened with the target's password before anything is touched.
    result.restored = checkBackup(backupFile, target.password);
    const bool isFile = target.server.isEmpty();
    if (isFile && !QFileInfo::exists(target.file)) {
        // Nothing to keep: the backup becomes the catalogue, made whole beside it first.
        backupCatalogue({backupFile, {}, target.password}, target.file, progress);
        return result;
    }
    // A file is in use when something holds it open; a server is asked whether it is in use.
    if (isFile ? isHeldOpenElsewhere(writtenName(target.file)) : backup::serverInUse(target.server))
        throw Error(
            QStringLiteral("Katalog şu anda kullanılıyor (%1): Teklifo ya da başka bir program onu açık "
                           "tutuyor. Kullanımdayken yedek geri yüklenmez; onu kullanan programları "
                           "kapatıp yeniden deneyin")
                .arg(target.shown()));
    // The safety copy is taken before anything is replaced, and its name is returned so the old
    // catalogue can be found.
    result.safetyBackup = takeAutomaticBackup(target, BackupKind::BeforeRestore).file;
    if (isFile)
        backup::restoreFileFrom(target.file, target.password, backupFile, progress);
    else
        backup::restoreServerFrom(target.server, target.password, backupFile, progress);
    return result;
}

} // namespace teklifo
