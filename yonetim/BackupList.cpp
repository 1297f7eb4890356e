/*
 * Lists the .mdb files of a backup folder as BackupEntry values and shows them through a table
 * model. Each file name is matched against prefix-timestamp[-N].mdb. A known prefix sets the kind
 * shown and whether the backup is automatic, and a readable timestamp replaces the file's
 * modification time. The model only holds the list that setBackups gives it. It answers display
 * text, right alignment for sizes, and a sort role that gives raw time and size for sorting.
 */
#include "yonetim/BackupList.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>

namespace teklifo::yonetim {

namespace {

// Pairs a file-name prefix with the text the list shows for it.
struct KindName {
    const char* prefix;
    const char16_t* shown;
};

// The names the backups are written under, and how the list calls them.
constexpr KindName Kinds[] = {
    {"yedek", u"Sizin yedeğiniz"},
    {"otomatik-gunluk", u"Otomatik: günlük"},
    {"otomatik-silme-oncesi", u"Otomatik: silmeden önce"},
    {"otomatik-ice-aktarma-oncesi", u"Otomatik: içe aktarmadan önce"},
    {"otomatik-guncelleme-oncesi", u"Otomatik: güncellemeden önce"},
    {"otomatik-uzerine-yazma-oncesi", u"Otomatik: üzerine yazmadan önce"},
    {"otomatik-geri-yukleme-oncesi", u"Otomatik: geri yüklemeden önce"},
};

} // namespace

QList<BackupEntry> listBackups(const QString& folder) {
    // The lazy prefix stops at the first hyphen followed by a whole timestamp, so a hyphenated
    // prefix such as otomatik-gunluk stays in one piece; an optional -N before .mdb is allowed.
    static const QRegularExpression name(
        QStringLiteral("^([a-z-]+?)-(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)(-\\d+)?\\.mdb$"));
    QList<BackupEntry> backups;
    for (const QFileInfo& info : QDir(folder).entryInfoList({QStringLiteral("*.mdb")}, QDir::Files)) {
        // Defaults that a name which doesn't match keeps: the "other backup" kind, the file's
        // last-modified time, automatic false.
        BackupEntry entry{info.absoluteFilePath(), QStringLiteral("Başka bir yedek"), info.lastModified(),
                          info.size()};
        const QRegularExpressionMatch m = name.match(info.fileName());
        if (m.hasMatch()) {
            // A matching name whose prefix is not in Kinds keeps the default kind; automatic is
            // set only for a known prefix that starts with otomatik.
            for (const KindName& kind : Kinds)
                if (m.captured(1) == QLatin1String(kind.prefix)) {
                    entry.kind = QString::fromUtf16(kind.shown);
                    entry.automatic = m.captured(1).startsWith(QLatin1String("otomatik"));
                }
            const QDateTime when =
                QDateTime::fromString(m.captured(2), QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
            // A timestamp that fits the pattern but isn't a real time leaves the modification time
            // in place.
            if (when.isValid()) entry.time = when;
        }
        backups << entry;
    }
    // Stable sort, newest first; files with equal times keep the directory's order.
    std::stable_sort(backups.begin(), backups.end(),
                     [](const BackupEntry& a, const BackupEntry& b) { return a.time > b.time; });
    return backups;
}

BackupsModel::BackupsModel(QObject* parent) : QAbstractTableModel(parent) {}

void BackupsModel::setBackups(QList<BackupEntry> backups) {
    beginResetModel();
    m_backups = std::move(backups);
    endResetModel();
}

int BackupsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_backups.size());
}

int BackupsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BackupsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_backups.size()) return {};
    const BackupEntry& b = m_backups.at(index.row());
    // Time and size give their values under the sort role, so they sort by time and by bytes
    // rather than by text; the kind and file columns fall through to their display text.
    if (role == SortRole) {
        if (index.column() == Time) return b.time;
        if (index.column() == Size) return b.size;
    }
    if (role == Qt::TextAlignmentRole && index.column() == Size)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != SortRole) return {};
    switch (index.column()) {
    case Time:
        return b.time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case Kind:
        return b.kind;
    case Size:
        // Turkish formatting of the size for display; the sort role gives the raw byte count.
        return QLocale(QLocale::Turkish, QLocale::Turkey).formattedDataSize(b.size);
    case File:
        return QFileInfo(b.file).fileName();
    default:
        return {};
    }
}

QVariant BackupsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const QStringList titles = {QStringLiteral("Tarih"), QStringLiteral("Tür"),
                                       QStringLiteral("Boyut"), QStringLiteral("Dosya")};
    // value gives an empty string for a section past the four titles.
    return titles.value(section);
}

} // namespace teklifo::yonetim
