// The document's history: what a long history of strokes weighs, the undo of a deletion beside
// the deletion itself on the largest document, a move of a level and its undo beside that same
// deletion, and the duplicate of a level of a thousand scenario lines beside reading the large
// map.
#include "benchutil.h"
#include "fixtures.h"

#include "document/levelstore.h"
#include "document/mapfile.h"
#include "editing/document.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <memory>
#include <vector>

using namespace Vortalis;

namespace {

using Clock = std::chrono::steady_clock;

void fill(Document &document, const LevelStore &source)
{
    document.replace([&](LevelStore &store) {
        store = source;
        return true;
    });
}

// 1000 strokes of 50 cells each, every cell written one event at a time as the mouse does, on
// ten levels in turn.
void BM_HistoryOfStrokes(benchmark::State &state)
{
    size_t bytes = 0;
    for (auto _ : state) {
        auto document = std::make_unique<Document>();
        fill(*document, BenchFixtures::documentWithRecords(0));
        const size_t before = mallinfo2().uordblks;
        for (int stroke = 0; stroke < 1000; ++stroke) {
            document->beginStroke();
            const int level = stroke % 10;
            for (int i = 0; i < 50; ++i) {
                const qint8 row = qint8(1 + (stroke + i) % 22);
                const qint8 column = qint8(1 + i % 30);
                // Every cell of the stroke really changes.
                const char code = document->store().cell(level, row, column) == 'e' ? 'b' : 'e';
                document->writeCells(level, {{row, column, code}},
                                     Document::stepName(Document::Painting));
            }
            document->endStroke();
        }
        bytes = mallinfo2().uordblks - before;
        if (document->undoStack()->count() != 1000)
            state.SkipWithError("the strokes did not make 1000 steps");
    }
    state.counters["history_kB"] = double(bytes) / 1024.0;
    BenchUtil::timings()["history of 1000 strokes, MB"] = double(bytes) / (1024.0 * 1024.0);
    BenchUtil::timings()["2 MB"] = 2.0;
}

// The deletion of the first level of "max" and its undo, timed in turn.
void BM_UndoDeletionOfMax(benchmark::State &state)
{
    Document document;
    fill(document, BenchFixtures::maxDocument());
    double removal = 0;
    double undo = 0;
    long rounds = 0;
    bool applied = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        applied = document.removeLevel(0) && applied;
        const auto t1 = Clock::now();
        applied = document.undo() && applied;
        const auto t2 = Clock::now();
        // Neither step stays in the history between rounds.
        document.undoStack()->clear();
        removal += std::chrono::duration<double>(t1 - t0).count();
        undo += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
        ++rounds;
    }
    if (!applied || document.store().levelCount() != kLevelCapacity)
        state.SkipWithError("the deletion or its undo did not happen");
    if (rounds > 0) {
        BenchUtil::timings()["deletion of the first level of max"] = removal / double(rounds);
        BenchUtil::timings()["undo of that deletion"] = undo / double(rounds);
        state.counters["deletion_ms"] = removal / double(rounds) * 1e3;
        state.counters["undo_ms"] = undo / double(rounds) * 1e3;
    }
}

// The last level of "max" moved to the first place and the move undone, beside the deletion of
// the first level, all three in every round: the times are a few dozen microseconds, so each is
// taken as the median of its rounds, which a busy moment of the machine does not sway.
void BM_MoveOfMax(benchmark::State &state)
{
    Document document;
    fill(document, BenchFixtures::maxDocument());
    std::vector<double> deletion, move, undo;
    bool applied = true;
    const auto seconds = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double>(to - from).count();
    };
    for (auto _ : state) {
        const auto t0 = Clock::now();
        applied = document.removeLevel(0) && applied;
        const auto t1 = Clock::now();
        applied = document.undo() && applied;
        const auto t2 = Clock::now();
        applied = document.moveLevel(kLevelCapacity - 1, 0) && applied;
        const auto t3 = Clock::now();
        applied = document.undo() && applied;
        const auto t4 = Clock::now();
        document.undoStack()->clear();
        deletion.push_back(seconds(t0, t1));
        move.push_back(seconds(t2, t3));
        undo.push_back(seconds(t3, t4));
        state.SetIterationTime(seconds(t2, t4));
    }
    if (!applied || document.store().levelDecor(0) != 0)
        state.SkipWithError("the moves or the deletion did not happen");
    const auto median = [](std::vector<double> &times) {
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        return times[times.size() / 2];
    };
    if (!move.empty()) {
        BenchUtil::timings()["deletion beside the move"] = median(deletion);
        BenchUtil::timings()["move of the last level of max to the first"] = median(move);
        BenchUtil::timings()["undo of that move"] = median(undo);
        state.counters["deletion_ms"] = median(deletion) * 1e3;
        state.counters["move_ms"] = median(move) * 1e3;
        state.counters["undo_ms"] = median(undo) * 1e3;
    }
}

// A level of 1000 scenario lines duplicated, in a document of 999 such levels; the undo is not
// timed.
void BM_DuplicateOf1000Lines(benchmark::State &state)
{
    Document document;
    LevelStore source = BenchFixtures::maxDocument();
    source.setLevelCount(kLevelCapacity - 1);
    fill(document, source);
    bool applied = true;
    double total = 0;
    long rounds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        applied = document.duplicateLevel(500) && applied;
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        applied = document.undo() && applied;
        document.undoStack()->clear();
        state.SetIterationTime(seconds);
        total += seconds;
        ++rounds;
    }
    if (!applied)
        state.SkipWithError("the duplicate did not happen");
    if (rounds > 0)
        BenchUtil::timings()["duplicate of a level of 1000 lines"] = total / double(rounds);
}

// What the duplicate is measured against: LoadMap of the large map, into an open document.
void BM_LoadMapLarge(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.map"));
    QString error;
    if (!MapFile::Enregistre(BenchFixtures::largeDocument(), path, &error))
        state.SkipWithError(qPrintable(error));
    auto store = std::make_unique<LevelStore>();
    MapFile::LoadMap(*store, path, {});
    BenchUtil::timeEach(state, "LoadMap large", [&] {
        if (!MapFile::LoadMap(*store, path, {}).accepted())
            state.SkipWithError("not read");
    });
}

BENCHMARK(BM_HistoryOfStrokes)->Apply(BenchUtil::iterations<3>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoDeletionOfMax)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(BenchUtil::iterations<200>);
BENCHMARK(BM_MoveOfMax)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(BenchUtil::iterations<1000>);
BENCHMARK(BM_DuplicateOf1000Lines)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadMapLarge)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchUtil::Program<QCoreApplication> program(argc, argv);
    if (!program.run())
        return 1;

    BenchUtil::printRatio("history of 1000 strokes of 50 cells / 2 MB",
                          "history of 1000 strokes, MB", "2 MB", 1.0);
    BenchUtil::printRatio("undo of the deletion / the deletion, max", "undo of that deletion",
                          "deletion of the first level of max", 1.0);
    BenchUtil::printRatio("move of the last level of max to the first / deletion",
                          "move of the last level of max to the first", "deletion beside the move",
                          1.0);
    BenchUtil::printRatio("undo of that move / deletion", "undo of that move",
                          "deletion beside the move", 1.0);
    BenchUtil::printRatio("duplicate of a level of 1000 lines / LoadMap large",
                          "duplicate of a level of 1000 lines", "LoadMap large", 0.1);
    return program.exitCode();
}
