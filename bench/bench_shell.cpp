// The editor window against the work it cannot avoid: opening a map through the window
// against the reader alone, listing scenario nodes for growing documents, and start-up against
// an empty main window of the same size (time and peak memory of child processes).
#include "benchutil.h"
#include "fixtures.h"

#include "document/mapfile.h"
#include "scriptedprompter.h"
#include "shell/dialogs/fichiers.h"
#include "shell/pages/overviewpage.h"
#include "shell/tree/leveltreemodel.h"
#include "shell/window/mainwindow.h"
#include "windowparts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Vortalis;
using Vortalis::Testing::action;
using Vortalis::Testing::ScriptedPrompter;
using Vortalis::Testing::tree;

namespace {

void record(benchmark::State &state, const std::string &name, qint64 totalNs, qint64 rounds)
{
    if (rounds > 0)
        BenchUtil::timings()[name] = double(totalNs) / 1e9 / double(rounds);
    state.counters["rounds"] = double(rounds);
}

void writeTiles()
{
    QImage sheet(400, 400, QImage::Format_RGB32);
    sheet.fill(Qt::darkGray);
    sheet.save(QStringLiteral("tiles.bmp"), "BMP");
}

// A working folder with the two map files and a tile sheet, and one window on it.
struct Fixture
{
    Fixture()
    {
        QDir::setCurrent(dir.path());
        writeTiles();
        QString error;
        if (!MapFile::Enregistre(BenchFixtures::maxDocument(), QStringLiteral("max.map"), &error))
            qFatal("max.map: %s", qPrintable(error));
        if (!MapFile::Enregistre(BenchFixtures::largeDocument(), QStringLiteral("large.map"),
                                 &error))
            qFatal("large.map: %s", qPrintable(error));
        window = std::make_unique<MainWindow>(prompter);
        window->endProgram = [] {
        };
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the window was not shown");
    }
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> window;
};

Fixture &fixture()
{
    return BenchUtil::fixture<Fixture>();
}

// How the window opens a file: the whole Open command with its question and chooser; only
// its reading of the file into the document and the tree (the reader plus the tree, the part
// that grows with the file); or that reading right after New, when every node is made anew.
enum class OpenMode { Command, Reads, ReadsAfterNew };

std::string caseName(OpenMode mode, const QString &name)
{
    const char *prefix = mode == OpenMode::Command ? "Open command "
            : mode == OpenMode::Reads              ? "window reads "
                                                   : "window reads after New ";
    return prefix + name.toStdString();
}

// Each round times LoadMap alone on the file and then the window on the same file, in turn, so
// that a busy moment of the machine weighs on both sides of the ratio.
void openBesideLoadMap(benchmark::State &state, const QString &name, OpenMode mode)
{
    Fixture &f = fixture();
    LevelStore alone;
    QElapsedTimer timer;
    qint64 windowTotal = 0;
    qint64 aloneTotal = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        timer.start();
        const auto result = MapFile::LoadMap(alone, name + QStringLiteral(".map"), {});
        const qint64 aloneNs = timer.nsecsElapsed();
        if (!result.accepted())
            state.SkipWithError("the map was not read");

        if (mode == OpenMode::ReadsAfterNew) {
            LevelStore fresh;
            fresh.setLevelCount(1);
            f.window->document().replace(std::move(fresh));
            QCoreApplication::processEvents();
        }
        if (mode == OpenMode::Command) {
            f.prompter.answer(Prompter::Answer::Ok);
            f.prompter.onDialog([name](QDialog &dialog) {
                auto &chooser = dynamic_cast<Fichiers &>(dialog);
                chooser.Text1->setText(name);
                chooser.Command1[0]->click();
                return chooser.result();
            });
        }
        timer.start();
        if (mode == OpenMode::Command)
            action(*f.window, "mnuFile", 1)->trigger();
        else
            f.window->readMapFile(name);
        QCoreApplication::processEvents(); // the tree lays itself out and paints
        const qint64 windowNs = timer.nsecsElapsed();

        state.SetIterationTime(double(windowNs) / 1e9);
        windowTotal += windowNs;
        aloneTotal += aloneNs;
        ++rounds;
        if (f.window->store().levelCount() != kLevelCapacity
            || !f.window->node(LevelTreeModel::keyOf(LevelTreeModel::Scenario, kLevelCapacity))
                        .isValid())
            state.SkipWithError("the map was not opened");
    }
    record(state, caseName(mode, name), windowTotal, rounds);
    record(state, "LoadMap beside " + caseName(mode, name), aloneTotal, rounds);
}

