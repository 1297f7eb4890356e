/*
 * Writes files whole or not at all, and keeps temporaries beside a target, always with owner-only
 * rights narrowed by the umask. SafeFile gathers bytes in a 1 MiB buffer and sends each full
 * buffer by one checked unbuffered write. On commit it syncs the data, lets QSaveFile rename it
 * over the file and syncs the folder; after the first failure every call returns false and keeps
 * the first reason. TemporaryBeside makes a locked hidden temporary named after the target, first
 * deleting those whose lock nobody holds. It renames the temporary over the target on commit, or
 * removes it with its companions when destroyed.
 */
#include "text/SafeFile.h"

#include "text/Errors.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace teklifo {

namespace {

// Our own buffer: each piece goes out by one checked write.
constexpr qsizetype BufferSize = 1 << 20;

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The umask, read without changing it (Linux shows it in the process status); elsewhere set and
// put back at once.
mode_t currentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:")) continue;
            bool ok = false;
            // The mask is octal after the label: "Umask:\t0022" gives 022, that is 18.
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok) return mode_t(mask);
        }
    }
    // The umask can only be read by setting it, so a strict value is set for a moment and the old
    // one put back.
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return mask;
}

mode_t privateMode() {
    // With umask 022 this gives 0600; with 0277 it gives 0400.
    return mode_t(S_IRUSR | S_IWUSR) & ~currentUmask();
}

// The data of an open file on disk before it takes the place of the old one.
bool syncToDisk(int fd) {
    return ::fsync(fd) == 0;
}

// After a rename the folder holds the new name; a failure here loses nothing already written.
void syncFolder(const QString& path) {
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that can't be opened stays unsynced; the file data was already flushed.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A lock of the whole file that a process holds while it lives; the system drops it when the
// process ends, however it ends.
bool lockForLife(int fd, bool wait) {
    return ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0;
}

QString unnamableReason() {
    return QStringLiteral("dosya adı UTF-8 değil; bu ada yeni bir dosya yazılamaz, başka bir ad verin");
}

} // namespace

QFileDevice::Permissions privatePermissions() {
    const mode_t mode = privateMode();
    QFileDevice::Permissions permissions;
    if (mode & S_IRUSR) permissions |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR) permissions |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    return permissions;
}

bool linksNamable(const QString& path) {
    QByteArray name = QFile::encodeName(path);
    // At most 40 links are followed; a longer or looping chain counts as namable.
    for (int depth = 0; depth < 40; ++depth) {
        char target[4096];
        const ssize_t length = ::readlink(name.constData(), target, sizeof target);
        // readlink fails when name is no link or doesn't exist, which ends the chain.
        if (length < 0) return true;
        const QByteArray raw(target, length);
        // Bytes that change when decoded and encoded again would be written under another name.
        if (QFile::encodeName(QFile::decodeName(raw)) != raw) return false;
        // A relative target is resolved against the link's own folder: link "/a/b/l" to "c" gives
        // "/a/b/c".
        name = raw.startsWith('/') ? raw : name.left(name.lastIndexOf('/') + 1) + raw;
    }
    return true;
}

QString writtenName(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    // A chain still ending on a link after 40 steps is written under the given path itself.
    return info.isSymLink() ? path : info.filePath();
}

SafeFile::SafeFile(const QString& path) : m_file(path) {}

SafeFile::~SafeFile() {
    // An unfinished write is dropped, leaving the old file as it was.
    if (m_file.isOpen()) m_file.cancelWriting();
}

bool SafeFile::fail(const QString& reason) {
    // Only the first reason is kept, so later failures don't hide the cause.
    if (!m_failed) m_error = reason;
    m_failed = true;
    if (m_file.isOpen()) m_file.cancelWriting();
    return false;
}

bool SafeFile::open() {
    if (!linksNamable(m_file.fileName())) return fail(unnamableReason());
    // Unbuffered: a buffered QSaveFile commits a short write (a full disk) as success.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return fail(m_file.errorString());
    // The rights are set on the open handle, before any byte goes in.
    if (::fchmod(m_file.handle(), privateMode()) != 0) return fail(systemReason(errno));
    return true;
}

bool SafeFile::writeOut() {
    if (m_failed) return false;
    if (!m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size()) return fail(m_file.errorString());
    m_buffer.clear();
    return true;
}

bool SafeFile::write(QByteArrayView bytes) {
    if (m_failed) return false;
    m_buffer.append(bytes);
    // Bytes stay buffered until the buffer reaches 1 MiB; then the whole buffer goes out in one
    // write.
    return m_buffer.size() < BufferSize || writeOut();
}

bool SafeFile::commit() {
    if (!writeOut()) return false;
    // The data must be on disk before the rename, or a crash could leave the file's name on
    // partial content.
    if (!syncToDisk(m_file.handle())) return fail(systemReason(errno));
    const QString name = m_file.fileName();
    if (!m_file.commit()) return fail(m_file.errorString());
    // The folder of the link's final target is synced, since that is where the rename happened.
    syncFolder(writtenName(name));
    return true;
}

TemporaryBeside::TemporaryBeside(const QString& path, const QStringList& companionSuffixes)
    : m_target(writtenName(path)), m_suffixes(companionSuffixes), m_namable(linksNamable(path)) {}

TemporaryBeside::~TemporaryBeside() {
    // m_name is still set only when commit didn't rename the temporary.
    if (!m_name.isEmpty()) removeWithCompanions(m_name);
    if (m_fd >= 0) ::close(m_fd);
}

void TemporaryBeside::removeWithCompanions(const QString& name) const {
    QFile::remove(name);
    for (const QString& suffix : m_suffixes)
        QFile::remove(name + suffix);
}

// Temporaries of runs that were killed: nobody holds their lock any more.
void TemporaryBeside::removeDead() const {
    const QFileInfo target(m_target);
    const QString prefix = u'.' + target.fileName() + u'.';
    const QDir dir = target.absoluteDir();
    for (const QString& entry :
         dir.entryList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden)) {
        const QString name = dir.filePath(entry);
        const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // A lock taken without waiting means no live process holds it.
        if (lockForLife(fd, false)) removeWithCompanions(name);
        ::close(fd);
    }
}

bool TemporaryBeside::create() {
    if (!m_namable) {
        m_error = unnamableReason();
        return false;
    }
    removeDead();
    const QFileInfo target(m_target);
    QByteArray pattern = QFile::encodeName(
        target.absoluteDir().filePath(u'.' + target.fileName() + QStringLiteral(".XXXXXX")));
    // mkostemp writes the new name into pattern itself.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        m_error = systemReason(errno);
        return false;
    }
    // Descriptor and name are kept before the checks, so the destructor cleans up on failure too.
    m_fd = fd;
    m_name = QFile::decodeName(pattern);
    if (::fchmod(fd, privateMode()) != 0 || !lockForLife(fd, true)) {
        m_error = systemReason(errno);
        return false;
    }
    return true;
}

bool TemporaryBeside::commit() {
    if (!syncToDisk(m_fd) ||
        ::rename(QFile::encodeName(m_name).constData(), QFile::encodeName(m_target).constData()) != 0) {
        m_error = systemReason(errno);
        return false;
    }
    // Cleared so the destructor won't remove the file now under the target's name.
    m_name.clear();
    syncFolder(m_target);
    return true;
}

void writeFileWhole(const QString& path, QByteArrayView bytes) {
    SafeFile file(path);
    if (!file.open() || !file.write(bytes) || !file.commit())
        throw FileError(
            QStringLiteral("%1 yazılamadı: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace teklifo
