// The document's history: what a long history of strokes weighs, and the undo of a deletion
// beside the deletion itself on the largest document.
#include "benchutil.h"
#include "fixtures.h"

#include "document/levelstore.h"
#include "editing/document.h"

#include <QCoreApplication>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <chrono>
#include <malloc.h>
#include <memory>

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

BENCHMARK(BM_HistoryOfStrokes)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoDeletionOfMax)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    BenchUtil::printRatio("history of 1000 strokes of 50 cells / 2 MB",
                          "history of 1000 strokes, MB", "2 MB", 1.0);
    BenchUtil::printRatio("undo of the deletion / the deletion, max", "undo of that deletion",
                          "deletion of the first level of max", 1.0);
    return 0;
}