void BM_WindowReadsMax(benchmark::State &state)
{
    openBesideLoadMap(state, QStringLiteral("max"), OpenMode::Reads);
}
void BM_OpenCommandMax(benchmark::State &state)
{
    openBesideLoadMap(state, QStringLiteral("max"), OpenMode::Command);
}
void BM_WindowReadsLarge(benchmark::State &state)
{
    openBesideLoadMap(state, QStringLiteral("large"), OpenMode::Reads);
}
void BM_OpenCommandLarge(benchmark::State &state)
{
    openBesideLoadMap(state, QStringLiteral("large"), OpenMode::Command);
}
void BM_WindowReadsLargeAfterNew(benchmark::State &state)
{
    openBesideLoadMap(state, QStringLiteral("large"), OpenMode::ReadsAfterNew);
}

// The window's own work once a map of 1000 levels has been read, after New: the rule status of
// every level, listing the tree and expanding it, and the first paint of the tree and the
// overview. What the user waits for beyond reading the file; within one frame.
void BM_WindowWorkAfterRead(benchmark::State &state)
{
    Fixture &f = fixture();
    MainWindow &w = *f.window;
    QElapsedTimer timer;
    qint64 total = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        LevelStore fresh;
        fresh.setLevelCount(1);
        w.document().replace(std::move(fresh));
        QCoreApplication::processEvents();
        LevelStore read;
        if (!MapFile::LoadMap(read, QStringLiteral("max.map"), {}).accepted())
            state.SkipWithError("the map was not read");

        timer.start();
        w.document().replace(std::move(read));
        QCoreApplication::processEvents(); // the tree lays itself out, the window paints
        const qint64 ns = timer.nsecsElapsed();
        state.SetIterationTime(double(ns) / 1e9);
        total += ns;
        ++rounds;
        if (w.store().levelCount() != kLevelCapacity
            || !tree(w)->isExpanded(w.node(LevelTreeModel::keyOf(LevelTreeModel::Level, 1000))))
            state.SkipWithError("the map was not listed");
    }
    record(state, "window work after reading 1000 levels", total, rounds);
}

// Opening the max map through the window, which now also makes the status of every level and
// the overview, beside that status work alone on the same document: the open without it is the
// difference. Every level of this max map breaks a rule, the most the overview can list.
void BM_StatusShareOfOpenMax(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString name = QStringLiteral("maxfaulty");
    if (!QFile::exists(name + QStringLiteral(".map"))) {
        LevelStore store = BenchFixtures::maxDocument();
        for (int level = 0; level < kLevelCapacity; ++level)
            store.setMapRow(level, 2, "m bb");
        QString error;
        if (!MapFile::Enregistre(store, name + QStringLiteral(".map"), &error))
            qFatal("%s.map: %s", qPrintable(name), qPrintable(error));
    }
    QElapsedTimer timer;
    qint64 openTotal = 0;
    qint64 statusTotal = 0;
    qint64 rounds = 0;
    OverviewPage page;
    for (auto _ : state) {
        timer.start();
        f.window->readMapFile(name);
        QCoreApplication::processEvents();
        const qint64 openNs = timer.nsecsElapsed();

        timer.start();
        {
            LevelStatus status(f.window->store());
            page.showMap(name, status);
        }
        const qint64 statusNs = timer.nsecsElapsed();
        if (f.window->levelStatus().faultyLevelCount() != kLevelCapacity)
            state.SkipWithError("the levels were not all found faulty");
        state.SetIterationTime(double(openNs) / 1e9);
        openTotal += openNs;
        statusTotal += statusNs;
        ++rounds;
    }
    record(state, "open max with status", openTotal, rounds);
    record(state, "open max without status", openTotal - statusTotal, rounds);
    state.counters["status_ms"] = double(statusTotal) / 1e6 / double(std::max<qint64>(rounds, 1));
}

