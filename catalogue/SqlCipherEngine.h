#pragma once

#include "catalogue/Engine.h"

namespace teklifo {

// Opens (or, with create, makes) a SQLCipher file keyed by password, with the settings every
// catalogue is made with. Throws DatabaseError with a Turkish text when the file is missing,
// cannot be read, has another password or is not a catalogue database.
std::unique_ptr<Engine> openSqlCipherFile(const QString& path, const QString& password, bool create);

// The program's own connection to an existing file: as above, tuned for a whole run of small
// changes and repeated reads.
std::unique_ptr<Engine> openSqlCipherCatalogue(const QString& path, const QString& password);

// Whether a file system (statfs's type number on Linux) is a network share or a user-space
// mount (NFS, SMB/CIFS, sshfs and other FUSE mounts, ...), where the write-ahead log can't work.
bool isNetworkFileSystemType(quint64 type);
// Whether the file at path lies on such a file system.
bool isOnNetworkFileSystem(const QString& path);

} // namespace teklifo
