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

} // namespace teklifo