// The scenario nodes of n levels following the deletion of the first: linear in n, not
// quadratic.
void BM_ScenarioNodes(benchmark::State &state)
{
    Fixture &f = fixture();
    const int levels = int(state.range(0));
    MainWindow &w = *f.window;
    QElapsedTimer timer;
    qint64 total = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.document().replace([levels](LevelStore &store) {
            store.blankAll();
            store.setLevelCount(levels + 1);
            for (int i = 0; i <= levels; ++i)
                store.setLevelScenar(i, 1);
            return true;
        });
        QCoreApplication::processEvents();
        state.ResumeTiming();
        timer.start();
        w.document().removeLevel(0);
        QCoreApplication::processEvents();
        const qint64 ns = timer.nsecsElapsed();
        state.SetIterationTime(double(ns) / 1e9);
        total += ns;
        ++rounds;
    }
    record(state, "scenario nodes " + std::to_string(levels), total, rounds);
}

// Peak resident memory of this process, in kB.
long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Child mode: start one window in a fresh process, show it, and print the peak memory. The
// window "open-max" is the editor opening max.map of the folder given after a colon.
int runChild(const QString &which, int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const bool openMax = which.startsWith(QLatin1String("open-max:"));
    QDir::setCurrent(openMax ? which.mid(9) : dir.path());
    writeTiles();
    ScriptedPrompter prompter;
    std::unique_ptr<QMainWindow> window;
    MainWindow *editor = nullptr;
    if (which == QLatin1String("editor") || openMax) {
        editor = new MainWindow(prompter);
        editor->endProgram = [] {
        };
        window.reset(editor);
    } else {
        window = std::make_unique<QMainWindow>();
        window->resize(800, 540);
    }
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return 1;
    QCoreApplication::processEvents();
    if (openMax) {
        if (!editor->readMapFile(QStringLiteral("max"))
            || editor->store().levelCount() != kLevelCapacity)
            return 1;
        QCoreApplication::processEvents();
    }
    std::printf("%ld\n", peakResidentKb());
    std::fflush(stdout);
    return 0;
}

struct ChildRun
{
    double shownSeconds = -1; // from the start of the process to its window shown
    long peakKb = -1;
    bool ok = false; // the child ended of itself, with status 0
};

// Runs one child; the time runs from starting the process to the child saying that its window
// shows, so that loading the libraries and starting the application count for both alike.
ChildRun runOne(const QString &program, const QString &which)
{
    ChildRun run;
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(program, {QStringLiteral("--child=") + which});
    if (!child.waitForReadyRead(60000))
        return run;
    run.shownSeconds = double(timer.nsecsElapsed()) / 1e9;
    run.ok = child.waitForFinished(60000) && child.exitStatus() == QProcess::NormalExit
            && child.exitCode() == 0;
    run.peakKb = child.readAllStandardOutput().trimmed().toLong();
    if (!run.ok)
        std::fprintf(stderr, "the %s child failed\n", qPrintable(which));
    return run;
}

