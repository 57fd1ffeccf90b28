// The map tool's commands for version control on the max map: diff against a copy with 10
// levels changed, 5 moved and 5 inserted, beside reading both maps; merge3 of three such maps
// beside reading the three; text beside convert. The matching of levels itself is timed in
// this process as well, and the mark update the editor makes after a change.
#include "benchutil.h"
#include "fixtures.h"

#include "document/leveldiff.h"
#include "document/levelmerge.h"
#include "document/levelstore.h"
#include "document/mapfile.h"
#include "editing/changedlevels.h"
#include "editing/document.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

using namespace Vortalis;

namespace {

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The max map and two copies of it, each with 10 levels changed (a cell), 5 moved and 5
// inserted, in different places; written once as files.
struct Maps
{
    std::unique_ptr<LevelStore> base = std::make_unique<LevelStore>();
    std::unique_ptr<LevelStore> ours;
    std::unique_ptr<LevelStore> theirs;
    QString basePath = workDir().filePath("base.map");
    QString oursPath = workDir().filePath("ours.map");
    QString theirsPath = workDir().filePath("theirs.map");

    static std::unique_ptr<LevelStore> edited(const LevelStore &from, int offset)
    {
        std::vector<LevelStore::LevelContent> levels;
        for (int level = 0; level < from.levelCount(); ++level)
            levels.push_back(from.levelContent(level));
        for (int k = 0; k < 10; ++k)
            levels[size_t(offset + 90 * k)].rows[size_t(5 * kColumnCount + 5)] = 'T';
        for (int k = 0; k < 5; ++k) {
            const size_t from = size_t(offset + 40 + 150 * k);
            const size_t to = size_t(offset + 100 + 170 * k);
            LevelStore::LevelContent moved = levels[from];
            levels.erase(levels.begin() + long(from));
            levels.insert(levels.begin() + long(to), moved);
        }
        // Five levels out, five new ones in: the map stays at 1000 levels.
        for (int k = 0; k < 5; ++k)
            levels.erase(levels.begin() + long(offset + 700 + 10 * k));
        LevelStore busy;
        busy.blankAll();
        busy.setLevelCount(1);
        BenchFixtures::fillBusyLevel(busy, 0);
        for (int k = 0; k < 5; ++k) {
            LevelStore::LevelContent inserted = busy.levelContent(0);
            inserted.rows[size_t(7 * kColumnCount + 3 + k + offset)] = 'v';
            levels.insert(levels.begin() + long(offset + 20 + 190 * k), inserted);
        }
        auto store = std::make_unique<LevelStore>();
        store->blankAll();
        for (size_t k = 0; k < levels.size(); ++k)
            store->putLevel(int(k), std::move(levels[k]));
        store->setLevelCount(int(levels.size()));
        return store;
    }

