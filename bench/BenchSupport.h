#pragma once

// What the benchmarks that time whole processes share: the peak memory, the moment the event loop
// first runs empty, and the floor's empty window.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace bench {

inline long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Prints "<seconds> <peak KiB>" once the event loop first runs empty: the seconds since clock
// started, or those that then() measures at that moment.
inline int untilFirstIdle(QApplication& app, QElapsedTimer& clock, const std::function<double()>& then = {}) {
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &app,
                     [&] {
                         const double seconds = then ? then() : clock.nsecsElapsed() / 1e9;
                         std::printf("%.6f %ld\n", seconds, peakKiB());
                         std::fflush(stdout);
                         app.exit(0);
                     });
    return app.exec();
}

// The floor's window: an empty Qt window of the main window's size until its first idle.
inline int childWindow(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QWidget window;
    window.resize(726, 485);
    window.show();
    return untilFirstIdle(app, clock);
}

} // namespace bench
