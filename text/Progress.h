#pragma once

#include "text/Errors.h"

#include <QtGlobal>
#include <functional>

namespace teklifo {

// Long work tells how far it is (done of total steps) and learns whether to go on: the callback
// returns false once the user cancelled. The work then undoes what it began and throws Cancelled.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Work the user stopped; nothing of it was kept.
class Cancelled : public Error {
public:
    Cancelled() : Error(QStringLiteral("İşlem iptal edildi; hiçbir şey değiştirilmedi.")) {}
};

// Calls progress when there is one; throws Cancelled when it says to stop.
inline void reportProgress(const Progress& progress, qint64 done, qint64 total) {
    if (progress && !progress(done, total)) throw Cancelled();
}

} // namespace teklifo