// Both tell whether every child ran to its end.
bool reportStartUp(const QString &program)
{
    // Medians of runs taken in turns, so that a slow moment of the machine weighs on both.
    std::vector<double> editorTimes, emptyTimes;
    std::vector<long> editorPeaks, emptyPeaks;
    bool ok = true;
    for (int i = 0; i < (BenchUtil::smokeRun() ? 1 : 9); ++i) {
        const ChildRun editor = runOne(program, QStringLiteral("editor"));
        const ChildRun empty = runOne(program, QStringLiteral("empty"));
        ok = ok && editor.ok && empty.ok;
        editorTimes.push_back(editor.shownSeconds);
        emptyTimes.push_back(empty.shownSeconds);
        editorPeaks.push_back(editor.peakKb);
        emptyPeaks.push_back(empty.peakKb);
    }
    auto median = [](auto values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double editorTime = median(editorTimes);
    const double emptyTime = median(emptyTimes);
    const long editorPeak = median(editorPeaks);
    const long emptyPeak = median(emptyPeaks);
    std::printf("start-up to first shown window: editor %.1f ms, empty main window %.1f ms\n",
                editorTime * 1e3, emptyTime * 1e3);
    std::printf("peak resident memory: editor %ld kB, empty main window %ld kB\n", editorPeak,
                emptyPeak);
    auto ratio = [](const char *what, double measured, double floor, double goal) {
        if (measured <= 0 || floor <= 0) {
            std::printf("ratio %-50s n/a\n", what);
            return;
        }
        const double r = measured / floor;
        std::printf("ratio %-50s %6.2f (goal <= %.2f) %s\n", what, r, goal,
                    r <= goal ? "ok" : "MISSED");
    };
    ratio("start-up editor / empty window", editorTime, emptyTime, 2.0);
    ratio("peak memory editor / empty window", double(editorPeak), double(emptyPeak), 1.5);
    return ok;
}

// The editor opening the max map: its peak beyond the empty editor's, beside the file's size.
bool reportOpenMaxPeak(const QString &program)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("max.map"));
    QString error;
    if (!MapFile::Enregistre(BenchFixtures::maxDocument(), path, &error)) {
        std::printf("max.map: %s\n", qPrintable(error));
        return false;
    }
    const double fileKb = double(QFileInfo(path).size()) / 1024.0;
    std::vector<long> openPeaks, emptyPeaks;
    bool ok = true;
    for (int i = 0; i < (BenchUtil::smokeRun() ? 1 : 3); ++i) {
        const ChildRun open = runOne(program, QStringLiteral("open-max:") + dir.path());
        const ChildRun empty = runOne(program, QStringLiteral("editor"));
        openPeaks.push_back(open.peakKb);
        emptyPeaks.push_back(empty.peakKb);
        ok = ok && open.ok && empty.ok;
    }
    std::sort(openPeaks.begin(), openPeaks.end());
    std::sort(emptyPeaks.begin(), emptyPeaks.end());
    const long openPeak = openPeaks[openPeaks.size() / 2];
    const long emptyPeak = emptyPeaks[emptyPeaks.size() / 2];
    std::printf("peak resident memory: editor with the max map %ld kB, empty editor %ld kB, "
                "file %.0f kB\n",
                openPeak, emptyPeak, fileKb);
    if (openPeak <= 0 || emptyPeak <= 0) {
        std::printf("ratio %-50s n/a\n", "editor's peak for the max map / file size");
        return false;
    }
    const double r = double(openPeak - emptyPeak) / fileKb;
    std::printf("ratio %-50s %6.2f (goal <= %.2f) %s\n",
                "editor's peak for the max map / file size", r, 1.3, r <= 1.3 ? "ok" : "MISSED");
    return ok;
}

} // namespace

// In the window with the max map open and its map page on show: the last level moved to the
// first place and the move undone, beside the deletion of the first level, each until the tree
// has laid itself out and painted. The tree lists a move as a change of its layout; listing the
// levels anew, as a reset does, is timed beside it for the record.
void BM_WindowMoveOfMax(benchmark::State &state)
{
    Fixture &f = fixture();
    MainWindow &w = *f.window;
    w.readMapFile(QStringLiteral("max"));
    w.onNodeClicked(w.node(QStringLiteral("Map 1000")));
    QCoreApplication::processEvents();
    auto *model = static_cast<LevelTreeModel *>(tree(w)->model());
    std::vector<qint64> deletion, move, undo, anew;
    QElapsedTimer timer;
    const auto timed = [&](std::vector<qint64> &times, const auto &work) {
        timer.start();
        work();
        QCoreApplication::processEvents();
        times.push_back(timer.nsecsElapsed());
    };
    for (auto _ : state) {
        timed(deletion, [&] { w.document().removeLevel(0); });
        w.undoStep();
        QCoreApplication::processEvents();
        timed(move, [&] { w.moveLevel(kLevelCapacity - 1, 0); });
        timed(undo, [&] { w.undoStep(); });
        timed(anew, [&] {
            model->resetLevels(std::vector<char>(size_t(kLevelCapacity), 1));
            tree(w)->expandAll();
        });
        state.SetIterationTime(double(move.back() + undo.back()) / 1e9);
        w.document().undoStack()->clear();
    }
    if (w.store().levelCount() != kLevelCapacity || w.store().CurLevel != kLevelCapacity - 1)
        state.SkipWithError("the moves or the deletion did not happen");
    const auto median = [](std::vector<qint64> &times) {
        std::nth_element(times.begin(), times.begin() + qsizetype(times.size() / 2), times.end());
        return double(times[times.size() / 2]) / 1e9;
    };
    if (move.empty())
        return;
    BenchUtil::timings()["window: deletion of the first level of max"] = median(deletion);
    BenchUtil::timings()["window: move of the last level of max to the first"] = median(move);
    BenchUtil::timings()["window: undo of that move"] = median(undo);
    BenchUtil::timings()["window: the tree listed anew"] = median(anew);
    state.counters["deletion_ms"] = median(deletion) * 1e3;
    state.counters["move_ms"] = median(move) * 1e3;
    state.counters["undo_ms"] = median(undo) * 1e3;
    state.counters["listed_anew_ms"] = median(anew) * 1e3;
}

