#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

// Benchmarks record the mean time of each case here; the main of each benchmark prints the
// ratios it promises once all cases have run.
namespace BenchUtil {

// A fixture made on first use; its main resets the holder before the application object goes,
// since the fixture's windows must not outlive it.
template<typename Fixture>
std::unique_ptr<Fixture> &holder()
{
    static std::unique_ptr<Fixture> f;
    return f;
}

template<typename Fixture>
Fixture &fixture()
{
    auto &f = holder<Fixture>();
    if (!f)
        f = std::make_unique<Fixture>();
    return *f;
}

inline std::map<std::string, double> &timings()
{
    static std::map<std::string, double> t;
    return t;
}

inline void printRatio(const char *what, const std::string &measured, const std::string &floor,
                       double goal)
{
    auto &t = timings();
    if (!t.count(measured) || !t.count(floor) || t[floor] <= 0) {
        std::printf("ratio %-50s n/a\n", what);
        return;
    }
    const double r = t[measured] / t[floor];
    std::printf("ratio %-50s %6.2f (goal <= %.2f) %s\n", what, r, goal,
                r <= goal ? "ok" : "MISSED");
}

// A goal a user could feel: the mean time of `measured` within `goal` seconds.
inline void printGoal(const char *what, const std::string &measured, double goal)
{
    auto &t = timings();
    if (!t.count(measured)) {
        std::printf("goal  %-50s n/a\n", what);
        return;
    }
    // Goals below a millisecond are told in microseconds.
    const double scale = goal < 1e-3 ? 1e6 : 1e3;
    const char *unit = goal < 1e-3 ? "us" : "ms";
    std::printf("goal  %-50s %8.3f %s (goal <= %.3f %s) %s\n", what, t[measured] * scale, unit,
                goal * scale, unit, t[measured] <= goal ? "ok" : "MISSED");
}

// Times each iteration by hand and keeps the mean under `name` for the ratios.
template<typename Work>
void timeEach(benchmark::State &state, const std::string &name, Work work)
{
    double total = 0;
    long rounds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const double seconds
                = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++rounds;
    }
    if (rounds > 0)
        timings()[name] = total / double(rounds);
}

} // namespace BenchUtil
