// Work on many levels at once in the window, against one frame (16 ms): replacing a code in
// every level of the max map with the status, the counts and the thumbnails on show brought up
// to date, and its undo; deleting, duplicating and moving 500 chosen levels. And the map tool's
// replace of the max map beside its convert, each in a child process.
#include "benchutil.h"
#include "fixtures.h"

#include "document/mapfile.h"
#include "editing/document.h"
#include "scriptedprompter.h"
#include "shell/pages/levelthumbnailmodel.h"
#include "shell/window/levelchoice.h"
#include "shell/window/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

using namespace Vortalis;
using Vortalis::Testing::ScriptedPrompter;

namespace {

constexpr double kFrame = 16e-3;

// The max map (1000 levels of 1000 scenario lines) with busy cells in every level.
LevelStore busyMaxDocument()
{
    LevelStore store = BenchFixtures::maxDocument();
    for (int level = 0; level < kLevelCapacity; ++level)
        BenchFixtures::fillBusyLevel(store, level);
    return store;
}

// A window on the busy max map, its overview on show with a screen of thumbnails drawn.
struct Fixture
{
    Fixture()
    {
        QDir::setCurrent(dir.path());
        QImage sheet(400, 400, QImage::Format_RGB32);
        sheet.fill(Qt::darkGray);
        sheet.save(QStringLiteral("tiles.bmp"), "BMP");
        window = std::make_unique<MainWindow>(prompter);
        window->endProgram = [] {
        };
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the window was not shown");
        reload();
    }
    void reload()
    {
        window->document().replace(busyMaxDocument());
        window->showOverview();
        QCoreApplication::processEvents();
    }
    Document &document() const { return window->document(); }

