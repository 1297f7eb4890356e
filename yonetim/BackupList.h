#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QString>

namespace teklifo::yonetim {

// A backup file of the catalogue's backup folder, as the list shows it.
struct BackupEntry {
    QString file;    // full path
    QString kind;    // "Sizin yedeğiniz", "Otomatik: günlük", …, "Başka bir yedek"
    QDateTime time;  // from the name, else when the file was last written
    qint64 size = 0; // bytes
    bool automatic = false;
};

// The .mdb files of folder, newest first; none when the folder is not there.
QList<BackupEntry> listBackups(const QString& folder);

// The backups as a table: when, what kind, size, file name.
class BackupsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Time, Kind, Size, File, ColumnCount };
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit BackupsModel(QObject* parent = nullptr);
    void setBackups(QList<BackupEntry> backups);
    const BackupEntry& backup(int row) const { return m_backups.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<BackupEntry> m_backups;
};

} // namespace teklifo::yonetim
