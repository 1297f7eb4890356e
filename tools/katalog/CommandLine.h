#pragma once

#include <QStringList>
#include <QTextStream>

namespace teklifo::katalog {

// The command line of teklifo-katalog: args without the program name. Reports go to out,
// messages to err. Returns the exit code: 0 done, 1 failed, 2 wrong usage.
int run(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace teklifo::katalog
