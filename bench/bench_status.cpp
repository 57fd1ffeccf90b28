// The rule status of a whole map: the status of all 1000 levels of the large map, as Open and
// New make it, within a millisecond; LoadMap of its file is shown beside it.
#include "benchutil.h"
#include "fixtures.h"

#include "document/mapfile.h"
#include "editing/levelstatus.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Vortalis;

namespace {

// Each round reads the file and then makes the status of what it read.
void BM_StatusBesideLoadMap(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.map"));
    QString error;
    // Every other level breaks a rule.
    LevelStore document = BenchFixtures::largeDocument();
    for (int level = 0; level < kLevelCapacity; level += 2)
        document.setMapRow(level, 2, "m bb");
    if (!MapFile::Enregistre(document, path, &error))
        qFatal("large.map: %s", qPrintable(error));
    LevelStore store;
    LevelStatus status(store);

    using Clock = std::chrono::steady_clock;
    double load = 0;
    double check = 0;
    long rounds = 0;
    int faulty = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!MapFile::LoadMap(store, path, {}).accepted())
            state.SkipWithError("the map was not read");
        const auto t1 = Clock::now();
        status.documentReplaced();
        const auto t2 = Clock::now();
        faulty = status.faultyLevelCount();
        load += std::chrono::duration<double>(t1 - t0).count();
        check += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
        ++rounds;
    }
    if (status.levelCount() != kLevelCapacity)
        state.SkipWithError("not every level has a status");
    if (rounds > 0) {
        BenchUtil::timings()["status of large"] = check / double(rounds);
        BenchUtil::timings()["LoadMap large"] = load / double(rounds);
        state.counters["LoadMap_ms"] = load / double(rounds) * 1e3;
        state.counters["faulty_levels"] = faulty;
    }
}

} // namespace

BENCHMARK(BM_StatusBesideLoadMap)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Apply(BenchUtil::minTime<2.0>);

int main(int argc, char **argv)
{
    BenchUtil::Program<QCoreApplication> program(argc, argv);
    if (!program.run())
        return 1;
    BenchUtil::printGoal("rule status of 1000 levels, large", "status of large", 1e-3);
    return program.exitCode();
}
