#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// Zip archives written by the tests themselves: spreadsheets as other generators make them, and
// hostile ones.
namespace testing_support {

using ZipParts = QList<std::pair<QString, QByteArray>>;
// Writes the parts, deflated, into a new archive at path; a failure fails the test.
void writeZip(const QString& path, const ZipParts& parts);

// A minimal .xlsx holding one sheet of the given XML rows (<row> elements), with optional shared
// strings (<si> elements).
ZipParts minimalXlsx(const QByteArray& rows, const QByteArray& sharedStrings = {});

} // namespace testing_support
