#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Files and the companion tool as the tests use them.
namespace testing_support {

// The bytes of a file; empty when it can't be read.
QByteArray readFile(const QString& path);
// Writes a file whole; a failure fails the test.
void writeFile(const QString& path, const QByteArray& bytes);

// teklifo-katalog's command line run in the test's process, with what it printed.
struct ToolOutcome {
    int code;
    QString out;
    QString err;
};
ToolOutcome runTool(const QStringList& args);

} // namespace testing_support