    Maps()
    {
        *base = BenchFixtures::maxDocument();
        ours = edited(*base, 3);
        theirs = edited(*base, 7);
        for (const auto &[store, path] : {std::pair{base.get(), basePath},
                                          {ours.get(), oursPath},
                                          {theirs.get(), theirsPath}}) {
            QString error;
            if (!MapFile::Enregistre(*store, path, &error))
                qFatal("cannot write the fixture: %s", qPrintable(error));
        }
    }
};

Maps &maps()
{
    static Maps m;
    return m;
}

void BM_LoadMapsOfDiff(benchmark::State &state)
{
    const Maps &m = maps();
    auto a = std::make_unique<LevelStore>();
    auto b = std::make_unique<LevelStore>();
    BenchUtil::timeEach(state, "LoadMap of two", [&] {
        MapFile::LoadMap(*a, m.basePath, {});
        MapFile::LoadMap(*b, m.oursPath, {});
    });
}

void BM_LoadMapsOfMerge(benchmark::State &state)
{
    const Maps &m = maps();
    auto a = std::make_unique<LevelStore>();
    auto b = std::make_unique<LevelStore>();
    auto c = std::make_unique<LevelStore>();
    BenchUtil::timeEach(state, "LoadMap of three", [&] {
        MapFile::LoadMap(*a, m.basePath, {});
        MapFile::LoadMap(*b, m.oursPath, {});
        MapFile::LoadMap(*c, m.theirsPath, {});
    });
}

// The matching and the records of the diff alone, without reading.
void BM_LevelDiff(benchmark::State &state)
{
    const Maps &m = maps();
    size_t records = 0;
    BenchUtil::timeEach(state, "LevelDiff", [&] {
        const LevelDiff diff(*m.base, *m.ours);
        records = diff.records().size();
    });
    state.counters["records"] = double(records);
}

void BM_LevelMerge(benchmark::State &state)
{
    const Maps &m = maps();
    size_t conflicts = 0;
    BenchUtil::timeEach(state, "LevelMerge", [&] {
        const LevelMerge merge(*m.base, *m.ours, *m.theirs);
        conflicts = merge.conflicts().size();
    });
    state.counters["conflicts"] = double(conflicts);
}

// What the editor does after a change of a level whose old and new content are found in the
// saved map (an undo back to it): the marks of the whole map found again.
void BM_ChangedLevelsAfterUndo(benchmark::State &state)
{
    Document document;
    document.replace(LevelStore(*maps().ours));
    const ChangedLevels marks(document);
    document.setDecor(500, document.store().levelDecor(500) + 1);
    BenchUtil::timeEach(state, "marks after undo", [&] {
        document.undo();
        document.redo();
    });
    state.counters["marked"] = marks.changedCount();
}

// Runs a program to its end, its standard output into `out`; the seconds it took, or -1 when
// it could not run. Exit statuses 0 and 1 are results (diff and merge3 say "differ" with 1).
double runChild(const std::vector<std::string> &args, const std::string &out)
{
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
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// Run as `bench_version --load FILE...`: reads each map as the tool does, into a store of its
// own, and ends; the floor of diff and merge3, which read their maps the same way.
int loadOnly(char **files)
{
    // All of them held at once, as diff and merge3 hold them.
    std::vector<std::unique_ptr<LevelStore>> stores;
    for (char **file = files; *file; ++file) {
        stores.push_back(std::make_unique<LevelStore>());
        if (!MapFile::LoadMap(*stores.back(), QFile::decodeName(QByteArray(*file)), {}).accepted())
            return 2;
    }
    return 0;
}

// The tool's commands as a script runs them, and the bare reading of their maps in a process of
// its own, medians of 5 runs.
bool reportTool(const std::string &self, const std::string &tool)
{
    const Maps &m = maps();
    const std::string base = m.basePath.toStdString();
    const std::string ours = m.oursPath.toStdString();
    const std::string theirs = m.theirsPath.toStdString();
    const std::string out = workDir().filePath("out.txt").toStdString();
    const std::string merged = workDir().filePath("merged.map").toStdString();
    const std::string converted = workDir().filePath("converted.map").toStdString();
    std::vector<double> diffs, merges, texts, converts, loadTwo, loadThree;
    for (int i = 0; i < (BenchUtil::smokeRun() ? 1 : 5); ++i) {
        loadTwo.push_back(runChild({self, "--load", base, ours}, out));
        loadThree.push_back(runChild({self, "--load", base, ours, theirs}, out));
        diffs.push_back(runChild({tool, "diff", base, ours}, out));
        merges.push_back(runChild({tool, "merge3", base, ours, theirs, merged}, out));
        texts.push_back(runChild({tool, "text", base}, out));
        converts.push_back(runChild({tool, "convert", base, converted}, out));
    }
    for (const auto *times : {&diffs, &merges, &texts, &converts, &loadTwo, &loadThree}) {
        if (std::any_of(times->begin(), times->end(), [](double t) { return t < 0; })) {
            std::printf("could not run %s\n", tool.c_str());
            return false;
        }
    }
    auto &t = BenchUtil::timings();
    t["tool diff"] = median(diffs);
    t["tool merge3"] = median(merges);
    t["tool text"] = median(texts);
    t["tool convert"] = median(converts);
    t["load two"] = median(loadTwo);
    t["load three"] = median(loadThree);
    std::printf("vortalis-map on the max map (%.1f MB), medians of 5: diff %.0f ms, merge3 %.0f "
                "ms, text %.0f ms, convert %.0f ms; reading 2 maps %.0f ms, 3 maps %.0f ms\n",
                double(QFileInfo(m.basePath).size()) / 1e6, t["tool diff"] * 1e3,
                t["tool merge3"] * 1e3, t["tool text"] * 1e3, t["tool convert"] * 1e3,
                t["load two"] * 1e3, t["load three"] * 1e3);
    return true;
}

} // namespace

BENCHMARK(BM_LoadMapsOfDiff)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMapsOfMerge)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelDiff)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelMerge)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangedLevelsAfterUndo)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (argc > 2 && std::string(argv[1]) == "--load")
        return loadOnly(argv + 2);
    BenchUtil::Program<QCoreApplication> program(argc, argv);
    if (!program.run())
        return 1;
    int status = program.exitCode();

    // The map tool is built beside the benchmarks.
    const std::string tool
            = QFileInfo(QFile::decodeName(QByteArray(argv[0]))).absolutePath().toStdString()
            + "/vortalis-map";
    std::printf("\n");
    const std::string self
            = QFileInfo(QFile::decodeName(QByteArray(argv[0]))).absoluteFilePath().toStdString();
    if (QFileInfo::exists(QString::fromStdString(tool))) {
        if (reportTool(self, tool)) {
            BenchUtil::printRatio("diff / LoadMap of both maps", "tool diff", "load two", 3.0);
            BenchUtil::printRatio("merge3 / LoadMap of the three maps", "tool merge3", "load three",
                                  4.0);
            BenchUtil::printRatio("text / convert", "tool text", "tool convert", 2.0);
        } else {
            status = 1;
        }
    }
    auto &t = BenchUtil::timings();
    if (t.count("LoadMap of two") && t.count("LevelDiff"))
        t["LoadMap of two plus LevelDiff"] = t["LoadMap of two"] + t["LevelDiff"];
    for (const char *name : {"LevelDiff", "LevelMerge"}) {
        if (t.count(name))
            std::printf("%s of the max maps, reading apart: %.2f ms\n", name, t.at(name) * 1e3);
    }
    // The same in this process: the maps read again into the stores of the last reading.
    BenchUtil::printRatio("(LoadMap of both + LevelDiff) / LoadMap of both, in process",
                          "LoadMap of two plus LevelDiff", "LoadMap of two", 3.0);
    // An undo and a redo, each finding the marks again: one frame leaves room for both.
    BenchUtil::printGoal("marks after an undo and a redo, max map", "marks after undo", 0.016);
    return status;
}
