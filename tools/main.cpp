#include "tools/katalog/CommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace {

// Every user of the machine reads a process's arguments (ps; on Linux /proc/PID/cmdline shows the
// very memory argv points into): overwriting them in place takes a password out of sight.
void hideArgument(char* argument) {
    char* value = std::strncmp(argument, "--", 2) == 0 ? std::strchr(argument, '=') : nullptr;
    for (char* c = value ? value + 1 : argument; *c; ++c)
        *c = '*';
}

bool keepsItsBytes(const QByteArray& raw) {
    return QFile::encodeName(QFile::decodeName(raw)) == raw;
}

// A file name that is not UTF-8 (an old Turkish system's "fiyat\xfc.csv") has no QString that
// names it: it is reached through a link of our own, in a private folder, whose name is UTF-8.
// A folder of such a name is linked and the file named inside it, so new files go there too;
// a file of such a name is linked itself (written files refuse a link they can't name).
QString reachable(const QByteArray& raw, QTemporaryDir& links, int index) {
    QByteArray absolute = raw;
    if (!absolute.startsWith('/')) absolute = QFile::encodeName(QDir::currentPath()) + '/' + raw;
    const qsizetype slash = absolute.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? absolute.left(slash) : QByteArray("/");
    const QByteArray base = absolute.mid(slash + 1);
    const QByteArray link = QFile::encodeName(links.filePath(QStringLiteral("%1").arg(index)));
    if (!base.isEmpty() && keepsItsBytes(base)) {
        if (::symlink(folder.constData(), link.constData()) != 0) return QFile::decodeName(raw);
        return QFile::decodeName(link) + u'/' + QFile::decodeName(base);
    }
    if (::symlink(absolute.constData(), link.constData()) != 0) return QFile::decodeName(raw);
    return QFile::decodeName(link);
}

// The folder of links is made only for a name that needs one: a killed run leaves nothing behind
// otherwise.
QStringList argumentsOf(int argc, char** argv, std::optional<QTemporaryDir>& links) {
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        if (keepsItsBytes(raw) || raw.startsWith('-')) {
            args << QFile::decodeName(raw);
            continue;
        }
        if (!links) links.emplace();
        args << reachable(raw, *links, i);
    }
    return args;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Read from the bytes as given: Qt's own list has already replaced what is not UTF-8.
    std::optional<QTemporaryDir> links;
    const QStringList args = argumentsOf(argc, argv, links);
    const QList<qsizetype> passwords = teklifo::katalog::passwordArguments(args);
    for (qsizetype index : passwords)
        hideArgument(argv[index + 1]);
    if (!passwords.isEmpty()) {
        err << teklifo::katalog::passwordWarning();
        err.flush();
    }
    const int code = teklifo::katalog::run(args, out, err);
    out.flush();
    err.flush();
    return code;
}
