// The rule status of a whole map: the status of all 1000 levels of the large map, as Open and
// New make it, within a millisecond; LoadMap of its file is shown beside it. The findings (the
// cells of every problem and the warnings) of one level after a stroke within 10 µs, and of
// all 1000 levels within 5 ms.
#include "benchutil.h"
#include "fixtures.h"

#include "document/mapfile.h"
#include "editing/levelfindings.h"
#include "editing/levelstatus.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <tuple>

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

// A level that gives much to find: the busy level with two rows of guards over the limit, a
// lone teleporter point, and a walled-in corner that holds objects and the exit.
LevelStore levelWithFindings()
{
    LevelStore store;
    store.blankAll();
    store.setLevelCount(1);
    BenchFixtures::fillBusyLevel(store, 0);
    store.setMapRow(0, 5, "m" + QByteArray(30, 'e') + "m");
    store.setMapRow(0, 6, "m" + QByteArray(30, 'E') + "m");
    for (int row = 18; row < kRowCount - 1; ++row)
        store.setCell(0, row, 21, 'm');
    for (int column = 21; column < kColumnCount - 1; ++column)
        store.setCell(0, 18, column, 'm');
    for (const auto &[row, column, code] :
         {std::tuple{19, 23, 'v'}, {19, 25, 'c'}, {19, 28, 'b'}, {21, 25, 't'}, {21, 28, 'p'}})
        store.setCell(0, row, column, code);
    store.setCell(0, 10, 10, '1');
    return store;
}

// The status of one level after one more cell, a cell that moves an enemy each time, so that
// the cells of a finding change and are told of.
void BM_FindingsAfterStroke(benchmark::State &state)
{
    LevelStore store = levelWithFindings();
    LevelStatus status(store);
    if (status.problemFindings(0).empty() || status.warningFindings(0).empty())
        state.SkipWithError("the level should have problems and warnings");
    bool moved = false;
    BenchUtil::timeEach(state, "findings after a stroke", [&] {
        moved = !moved;
        store.setCell(0, 5, 5, moved ? ' ' : 'e');
        store.setCell(0, 8, 5, moved ? 'e' : ' ');
        status.levelCellsChanged(0);
    });
    std::size_t cells = 0;
    for (const Finding &finding : status.problemFindings(0))
        cells += finding.cells.size();
    for (const Finding &finding : status.warningFindings(0))
        cells += finding.cells.size();
    state.counters["cells"] = double(cells);
}

// The findings of every level of a map of 1000 such levels, as Open makes them.
void BM_FindingsOf1000Levels(benchmark::State &state)
{
    LevelStore store = BenchFixtures::largeDocument();
    const LevelStore one = levelWithFindings();
    for (int level = 0; level < kLevelCapacity; level += 2) {
        for (int row = 0; row < kRowCount; ++row)
            store.setMapRow(level, row, one.mapRow(0, row));
    }
    std::vector<LevelFindings> findings(kLevelCapacity);
    BenchUtil::timeEach(state, "findings of 1000 levels", [&] {
        for (int level = 0; level < kLevelCapacity; ++level)
            findings[size_t(level)] = LevelFindings::ofLevel(store, level);
    });
}

} // namespace

BENCHMARK(BM_FindingsAfterStroke)->UseManualTime()->Apply(BenchUtil::minTime<0.5>);
BENCHMARK(BM_FindingsOf1000Levels)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Apply(BenchUtil::minTime<1.0>);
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
    BenchUtil::printGoal("findings of one level after a stroke", "findings after a stroke", 10e-6);
    BenchUtil::printGoal("findings of 1000 levels", "findings of 1000 levels", 5e-3);
    return program.exitCode();
}
