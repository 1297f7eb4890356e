/*
 * Runs file access and the katalog tool as tests need them: a failed read gives empty bytes, a
 * failed write fails the test, and runTool runs the tool in-process and captures its output.
 */
#include "support/Files.h"

#include "tools/katalog/CommandLine.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

namespace testing_support {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // ASSERT_* returns from this void function at once, so a failed open skips the write and the
    // test is marked failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

ToolOutcome runTool(const QStringList& args) {
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const int code = teklifo::katalog::run(args, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return {code, out, err};
}

} // namespace testing_support
