#pragma once

#include <QList>
#include <QStringList>
#include <QTextStream>

namespace teklifo::katalog {

// The command line of teklifo-katalog: args without the program name. Reports go to out,
// messages to err. Returns the exit code: 0 done, 1 failed, 2 wrong usage.
int run(const QStringList& args, QTextStream& out, QTextStream& err);

// Where args (without the program name) carry a server password: the value of --sunucu, or the
// whole --sunucu=… argument. Other users see a process's arguments, so the program wipes these
// at once and tells why (passwordWarning()).
QList<qsizetype> passwordArguments(const QStringList& args);
QString passwordWarning();

} // namespace teklifo::katalog