// A screen of the tree's rows painted again, as scrolling and every change of a row does, after
// the large map was opened; it has no goal of its own, and shows where the Open's paint goes.
void BM_TreeRepaint(benchmark::State &state)
{
    Fixture &f = fixture();
    f.window->readMapFile(QStringLiteral("large"));
    QCoreApplication::processEvents();
    for (auto _ : state)
        tree(*f.window)->viewport()->repaint();
}

BENCHMARK(BM_WindowReadsMax)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(BenchUtil::iterations<5>);
BENCHMARK(BM_OpenCommandMax)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(BenchUtil::iterations<5>);
BENCHMARK(BM_WindowReadsLarge)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCommandLarge)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowReadsLargeAfterNew)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowWorkAfterRead)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(BenchUtil::iterations<10>);
BENCHMARK(BM_StatusShareOfOpenMax)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(BenchUtil::iterations<5>);
BENCHMARK(BM_TreeRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowMoveOfMax)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(BenchUtil::iterations<20>);
BENCHMARK(BM_ScenarioNodes)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--child=")))
            return runChild(arg.mid(8), argc, argv);
    }
    QString path;
    int status = 0;
    // Start-up runs in child processes after the other cases; a filter that does not name it
    // leaves it out.
    bool startUp = true;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--benchmark_filter=") && !arg.contains("StartUp"))
            startUp = false;
    }
    {
        BenchUtil::Program<QApplication> program(argc, argv);
        path = QCoreApplication::applicationFilePath();
        if (!program.run())
            return 1;
        auto &t = BenchUtil::timings();
        // What a user waits for beyond reading the file: the window's own share of an Open,
        // within one frame.
        for (const char *name : {"max", "large"}) {
            for (OpenMode mode : {OpenMode::Reads, OpenMode::Command}) {
                const std::string measured = caseName(mode, QString::fromLatin1(name));
                const std::string floor = "LoadMap beside " + measured;
                if (!t.count(measured) || !t.count(floor))
                    continue;
                const std::string share = measured + " beyond LoadMap";
                t[share] = t[measured] - t[floor];
                BenchUtil::printGoal(share.c_str(), share, 16e-3);
            }
        }
        // No goal here: the goal is the document's own (bench_history). In the window a move
        // also scrolls the tree to the moved level, and all of these stay far below a frame; a
        // reset would be no faster to feel and would lose the current node and folded rows.
        if (t.count("window: the tree listed anew")) {
            std::printf("window, max map: move of the last level to the first %.3f ms, its undo "
                        "%.3f ms, deletion of the first level %.3f ms, the tree listed anew "
                        "%.3f ms\n",
                        t["window: move of the last level of max to the first"] * 1e3,
                        t["window: undo of that move"] * 1e3,
                        t["window: deletion of the first level of max"] * 1e3,
                        t["window: the tree listed anew"] * 1e3);
        }
        BenchUtil::printRatio("open max with status / without", "open max with status",
                              "open max without status", 1.05);
        BenchUtil::printGoal("window's work after reading 1000 levels (after New)",
                             "window work after reading 1000 levels", 16e-3);
        // Ten times the levels at most ten times the time, with the same margin as above.
        if (t.count("scenario nodes 100"))
            t["scenario nodes 100 x 10"] = t["scenario nodes 100"] * 10;
        BenchUtil::printRatio("scenario nodes 1000 / (10 x 100)", "scenario nodes 1000",
                              "scenario nodes 100 x 10", 1.5);
        status = program.exitCode();
    }
    if (startUp) {
        const bool shown = reportStartUp(path);
        if (!reportOpenMaxPeak(path) || !shown)
            status = 1;
    }
    return status;
}
