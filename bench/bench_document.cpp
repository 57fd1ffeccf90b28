// The level document against the floor of the same work: LoadMap beside reading the file's
// bytes and counting its lines, Enregistre beside writing the same bytes; the store's memory;
// New's clearing beside rewriting the rows of all levels; and the map tool's convert of the max
// map, in a child process, beside wc, cat and sync doing the same reading and durable writing.
#include "benchutil.h"
#include "fixtures.h"

#include "document/levelstore.h"
#include "document/mapfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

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

struct ChildRun
{
    double seconds = -1;
    // The child's VmHWM as the kernel hands it to wait4. When the kernel starts a program, it
    // counts the peak of the process that started it too, so the peak is only that of the
    // child when it is started from a small process: see peakOf.
    long peakKb = -1;
};

// Runs a program to its end, its standard output into the file `out`.
ChildRun runChild(const std::vector<std::string> &args, const std::string &out)
{
    ChildRun run;
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return run;
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKb = usage.ru_maxrss;
    return run;
}

// Run as `bench_document --peak-of program args...`: a small process that starts the program,
// so that its figure is the program's own, and prints its time and peak memory.
int peakOf(char **argv)
{
    std::vector<std::string> args;
    for (char **arg = argv; *arg; ++arg)
        args.emplace_back(*arg);
    const ChildRun run = runChild(args, workDir().filePath("peak-said.txt").toStdString());
    std::printf("%.6f %ld\n", run.seconds, run.peakKb);
    return run.seconds < 0 ? 1 : 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// vortalis-map convert of the max map beside the floor of what it must do: count the lines of
// the file, copy it into a new file and make that durable, taken in turns.
void reportConvert(const std::string &self, const std::string &tool)
{
    const Fixture &f = fixture(true);
    const std::string in = f.path.toStdString();
    const std::string out = workDir().filePath("converted.map").toStdString();
    const std::string copy = workDir().filePath("copied.map").toStdString();
    const std::string said = workDir().filePath("said.txt").toStdString();
    std::vector<double> convertTimes, floorTimes;
    long peakKb = 0;
    const std::string measured = workDir().filePath("measured.txt").toStdString();
    for (int i = 0; i < 5; ++i) {
        ChildRun convert;
        if (runChild({self, "--peak-of", tool, "convert", in, out}, measured).seconds >= 0) {
            QFile result(QString::fromStdString(measured));
            if (result.open(QIODevice::ReadOnly)) {
                const QList<QByteArray> fields = result.readAll().trimmed().split(' ');
                convert.seconds = fields.value(0).toDouble();
                convert.peakKb = fields.value(1).toLong();
            }
        }
        ChildRun wc = runChild({"wc", "-l", in}, said);
        ChildRun cat = runChild({"cat", in}, copy);
        ChildRun sync = runChild({"sync", "--data", copy}, said);
        if (convert.seconds < 0 || wc.seconds < 0 || cat.seconds < 0 || sync.seconds < 0) {
            std::printf("convert of the max map: could not run %s or the floor tools\n",
                        tool.c_str());
            return;
        }
        convertTimes.push_back(convert.seconds);
        floorTimes.push_back(wc.seconds + cat.seconds + sync.seconds);
        peakKb = std::max(peakKb, convert.peakKb);
    }
    const double fileMb = double(f.bytes.size()) / (1024.0 * 1024.0);
    const double peakMb = double(peakKb) / 1024.0;
    std::printf("convert of the max map: %.0f ms, wc + cat + sync %.0f ms (medians of 5); peak "
                "memory %.1f MB for a file of %.1f MB\n",
                median(convertTimes) * 1e3, median(floorTimes) * 1e3, peakMb, fileMb);
    BenchUtil::timings()["convert max"] = median(convertTimes);
    BenchUtil::timings()["wc cat sync max"] = median(floorTimes);
    BenchUtil::timings()["convert peak MB"] = peakMb;
    BenchUtil::timings()["max file MB"] = fileMb;
    BenchUtil::printRatio("convert / (wc + cat + sync), max", "convert max", "wc cat sync max",
                          2.0);
    BenchUtil::printRatio("convert peak memory / file size, max", "convert peak MB", "max file MB",
                          1.25);
}

} // namespace

BENCHMARK(BM_LoadMap)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorAtomicWrite)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Enregistre)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreFootprint)->Apply(BenchUtil::iterations<3>);
BENCHMARK(BM_RewriteRows)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewClearing)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewClearingAfterMax)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(BenchUtil::iterations<3>);

int main(int argc, char **argv)
{
    if (argc > 2 && std::string(argv[1]) == "--peak-of")
        return peakOf(argv + 2);
    BenchUtil::Program<QCoreApplication> program(argc, argv);
    if (!program.run())
        return 1;

    // The map tool is built beside the benchmarks.
    const std::string tool
            = QFileInfo(QFile::decodeName(QByteArray(argv[0]))).absolutePath().toStdString()
            + "/vortalis-map";
    if (QFileInfo::exists(QString::fromStdString(tool)))
        reportConvert(
                QFileInfo(QFile::decodeName(QByteArray(argv[0]))).absoluteFilePath().toStdString(),
                tool);

    std::printf("\nmax map file: %.1f MB, large map file: %.1f MB\n",
                double(fixture(true).bytes.size()) / 1e6,
                double(fixture(false).bytes.size()) / 1e6);
    for (const char *size : {"max", "large"}) {
        const std::string s = size;
        BenchUtil::printRatio(("LoadMap / floor read, " + s).c_str(), "LoadMap " + s,
                              "floor read " + s, 1.5);
        BenchUtil::printRatio(("Enregistre / floor write, " + s).c_str(), "Enregistre " + s,
                              "floor write " + s, 3.0);
        BenchUtil::printRatio(("Enregistre / floor atomic write, " + s).c_str(), "Enregistre " + s,
                              "floor atomic write " + s, 1.5);
    }
    BenchUtil::printRatio("New clearing / rewriting all rows", "New clearing", "rewrite rows", 2.0);
    const auto &t = BenchUtil::timings();
    if (t.count("store footprint MB"))
        std::printf("store footprint: %.2f MB (rows alone 0.73 MB; goal: a few MB)\n",
                    t.at("store footprint MB"));
    if (t.count("New clearing after max"))
        std::printf("New clearing after the max document: %.1f ms\n",
                    t.at("New clearing after max") * 1e3);
    return program.exitCode();
}
