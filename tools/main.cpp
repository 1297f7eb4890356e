#include "tools/katalog/CommandLine.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <cstring>

namespace {

// Every user of the machine reads a process's arguments (ps; on Linux /proc/PID/cmdline shows the
// very memory argv points into): overwriting them in place takes a password out of sight.
void hideArgument(char* argument) {
    char* value = std::strncmp(argument, "--", 2) == 0 ? std::strchr(argument, '=') : nullptr;
    for (char* c = value ? value + 1 : argument; *c; ++c)
        *c = '*';
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    args.removeFirst();
    const QList<qsizetype> passwords = teklifo::katalog::passwordArguments(args);
    for (qsizetype index : passwords)
        for (int i = 1; i < argc; ++i)
            if (QString::fromLocal8Bit(argv[i]) == args[index]) hideArgument(argv[i]);
    if (!passwords.isEmpty()) {
        err << teklifo::katalog::passwordWarning();
        err.flush();
    }
    const int code = teklifo::katalog::run(args, out, err);
    out.flush();
    err.flush();
    return code;
}
