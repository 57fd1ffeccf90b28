// The level document against the floor of the same work: LoadMap beside reading the file's
// bytes and counting its lines, Enregistre beside writing the same bytes; the store's memory;
// New's clearing beside rewriting the rows of all levels.
#include "benchutil.h"
#include "fixtures.h"

#include "document/levelstore.h"
#include "document/mapfile.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <memory>

using namespace Vortalis;

namespace {

struct Fixture
{
    QByteArray bytes;
    QString path;
};

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The two documents as files, made once.
const Fixture &fixture(bool max)
{
    static std::unique_ptr<Fixture> fixtures[2];
    auto &f = fixtures[max ? 1 : 0];
    if (!f) {
        f = std::make_unique<Fixture>();
        const LevelStore store
                = max ? BenchFixtures::maxDocument() : BenchFixtures::largeDocument();
        f->bytes = MapFile::serialize(store);
        f->path = workDir().filePath(max ? "max.map" : "large.map");
        QFile file(f->path);
        if (!file.open(QIODevice::WriteOnly) || file.write(f->bytes) != f->bytes.size())
            qFatal("cannot write the fixture");
    }
    return *f;
}

const char *sizeName(bool max)
{
    return max ? "max" : "large";
}

// Each pair runs the floor and the measured work in turn, so that a busy machine slows both
// alike and the ratio stays meaningful; the benchmark's own time is the measured work's.
template<typename Floor, typename Work>
void timePairs(benchmark::State &state, const std::string &floorName, const std::string &workName,
               Floor floor, Work work)
{
    double floorTotal = 0;
    double workTotal = 0;
    long rounds = 0;
    const auto seconds = [](auto start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        const auto floorStart = std::chrono::steady_clock::now();
        floor();
        floorTotal += seconds(floorStart);
        const auto workStart = std::chrono::steady_clock::now();
        work();
        const double w = seconds(workStart);
        workTotal += w;
        state.SetIterationTime(w);
        ++rounds;
    }
    if (rounds == 0)
        return;
    BenchUtil::timings()[floorName] = floorTotal / double(rounds);
    BenchUtil::timings()[workName] = workTotal / double(rounds);
    state.counters["floor_ms"] = floorTotal / double(rounds) * 1e3;
    state.counters["ratio"] = workTotal / floorTotal;
}

// LoadMap beside the floor read: the file's bytes read and their lines counted.
void BM_LoadMap(benchmark::State &state)
{
    const bool max = state.range(0) != 0;
    const Fixture &f = fixture(max);
    auto store = std::make_unique<LevelStore>();
    // A document is open already, as when the user opens one map after another.
    MapFile::LoadMap(*store, f.path, {});
    timePairs(
            state, std::string("floor read ") + sizeName(max),
            std::string("LoadMap ") + sizeName(max),
            [&] {
                QFile file(f.path);
                if (!file.open(QIODevice::ReadOnly))
                    state.SkipWithError("cannot open");
                const QByteArray bytes = file.readAll();
                benchmark::DoNotOptimize(std::count(bytes.begin(), bytes.end(), '\n'));
            },
            [&] {
                const auto result = MapFile::LoadMap(*store, f.path, {});
                if (!result.accepted() || store->levelCount() != kLevelCapacity)
                    state.SkipWithError("not read");
            });
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

// Enregistre beside the floor write: the same bytes written to a file.
void BM_Enregistre(benchmark::State &state)
{
    const bool max = state.range(0) != 0;
    const Fixture &f = fixture(max);
    auto store = std::make_unique<LevelStore>();
    MapFile::LoadMap(*store, f.path, {});
    const QString out = workDir().filePath("written.map");
    const QString floorOut = workDir().filePath("floor.map");
    timePairs(
            state, std::string("floor write ") + sizeName(max),
            std::string("Enregistre ") + sizeName(max),
            [&] {
                QFile file(floorOut);
                if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                    || file.write(f.bytes) != f.bytes.size())
                    state.SkipWithError("cannot write");
            },
            [&] {
                QString error;
                if (!MapFile::Enregistre(*store, out, &error))
                    state.SkipWithError(qPrintable(error));
            });
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

// The same bytes through QSaveFile: what atomic replacement itself costs.
void BM_FloorAtomicWrite(benchmark::State &state)
{
    const bool max = state.range(0) != 0;
    const Fixture &f = fixture(max);
    const QString out = workDir().filePath("floor-atomic.map");
    BenchUtil::timeEach(state, std::string("floor atomic write ") + sizeName(max), [&] {
        QSaveFile file(out);
        if (!file.open(QIODevice::WriteOnly) || file.write(f.bytes) != f.bytes.size()
            || !file.commit())
            state.SkipWithError("cannot write");
    });
}

void BM_StoreFootprint(benchmark::State &state)
{
    size_t bytes = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        auto store = std::make_unique<LevelStore>();
        bytes = mallinfo2().uordblks - before;
        benchmark::DoNotOptimize(store.get());
    }
    state.counters["heap_bytes"] = double(bytes);
    BenchUtil::timings()["store footprint MB"] = double(bytes) / (1024.0 * 1024.0);
}

// New empties all 1000 levels; on the store of a blank document that is about the cost of
// writing the rows of every level once.
void BM_NewClearing(benchmark::State &state)
{
    LevelStore store;
    store.setLevelCount(1);
    BenchUtil::timeEach(state, "New clearing", [&] { store.blankAll(); });
}

void BM_RewriteRows(benchmark::State &state)
{
    LevelStore store;
    BenchUtil::timeEach(state, "rewrite rows", [&] {
        for (int level = 0; level < kLevelCapacity; ++level)
            store.blankRows(level);
        benchmark::DoNotOptimize(store.mapRow(999, 23).data());
    });
}

// And after the max document, when every scenario line has to be released.
void BM_NewClearingAfterMax(benchmark::State &state)
{
    const Fixture &f = fixture(true);
    LevelStore store;
    double total = 0;
    long rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MapFile::LoadMap(store, f.path, {});
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        store.blankAll();
        const double seconds
                = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++rounds;
    }
    BenchUtil::timings()["New clearing after max"] = total / double(std::max(rounds, 1L));
}

} // namespace

BENCHMARK(BM_LoadMap)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorAtomicWrite)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Enregistre)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreFootprint)->Iterations(3);
BENCHMARK(BM_RewriteRows)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewClearing)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewClearingAfterMax)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nmax map file: %.1f MB, large map file: %.1f MB\n",
                double(fixture(true).bytes.size()) / 1e6,
                double(fixture(false).bytes.size()) / 1e6);
    for (const char *size : {"max", "large"}) {
        const std::string s = size;
        BenchUtil::printRatio(("LoadMap / floor read, " + s).c_str(), "LoadMap " + s,
                              "floor read " + s, 3.0);
        BenchUtil::printRatio(("Enregistre / floor write, " + s).c_str(), "Enregistre " + s,
                              "floor write " + s, 3.0);
        BenchUtil::printRatio(("Enregistre / floor atomic write, " + s).c_str(), "Enregistre " + s,
                              "floor atomic write " + s, 3.0);
    }
    BenchUtil::printRatio("New clearing / rewriting all rows", "New clearing", "rewrite rows", 2.0);
    const auto &t = BenchUtil::timings();
    if (t.count("store footprint MB"))
        std::printf("store footprint: %.2f MB (rows alone 0.73 MB; goal: a few MB)\n",
                    t.at("store footprint MB"));
    if (t.count("New clearing after max"))
        std::printf("New clearing after the max document: %.1f ms\n",
                    t.at("New clearing after max") * 1e3);
    return 0;
}
