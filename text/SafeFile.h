#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>

namespace teklifo {

// What a file of ours may be made with: read and write for its owner alone (the catalogue's key
// is the program's own, so the rights are the real protection), and never more than the umask
// allows.
QFileDevice::Permissions privatePermissions();

// Whether every link on the way to path names its target in bytes a QString keeps: a file name
// that is not UTF-8 would otherwise be written under another name.
bool linksNamable(const QString& path);

// The name a file is written under: the file a link points to (through any number of links),
// so that replacing it keeps the link. The name itself when it is no link.
QString writtenName(const QString& path);

// A file written whole or not at all: the bytes go into a temporary beside it, readable by its
// owner alone; every write and the flush to disk are checked before the temporary is renamed
// over the file. Any failure leaves the old file as it was; errorString() says why.
class SafeFile {
public:
    explicit SafeFile(const QString& path);
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    bool open();
    bool write(QByteArrayView bytes);
    bool commit();
    QString errorString() const { return m_error; }

private:
    bool writeOut();
    bool fail(const QString& reason);

    QSaveFile m_file;
    QByteArray m_buffer;
    QString m_error;
    bool m_failed = false;
};

// Writes bytes into path through a SafeFile. Throws FileError "<path> yazılamadı: <why>".
void writeFileWhole(const QString& path, QByteArrayView bytes);

// A temporary file beside path for a file that something else fills (a database), renamed over
// path when complete; otherwise removed with the companions its filler made (name + suffix).
// It stays locked while it lives, so that a later run knows one left by a killed run from one
// in use, and removes the dead ones with their companions.
class TemporaryBeside {
public:
    TemporaryBeside(const QString& path, const QStringList& companionSuffixes);
    ~TemporaryBeside();
    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;

    // Makes the temporary (private, as privatePermissions()); false with errorString() when the
    // folder can't take it.
    bool create();
    QString fileName() const { return m_name; }
    // Flushes the filled file to disk and renames it over the target (through links).
    bool commit();
    QString errorString() const { return m_error; }

private:
    void removeDead() const;
    void removeWithCompanions(const QString& name) const;

    QString m_target;
    QStringList m_suffixes;
    bool m_namable;
    QString m_name;
    int m_fd = -1;
    QString m_error;
};

} // namespace teklifo
