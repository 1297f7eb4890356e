#pragma once

#include "text/Errors.h"
#include "text/Progress.h"

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>

namespace teklifo::yonetim {

// What work done off the window's thread gave: its value, or the Turkish sentence of its error.
template <typename T> struct Outcome {
    std::optional<T> value;
    QString error;
    bool cancelled = false; // the user stopped it; error says so, and it is no failure to report
};

// Runs work on a pool thread and hands its outcome to done on context's thread. The work opens
// whatever connection it needs itself: a connection stays on the thread that made it.
template <typename T, typename Work, typename Done> void runWork(QObject* context, Work work, Done done) {
    auto* watcher = new QFutureWatcher<Outcome<T>>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done] {
        const Outcome<T> outcome = watcher->result();
        watcher->deleteLater();
        done(outcome);
    });
    watcher->setFuture(QtConcurrent::run([work]() -> Outcome<T> {
        try {
            return {work(), {}};
        } catch (const Cancelled& e) {
            return {std::nullopt, e.message(), true};
        } catch (const Error& e) {
            return {std::nullopt, e.message()};
        } catch (const std::exception& e) {
            return {std::nullopt,
                    QStringLiteral("Beklenmeyen hata: %1").arg(QString::fromLocal8Bit(e.what()))};
        }
    }));
}

} // namespace teklifo::yonetim
