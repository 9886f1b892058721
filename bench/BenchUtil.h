// Timing and data-root helpers shared by the benchmarks.
#pragma once

#include "platform/Paths.h"

#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace Bench {

// The best of a few runs, in milliseconds: the least disturbed by the machine.
inline double BestMs(int runs, const std::function<void()> &work,
                     const std::function<void()> &prepare = {})
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
        if (ms < best)
            best = ms;
    }
    return best;
}

// Points KELMORA_HOME at the temporary folder and gives it the seed data
// folder; false (the reason printed) when that fails.
inline bool UseDataRoot(const QTemporaryDir &dir)
{
    qputenv("KELMORA_HOME", dir.path().toUtf8());
    QString error;
    if (Paths::EnsureDataRoot(error))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return false;
}

inline void Report(const char *what, double ms, const char *baseline, double baseMs, double goal)
{
    const double ratio = ms / baseMs;
    std::printf("%-28s %9.2f ms   %-24s %9.2f ms   ratio %.2f (goal %.2f) %s\n", what, ms, baseline,
                baseMs, ratio, goal, ratio <= goal ? "ok" : "OVER");
}

// A step a measurement cannot go on without: its failure ends the run.
inline void Must(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "%s failed\n", what);
        std::exit(1);
    }
}

// For routines that answer with an error text, empty on success.
inline void Must(const QString &error, const char *what)
{
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s failed: %s\n", what, qPrintable(error));
        std::exit(1);
    }
}

} // namespace Bench