    QTemporaryDir dir;
    ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> window;
};

Fixture &fixture()
{
    return BenchUtil::fixture<Fixture>();
}

double median(std::vector<double> times)
{
    if (times.empty())
        return -1;
    std::nth_element(times.begin(), times.begin() + qsizetype(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// A change and the window's work that follows it, up to the paint of what is on show.
template<typename Work>
double timed(Work work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    QCoreApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e9;
}

std::vector<int> allLevels(int count)
{
    std::vector<int> levels(static_cast<size_t>(count));
    std::iota(levels.begin(), levels.end(), 0);
    return levels;
}

void BM_ReplaceInEveryLevel(benchmark::State &state)
{
    Fixture &f = fixture();
    Document &d = f.document();
    std::vector<double> replace, undo;
    int drawnBefore = f.window->levelThumbnails()->drawnCount();
    int drawn = 0;
    for (auto _ : state) {
        CodeReplace::Count count;
        replace.push_back(timed([&] { count = d.replaceCode('e', 'T', allLevels(1000)); }));
        undo.push_back(timed([&] { d.undo(); }));
        if (count.levels != kLevelCapacity)
            state.SkipWithError("the replace did not reach every level");
        state.SetIterationTime(replace.back() + undo.back());
        drawn = f.window->levelThumbnails()->drawnCount() - drawnBefore;
        drawnBefore += drawn;
    }
    d.undoStack()->clear();
    BenchUtil::timings()["replace in 1000 levels"] = median(replace);
    BenchUtil::timings()["undo of that replace"] = median(undo);
    state.counters["replace_ms"] = median(replace) * 1e3;
    state.counters["undo_ms"] = median(undo) * 1e3;
    // The thumbnails on show are drawn again, and only those.
    state.counters["thumbnails_drawn"] = drawn;
}

void BM_FiveHundredChosenLevels(benchmark::State &state)
{
    Fixture &f = fixture();
    Document &d = f.document();
    std::vector<int> everyOther;
    for (int level = 0; level < kLevelCapacity; level += 2)
        everyOther.push_back(level);
    MainWindow &w = *f.window;
    std::vector<double> deletion, deletionUndo, duplication, duplicationUndo, move, moveUndo;
    for (auto _ : state) {
        // The levels chosen in the tree and the overview, then the window's own commands.
        w.levelChoice()->choose(everyOther);
        QCoreApplication::processEvents();
        f.prompter.answer(Prompter::Answer::Ok);
        deletion.push_back(timed([&] { w.deleteLevel(); }));
        w.levelChoice()->chooseAll();
        QCoreApplication::processEvents();
        duplication.push_back(timed([&] { w.duplicateLevel(); }));
        duplicationUndo.push_back(timed([&] { w.undoStep(); }));
        deletionUndo.push_back(timed([&] { w.undoStep(); }));
        w.levelChoice()->choose(everyOther);
        QCoreApplication::processEvents();
        move.push_back(timed([&] { w.moveCurrentLevel(1); }));
        moveUndo.push_back(timed([&] { w.undoStep(); }));
        if (d.store().levelCount() != kLevelCapacity || d.undoStack()->count() != 1
            || f.prompter.messages.isEmpty())
            state.SkipWithError("a command did not happen");
        f.prompter.messages.clear();
        d.undoStack()->clear();
        state.SetIterationTime(deletion.back() + duplication.back() + move.back());
    }
    const std::pair<const char *, std::vector<double> *> cases[] = {
            {"deletion of 500 chosen levels", &deletion},
            {"undo of that deletion", &deletionUndo},
            {"duplication of 500 chosen levels", &duplication},
            {"undo of that duplication", &duplicationUndo},
            {"move of 500 chosen levels", &move},
            {"undo of that move", &moveUndo},
    };
    for (const auto &[name, times] : cases) {
        BenchUtil::timings()[name] = median(*times);
        state.counters[name] = median(*times) * 1e3;
    }
}

// The map tool on the max map as a file: replace and convert taken in turns.
void reportTool(const QString &tool)
{
    Fixture &f = fixture();
    const QString in = f.dir.filePath(QStringLiteral("max.map"));
    QString error;
    if (!MapFile::Enregistre(busyMaxDocument(), in, &error)) {
        std::printf("max.map: %s\n", qPrintable(error));
        return;
    }
    const QString out = f.dir.filePath(QStringLiteral("out.map"));
    const auto run = [&](const QStringList &arguments) {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(tool, arguments);
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            return -1.0;
        return double(timer.nsecsElapsed()) / 1e9;
    };
    std::vector<double> replace, convert;
    for (int round = 0; round < 5; ++round) {
        replace.push_back(run(
                {QStringLiteral("replace"), in, QStringLiteral("e"), QStringLiteral("T"), out}));
        convert.push_back(run({QStringLiteral("convert"), in, out}));
        if (replace.back() < 0 || convert.back() < 0) {
            std::printf("the map tool could not replace or convert the max map\n");
            return;
        }
    }
    BenchUtil::timings()["tool replace max"] = median(replace);
    BenchUtil::timings()["tool convert max"] = median(convert);
    std::printf("vortalis-map on the max map: replace %.0f ms, convert %.0f ms (medians of 5)\n",
                median(replace) * 1e3, median(convert) * 1e3);
    BenchUtil::printRatio("tool replace / convert, max", "tool replace max", "tool convert max",
                          1.5);
}

} // namespace

BENCHMARK(BM_ReplaceInEveryLevel)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(BenchUtil::iterations<10>);
BENCHMARK(BM_FiveHundredChosenLevels)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(BenchUtil::iterations<10>);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchUtil::Program<QApplication> program(argc, argv);
    if (!program.run())
        return 1;

    const char *goals[] = {"replace in 1000 levels",           "undo of that replace",
                           "deletion of 500 chosen levels",    "undo of that deletion",
                           "duplication of 500 chosen levels", "undo of that duplication",
                           "move of 500 chosen levels",        "undo of that move"};
    for (const char *goal : goals)
        BenchUtil::printGoal((std::string("window: ") + goal).c_str(), goal, kFrame);

    // The map tool is built beside the benchmarks; a smoke run leaves it out.
    const QString tool = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath()
            + QStringLiteral("/vortalis-map");
    if (!BenchUtil::smokeRun() && QFileInfo::exists(tool))
        reportTool(tool);
    return program.exitCode();
}
