#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Benchmarks record the mean time of each case here; the main of each benchmark prints the
// ratios it promises once all cases have run.
namespace BenchUtil {

// A smoke run (VORTALIS_BENCH_SMOKE set, as make test does) runs every case for one iteration:
// enough to find a crash, a failed check or a case that reports an error, and far too few for
// its figures to mean anything. It is read from the environment because the cases take their
// iteration counts when they are registered, before main.
inline bool smokeRun()
{
    static const bool on = std::getenv("VORTALIS_BENCH_SMOKE") != nullptr;
    return on;
}

using Case = benchmark::internal::Benchmark;

// For Apply(): a case of `rounds` iterations, one in a smoke run.
template<benchmark::IterationCount rounds>
void iterations(Case *c)
{
    c->Iterations(smokeRun() ? 1 : rounds);
}

// For Apply(): a case that runs until `seconds` of measured time, one iteration in a smoke run.
template<double seconds>
void minTime(Case *c)
{
    if (smokeRun())
        c->Iterations(1);
    else
        c->MinTime(seconds);
}

// The fixtures made with fixture(), each one's reset; they go in the reverse order they came.
inline std::vector<std::function<void()>> &fixtureResets()
{
    static std::vector<std::function<void()>> resets;
    return resets;
}

inline void destroyFixtures()
{
    auto &resets = fixtureResets();
    while (!resets.empty()) {
        const std::function<void()> reset = std::move(resets.back());
        resets.pop_back();
        reset();
    }
}

// A fixture made on first use and kept for the cases after; Program destroys it before the
// application object goes, since the fixture's windows must not outlive it.
template<typename Fixture>
Fixture &fixture()
{
    static std::unique_ptr<Fixture> f;
    if (!f) {
        f = std::make_unique<Fixture>();
        fixtureResets().push_back([] { f.reset(); });
    }
    return *f;
}

// The console's report, noting the cases that ended in an error (SkipWithError).
class ErrorNotingReporter : public benchmark::ConsoleReporter
{
public:
    ErrorNotingReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None)
    { }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                failed.push_back(run.benchmark_name() + ": " + run.error_message);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::vector<std::string> failed;
};

// One benchmark program: its application object, its cases run once `run` is called, and its
// fixtures destroyed when it goes, before the application object. Its exit status tells
// whether every case ran without an error.
template<typename App>
class Program
{
public:
    Program(int &argc, char **argv)
        : mArgc(argc)
        , mArgv(argv)
        , mApp(argc, argv)
    { }
    ~Program() { destroyFixtures(); }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Runs the cases the command line chooses; false when it holds an argument of no use.
    bool run()
    {
        // A case whose count its registration does not fix stops, in a smoke run, as soon as
        // it has measured a nanosecond: after its first iteration.
        std::vector<char *> args(mArgv, mArgv + mArgc);
        std::string once = "--benchmark_min_time=0.000000001";
        if (smokeRun()) {
            args.insert(args.begin() + 1, once.data());
            std::printf("smoke run: one iteration of each case; the figures mean nothing\n");
        }
        int count = int(args.size());
        args.push_back(nullptr);
        benchmark::Initialize(&count, args.data());
        if (benchmark::ReportUnrecognizedArguments(count, args.data()))
            return false;
        benchmark::RunSpecifiedBenchmarks(&mReporter);
        benchmark::Shutdown();
        mRan = true;
        return true;
    }

    // What main returns: 0 when every case ran without an error, 1 otherwise, naming them.
    int exitCode() const
    {
        if (!mRan)
            return 1;
        for (const std::string &failure : mReporter.failed)
            std::fprintf(stderr, "case failed: %s\n", failure.c_str());
        return mReporter.failed.empty() ? 0 : 1;
    }

private:
    int &mArgc;
    char **mArgv;
    App mApp;
    ErrorNotingReporter mReporter;
    bool mRan = false;
};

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
